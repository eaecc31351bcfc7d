/*
 * Pins down the save records in three layers: the defaults of new records, the class tables that
 * name their members, and the JSON form made from them. The JSON tests write records out, send the
 * samples through JSON and back, and feed in faulty text to see that the error names the exact
 * place. Comparisons are on whole strings where order matters and on fragments where only the
 * message's core does.
 */
#include "core/save_records.hpp"

#include <gtest/gtest.h>

#include "platform/nrbf/json.hpp"
#include "support/save_samples.hpp"

using namespace orc;
using namespace orc::test;

TEST(SaveRecords, DefaultsAreThoseOfThePart) {
    UnlockPriceData u;
    EXPECT_EQ(u.id, 1);
    EXPECT_EQ(u.unlockPrice, 100);
    EXPECT_EQ(u.paidAmount, 0);
    FoodMakerData m;
    EXPECT_EQ(m.speedLvl, 0);
    EXPECT_EQ(m.capLvl, 0);
    // Empty members come in two forms: unlockData and madeWithItems hold nothing, while
    // madeWithItemsStocks holds an array of length zero. The JSON keeps them apart as null and [].
    EXPECT_FALSE(m.unlockData);
    EXPECT_EQ(m.madeItem, ItemName::Apple);
    EXPECT_EQ(m.madeItemStock, 0);
    EXPECT_FALSE(m.madeWithItems);
    ASSERT_TRUE(m.madeWithItemsStocks);  // an empty array, not none
    EXPECT_TRUE(m.madeWithItemsStocks->empty());
    DiningData d;
    EXPECT_FALSE(d.SpawnCustomerRegularly);
    EXPECT_FALSE(d.supervisorUnlock);
}

TEST(SaveRecords, TheClassTablesListTheMembersInDeclarationOrder) {
    auto names = [](const nrbf::ClassInfo* info) {
        std::vector<std::string_view> n;
        for (const auto& m : info->members) n.push_back(m.name);
        return n;
    };
    // The vectors are compared element by element, so swapping two members fails even if both
    // names are still there.
    EXPECT_EQ(names(nrbf::InfoOf<FoodMakerData>()),
              (std::vector<std::string_view>{"speedLvl", "capLvl", "unlockData", "madeItem", "madeItemStock",
                                             "madeWithItems", "madeWithItemsStocks"}));
    EXPECT_EQ(names(nrbf::InfoOf<DiningData>()),
              (std::vector<std::string_view>{"SpawnCustomerRegularly", "tablesUnlockPrice", "unlockBarOnce",
                                             "barUnlockPrices", "customersGoAfterWait", "supervisorUnlock",
                                             "supervisorSpeedLvl", "supervisorCapLvl"}));
    EXPECT_EQ(nrbf::InfoOf<ItemName>()->name, "ItemName");
    EXPECT_TRUE(nrbf::InfoOf<ItemName>()->isEnum);
}

TEST(SaveRecordsJson, HasTheTypeFirstThenTheMembersInFileOrder) {
    FoodMakerData m;
    m.unlockData = UnlockPriceData{2, 300, 40};
    m.madeItem = ItemName::MixedGlass;
    // 42 has no name in ItemName. It is written as the bare number beside "Apple", so an unknown
    // value is kept rather than lost or refused.
    m.madeWithItems = std::vector{ItemName::Apple, static_cast<ItemName>(42)};
    // dump without an argument gives compact text, so this compares every member, its order and
    // its format at once.
    EXPECT_EQ(nrbf::ToJson(m).dump(),
              R"({"$type":"FoodMakerData","speedLvl":0,"capLvl":0,)"
              R"("unlockData":{"$type":"UnlockPriceData","id":2,"unlockPrice":300,"paidAmount":40},)"
              R"("madeItem":"MixedGlass","madeItemStock":0,"madeWithItems":["Apple",42],"madeWithItemsStocks":[]})");
    EXPECT_EQ(nrbf::ToJson(DiningData{}).dump(),
              R"({"$type":"DiningData","SpawnCustomerRegularly":false,"tablesUnlockPrice":null,"unlockBarOnce":false,)"
              R"("barUnlockPrices":null,"customersGoAfterWait":false,"supervisorUnlock":null,"supervisorSpeedLvl":0,)"
              R"("supervisorCapLvl":0})");
}

