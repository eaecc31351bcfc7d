#pragma once
// Every step number of the tutorial, by what completes it (the report that advances the tutorial
// from that step) or what it is. Stations report with these; the tutorial and the bot read them.
namespace orc::TutSteps {

inline constexpr int TouchScreen = 2;          // the first touch of the screen (the first start's step)
inline constexpr int StartCashCollected = 3;   // standing at the start pile once it is empty
inline constexpr int DiningTable1Bought = 4;
inline constexpr int Maker1Bought = 5;
inline constexpr int AppleSource1Bought = 6;
inline constexpr int ApplePicked = 7;
inline constexpr int IngredientDropped = 8;    // into a maker; its completion sends the first customer
inline constexpr int FirstOrderEmptyHanded = 9;  // the tutorial's customer orders while the player carries nothing
inline constexpr int FirstOrderCarrying = 10;    // ... while the player carries something
inline constexpr int AppleGlassPicked = 10;
inline constexpr int AppleGlassServed = 11;
inline constexpr int FirstCustomerAte = 12;    // the tutorial's customer and its group finished eating
inline constexpr int TableCashCollected = 13;
inline constexpr int DiningTable2Bought = 14;  // entering it switches regular customer arrival on
inline constexpr int FarmWorker1Hired = 15;
inline constexpr int Maker2Bought = 16;
inline constexpr int GrapeSource1Bought = 17;  // passing it shows the makers' level-up zones
inline constexpr int Maker1PanelOpened = 18;   // maker 1's level-up panel in its forced form
inline constexpr int Maker1SpeedLevel2 = 19;
inline constexpr int UpgradeButtonPressed = 20;
inline constexpr int PlayerTabPressed = 21;
inline constexpr int PlayerCapLevel2 = 22;
inline constexpr int Finished = 23;

inline constexpr int First = 1;

}  // namespace orc::TutSteps
