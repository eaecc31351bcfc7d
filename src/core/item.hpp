#pragma once
// One carried, stacked, placed or eaten item object. New items are copies of the catalogue's
// template for their kind.
#include "core/item_name.hpp"
#include "platform/behaviour.hpp"

namespace orc {

class Item : public Behaviour {
public:
    ItemName itemName = ItemName::None;
    float xOffset = 0.63f;  // spacing of this kind in a maker's output grid, metres
    float yOffset = 0.55f;  // height this item adds to a vertical stack, metres
    int eatClipVal = 0;     // which eating animation a customer plays for it
};

}  // namespace orc