TEST(SaveRecordsJson, EverySampleRoundTrips) {
    for (const SampleRecord& s : AllSamples()) {
        // visit calls the ToJson that fits the record type held in the variant; on the way back
        // FromJsonAny has to choose that type from "$type".
        nrbf::Json j = std::visit([](const auto& r) { return nrbf::ToJson(r); }, s.record);
        EXPECT_TRUE(nrbf::FromJsonAny<AnyRecord>(j) == s.record) << s.name;
        // The second pass goes through indented text, which also covers what printing and parsing
        // could change, such as numbers and escapes.
        EXPECT_TRUE(nrbf::FromJsonAny<AnyRecord>(nrbf::Json::parse(j.dump(2))) == s.record) << s.name;
    }
}

TEST(SaveRecordsJson, RefusesJsonThatIsNotARecordNamingThePlace) {
    struct Case {
        const char* json;
        // A part of the message. The text before the colon is the place, where $ is the root and
        // array indexes count from zero.
        const char* error;
    };
    // Members may be neither missing nor extra, and numbers must fit their type: 2147483648 is one
    // more than the largest 32-bit integer, and 1.5 is not rounded.
    const Case cases[] = {
        {R"([])", "$: expected an object whose \"$type\" is one of InventoryData, KitchenData, DiningData"},
        {R"({"$type":"Kitchen"})", "is one of InventoryData"},
        {R"({"$type":"DiningData","SpawnCustomerRegularly":1})",
         "$.SpawnCustomerRegularly: expected true or false, found 1"},
        {R"({"$type":"KitchenData","makersData":null,"workersUnlock":null,"waitersSpeedLvl":[1,2147483648],"waitersCapLvl":null})",
         "$.waitersSpeedLvl[1]: expected a 32-bit integer, found 2147483648"},
        {R"({"$type":"KitchenData","makersData":null,"workersUnlock":null,"waitersSpeedLvl":[1.5],"waitersCapLvl":null})",
         "$.waitersSpeedLvl[0]: expected a 32-bit integer, found 1.5"},
        {R"({"$type":"KitchenData","makersData":[{"$type":"UnlockPriceData"}],"workersUnlock":null,"waitersSpeedLvl":null,"waitersCapLvl":null})",
         "$.makersData[0]: expected \"$type\": \"FoodMakerData\""},
        {R"({"$type":"KitchenData","makersData":null,"workersUnlock":null,"waitersSpeedLvl":null})",
         "$.waitersCapLvl: missing"},
        {R"({"$type":"KitchenData","makersData":null,"workersUnlock":null,"waitersSpeedLvl":null,"waitersCapLvl":null,"extra":1})",
         "$.extra: not a member of KitchenData"},
        {R"({"$type":"InventoryData","inventPorts":[{"$type":"InventoryPort","name":"Pear","unlockPrices":[]}],)"
         R"("workersUnlock":null,"laboursSpeedLvl":null,"laboursCapLvl":null})",
         "$.inventPorts[0].name: expected a value of ItemName, found \"Pear\""},
        {R"({"$type":"InventoryData","inventPorts":{},"workersUnlock":null,"laboursSpeedLvl":null,"laboursCapLvl":null})",
         "$.inventPorts: expected an array, found {}"},
    };
    for (const Case& c : cases) {
        try {
            // The texts are all valid JSON, so the refusal comes from reading the record and not
            // from the parser.
            nrbf::FromJsonAny<AnyRecord>(nrbf::Json::parse(c.json));
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const nrbf::JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(SaveRecordsJson, TakesEnumValuesByNameOrNumber) {
    auto port =
        nrbf::FromJson<InventoryPort>(nrbf::Json::parse(R"({"$type":"InventoryPort","name":2,"unlockPrices":null})"));
    EXPECT_EQ(port.name, ItemName::Grape);
    // Here "$type" comes last and the members are swapped: reading goes by name, although writing
    // has a fixed order.
    port = nrbf::FromJson<InventoryPort>(
        nrbf::Json::parse(R"({"unlockPrices":null,"name":"MixedBowl","$type":"InventoryPort"})"));
    EXPECT_EQ(port.name, ItemName::MixedBowl);
}
