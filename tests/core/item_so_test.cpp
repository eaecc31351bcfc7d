/*
 * Checks the item catalogue, whose three lists are joined by position: entry i of itemsData goes
 * with sprite i and price i. The shipped asset is read through a TestWorld and compared with live
 * copies of its templates, lookups run on an ItemSo filled by hand with no world at all, and small
 * faulty assets must be refused with the right file, path and message. Where a world is used, it
 * is built before the asset is asked for.
 */
#include "core/item_so.hpp"

#include <gtest/gtest.h>

#include "content/fields.hpp"
#include "core/item.hpp"
#include "platform/engine.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

TEST(ItemSo, ShippedCatalogueHoldsEveryKindOnceWithATemplateOfThatKind) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    const ItemSo& so = tw.Asset<ItemSo>("items");
    // The size together with the check that entry i is kind i proves that no kind is missing or
    // listed twice. These are assertions because the loop below indexes all three lists with one
    // counter.
    ASSERT_EQ(so.itemsData.size(), static_cast<std::size_t>(kItemKindCount));
    ASSERT_EQ(so.itemsSprites.size(), so.itemsData.size());
    ASSERT_EQ(so.itemsPrices.size(), so.itemsData.size());
    for (std::size_t i = 0; i < so.itemsData.size(); ++i) {
        const auto& entry = so.itemsData[i];
        EXPECT_EQ(entry.itemName, static_cast<ItemName>(i));
        EXPECT_FALSE(so.itemsSprites[i].empty());
        // Customers pay for what was made from ingredients more than for the ingredients.
        EXPECT_GT(so.itemsPrices[i], 0);
        // Both ends of the range are allowed, so a made item may cost exactly 5 or 15.
        if (!IsIngredient(entry.itemName)) {
            EXPECT_GE(so.itemsPrices[i], 5) << entry.templateName;
            EXPECT_LE(so.itemsPrices[i], 15) << entry.templateName;
        }
        // The kind is read from a created copy, so a name that leads to a template of another kind
        // is caught too.
        GameObject* copy = w.Instantiate(entry.templateName);
        ASSERT_NE(copy, nullptr) << entry.templateName;
        Item* item = copy->GetComponent<Item>();
        ASSERT_NE(item, nullptr) << entry.templateName;
        EXPECT_EQ(item->itemName, entry.itemName);
        EXPECT_GT(item->xOffset, 0.0f);
        // Seats raise their pile by this offset, so at zero the next item would sit inside this
        // one.
        EXPECT_GT(item->yOffset, 0.0f);
    }
}

TEST(ItemSo, APriceIsLookedUpByKindAndAKindWithoutEntryCostsNothing) {
    ItemSo so;
    so.itemsData = {{"AppleItem", ItemName::Apple}, {"GrapeItem", ItemName::Grape}, {"BowlItem", ItemName::MixedBowl}};
    so.itemsPrices = {2, 3};  // the bowl's price is missing
    EXPECT_EQ(so.IndexOf(ItemName::Grape), 1);
    EXPECT_EQ(so.GetPriceByName(ItemName::Grape), 3);
    EXPECT_EQ(so.GetPriceByName(ItemName::Apple), 2);
    EXPECT_EQ(so.IndexOf(ItemName::AppleGlass), -1);
    EXPECT_EQ(so.GetPriceByName(ItemName::AppleGlass), 0);
    // The bowl is found at index 2 while the price list has size 2, so the lookup has to check the
    // index against the prices as well as against -1.
    EXPECT_EQ(so.GetPriceByName(ItemName::MixedBowl), 0);
}

TEST(ItemSo, ACatalogueThatDisagreesWithItsTemplatesIsAContentError) {
    const char* templates = R"({"templates": {
        "A": {"name": "A", "components": [{"type": "Item", "itemName": "Apple"}]},
        "B": {"name": "B", "components": [{"type": "Item", "itemName": "Grape"}]},
        "Plain": {"name": "Plain"}}})";
    struct Case {
        const char* asset;
        // The JSON path counts from zero: "/itemsData/1" is the second entry.
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"itemsData": ["A", "B"], "itemsSprites": ["a"], "itemsPrices": [1, 2]})", "/itemsSprites",
         "one icon per entry of itemsData (2)"},
        {R"({"itemsData": ["A", "B"], "itemsSprites": ["a", "b"], "itemsPrices": [1]})", "/itemsPrices",
         "one price per entry of itemsData (2)"},
        {R"({"itemsData": ["A", "Pear"], "itemsSprites": ["a", "b"], "itemsPrices": [1, 2]})", "/itemsData/1",
         "'Pear', which names none"},
        {R"({"itemsData": ["A", "Plain"], "itemsSprites": ["a", "b"], "itemsPrices": [1, 2]})", "/itemsData/1",
         "with an Item component"},
        {R"({"itemsData": ["A", "A"], "itemsSprites": ["a", "b"], "itemsPrices": [1, 2]})", "/itemsData/1",
         "a second Apple"},
        {R"({"itemsData": ["A", "B"], "itemsSprites": ["a", "b"], "itemsPrices": [1, -2]})", "/itemsPrices/1",
         "found -2"},
        {R"({"itemsData": ["A", "B"], "itemsSprites": ["a", "b"]})", "/itemsPrices", "missing required field"},
    };
    for (const Case& c : cases) {
        // A new world per case lets the same asset name and file hold different text each time.
        TestWorld tw;
        tw.Scene("scene/items.json", templates);
        tw.Asset("items", "items.json", c.asset);
        tw.Build();
        try {
            // The error is expected here, on reading the asset; one thrown by Build would escape
            // the try block.
            tw.Asset<ItemSo>("items");
            ADD_FAILURE() << "no error for " << c.asset;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), tw.ContentDir() + "/items.json");
            EXPECT_EQ(e.Path(), c.path) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}
