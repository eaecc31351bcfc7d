#pragma once
// One line of the order board: an item kind's icon and the count of its items ordered and not yet
// served, in a circle that shows while orders are open and pops when new ones arrive.
#include "core/item_name.hpp"
#include "platform/behaviour.hpp"

namespace orc {

class Animator;
class Image;
class Text;

class OrderUI : public Behaviour {
public:
    Animator* anim = nullptr;  // the line's own animation; bool "DoScale" while orders are open
    Image* itemImage = nullptr;
    Animator* counterHolderCircle = nullptr;  // the count circle: trigger "Punch"; its object shows and hides
    Text* countTxt = nullptr;
    orc::ItemName ItemName = orc::ItemName::None;
    int Qty = 0;  // ordered and not yet served

    // Shows or hides the count circle and sets "DoScale" to match.
    void SetOpen(bool open);
    // The count label shows Qty.
    void ShowQty();
    bool CircleShown() const;
};

}  // namespace orc
