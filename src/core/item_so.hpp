#pragma once
// The item catalogue: three parallel arrays, index i describing one item kind. The farm manager
// holds the game's catalogue and makes new items as copies of the templates found here; what a
// kind costs is looked up here by whoever needs it.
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

    // The index of the kind's entry; -1 for a kind without one.
    int IndexOf(ItemName itemName) const;
    // What a customer pays for one item of the kind; 0 for a kind without template.
    int GetPriceByName(ItemName itemName) const;
};

}  // namespace orc
