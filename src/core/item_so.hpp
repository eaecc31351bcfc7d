#pragma once
// The item catalogue: three parallel arrays, index i describing one item kind. The lookups by
// kind belong to the farm manager; new items are copies of the template found here.
#include <string>
#include <vector>

#include "core/item_name.hpp"

namespace orc {

class Fields;

struct ItemSo {
    // A world template whose root carries an Item of kind `itemName`.
    struct ItemTemplate {
        std::string templateName;
        ItemName itemName = ItemName::None;
    };

    std::vector<ItemTemplate> itemsData;
    std::vector<std::string> itemsSprites;  // icon picture names, for order bubbles and the board
    std::vector<int> itemsPrices;           // cash a customer pays for one item

    // Each template's kind is read from its description in the scene files, so the catalogue
    // cannot disagree with the items it makes.
    static ItemSo FromContent(const Fields& f);
};

}  // namespace orc
