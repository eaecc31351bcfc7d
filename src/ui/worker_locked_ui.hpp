#pragma once
// A staff tab row for a farm worker or waiter not hired yet: its icon, name and price, and a
// button that hires it for that price out of the wallet. The panel's own rebuild makes no such
// rows; a scene or a later panel may.
//
// A hire from the row is the hire its zone would make: the member's entry in the area's record is
// paid in full and its hiring zone completed, so a restart restores the member and the zone does
// not sell it again. A member hired already, or one the record does not hold, is not for sale:
// a hire would take the money and set its bought levels back to 1.
#include <string_view>

#include "platform/behaviour.hpp"

namespace orc {

class Button;
class Image;
class Text;

class WorkerLockedUI : public Behaviour {
public:
    int Id = 0;            // the member's number within its kind, from 1
    bool isworker = true;  // a farm worker, or a waiter
    Image* charIcon = nullptr;
    Text* nameTxt = nullptr;
    Button* unlockBtn = nullptr;  // presses UI_UnlockWorkerBtn
    int unlockPrice = 0;
    Text* priceTxt = nullptr;

    // Fills the row: the name reads `name` and `id` + 1, the price "$" and the grouped digits.
    void SetUI(int id, bool worker, std::string_view name, std::string_view charSp, int price);
    // Hires member Id for unlockPrice when the wallet holds it; then both staff tabs are made
    // again.
    void UI_UnlockWorkerBtn();
};

}  // namespace orc
