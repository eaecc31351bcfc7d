#pragma once
// What the player does by standing in a station's trigger zone: the zone's tag says which kind it
// is, the station is found among the zone object's parents and cached until the player leaves a
// zone of that kind. Item transfers (sources, makers, tables, stools) share one clock, one item per
// pickGap; cash transfers share another, one bundle per cashGap. Unlock zones first fill a short
// green bar over the player's head, then take the price in growing portions that fly into the
// zone as cash bundles.
//
// This lives beside PlayerController on the player object and uses its stack.
#include <string_view>
#include <vector>

#include "core/item_name.hpp"
#include "platform/behaviour.hpp"

namespace orc {

class Chair;
class CashCollect;
class Image;
class Item;
class ItemMaker;
class ItemSource;
class PlayerController;
class Table;
class UnlockableStation;

class PlayerZones : public Behaviour {
public:
    // The kinds of zone the player acts in, named after their tags; Other for every other tag.
    enum class ZoneKind : unsigned char {
        Other,
        ItemSource,
        MakerPick,
        MakerDrop,
        TableCash,
        StoolCash,  // "StoolCash" and "StoolCash1" to "StoolCash5"
        CashHolder,
        TableDrop,
        StoolDrop,
        Bin,
        MakerLvlup,
        UnlockItemSource,
        UnlockItemMaker,
        UnlockDiningTab,
        UnlockDiningBar,
        UnlockNPC,
    };
    // The kind of a zone tagged `tag`: worked out once per notice, so that the stay handler, run
    // for every zone on every fixed step, tests small numbers instead of comparing texts.
    static ZoneKind KindOf(std::string_view tag);

    // Pacing.
    float pickGap = 0.25f;       // game seconds between two item transfers
    float lastPickTime = -1000;  // time of the last item transfer
    float cashGap = 0.04f;       // game seconds between two cash transfers
    float lastCashTime = -1000;

    // Cached stations of the zones the player is in.
    ItemSource* itemSourceTrig = nullptr;
    ItemMaker* itemMakerTrig = nullptr;  // shared by a maker's pick and drop zones
    ItemMaker* lvlupItemMaker = nullptr; // the maker whose level-up panel is open
    Table* diningTableTrig = nullptr;
    Chair* diningChair = nullptr;
    // The stations whose unlock zones the player is paying into, by zone kind: paying is the same
    // for every station (UnlockableStation::PayCash).
    UnlockableStation* unlockItemSource = nullptr;
    UnlockableStation* unlockItemMaker = nullptr;
    UnlockableStation* unlockDiningTab = nullptr;
    UnlockableStation* unlockNPC = nullptr;  // the staff hiring zone being paid into
    // The bar piece last paid into; kept when the player leaves, so that the bar's portions grow on.
    UnlockableStation* unlockDiningBar = nullptr;
    CashCollect* cashHolder = nullptr;

    // The progress panel over the player's head: red while binning, green while opening an unlock.
    GameObject* playerCanvas = nullptr;
    Image* fillBar = nullptr;

    // Unlock payments.
    float unlockTimer = 0;
    float unlockTime = 0.75f;         // the green bar is full at this value (38 stay notices)
    float cashCutMultiplier = 1;      // the growing portion size
    float cashSpendAddition = 1;      // the growth step of the portion
    int cashToCut = 0;                // the last portion paid
    float cashDiv = 999999;           // scales the growth step with the price
    float cashIncreasePercent = 10;   // fast growth stops once the portion passes price / this
    float cashDropIncrement = 1.5f;   // growth per payment in the slow phase

    // A collected bundle: into the wallet, and flying from where it lay to the player.
    void PickCash(float amount, Vec3 startPos);

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool ItemClockAllows() const;
    bool CashClockAllows() const;
    float Now() const;
    void AtItemSource(GameObject& zone);
    void AtMakerPick(GameObject& zone);
    void AtMakerDrop(GameObject& zone);
    void AtTableCash(GameObject& zone);
    void AtStoolCash(GameObject& zone);
    void AtCashHolder(GameObject& zone);
    void AtTableDrop(GameObject& zone);
    void AtStoolDrop(GameObject& zone);
    void AtBin();
    void FillUnlockBar();
    void PayIntoUnlock(GameObject& zone, ZoneKind kind);
    void AtMakerLvlup(GameObject& zone);
    // Finds (and caches) the station of an unlock zone; false for zones of stations not built yet.
    bool UnlockStation(GameObject& zone, ZoneKind kind, UnlockableStation*& station);
    void PayPortion(UnlockableStation& station, GameObject& zone);
    // The carried items, copied into offered_.
    const std::vector<Item*>& OfferStack();
    void FaceCamera();
    void ShowPanel(bool on);
    static bool IsUnlock(ZoneKind kind) { return kind >= ZoneKind::UnlockItemSource; }

    PlayerController* player_ = nullptr;
    std::vector<Item*> offered_;  // the carried items handed to a table, so serving may drop from the stack
};

}  // namespace orc
