/*
 * Launches a world with one start pile and checks how its money is split into bundles, paid out
 * and remembered. The remainder stored in the settings links one run to the next: the pile picks
 * it up in its first frame, each take writes it back, and a relaunch starts from it again. The
 * fixture's helpers work through `w`, so it has to point at a built world before they are called.
 */
#include "cash/cash_collect.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "core/settings_keys.hpp"
#include "support/test_world.hpp"

using namespace orc;

namespace {

// A start pile of `bundles` bundles worth `full` in all.
std::string PileScene(int bundles, float full) {
    nlohmann::json cashes = nlohmann::json::array(), children = nlohmann::json::array();
    for (int i = 0; i < bundles; ++i) {
        std::string n = "B" + std::to_string(i + 1);
        children.push_back({{"name", n}, {"position", {0, 0.1 * i, 0}}});
        // The order here is the stacking order: the last entry is the top bundle, which is taken
        // first.
        cashes.push_back("./" + n);
    }
    nlohmann::json pile = {{"name", "StartCash"},
                           {"position", {2, 0, -10}},
                           {"components", {{{"type", "CashCollect"}, {"startCashAmount", full}, {"cashes", cashes}}}},
                           {"children", children}};
    return nlohmann::json{{"objects", {pile}}}.dump();
}

struct Take {
    float amount;
    Vec3 from;
};

struct StartPile : ::testing::Test {
    orc::test::TestWorld tw;
    World* w = nullptr;
    void Write(int bundles = 10, float full = 30) { tw.Scene("scene/cash.json", PileScene(bundles, full)); }
    // Builds; `stored` is what a previous run left in the settings (none: a first start).
    CashCollect& Launch(std::optional<float> stored = std::nullopt) {
        w = &tw.Build();
        // Has to come between Build and the first Step, because the pile lays out its bundles from
        // the stored amount in that frame.
        if (stored) Set(w->GetSettings(), Keys::StartCurrency_1, *stored);
        w->Step();
        return Pile();
    }
    // Looked up on each call, so it follows `w` to the new world after a relaunch, where an
    // earlier reference would belong to the old one.
    CashCollect& Pile() { return *w->Find("StartCash")->GetComponent<CashCollect>(); }
    int Shown() {
        int n = 0;
        for (GameObject* b : Pile().cashes) n += b->ActiveSelf() ? 1 : 0;
        return n;
    }
    // The fallback of -1 tells a missing key apart from a pile emptied to 0.
    float Stored() { return Get(w->GetSettings(), Keys::StartCurrency_1, -1.0f); }
    // Takes until the pile holds no money; `limit` ends the loop if the amount never gets there.
    std::vector<Take> TakeAll(int limit = 100) {
        std::vector<Take> takes;
        for (int i = 0; i < limit && Pile().CashAmount > 0; ++i)
            Pile().SendCash([&takes](float amount, Vec3 from) { takes.push_back({amount, from}); });
        return takes;
    }
};

TEST_F(StartPile, AFirstStartStoresTheFullAmountAndPaysTenSharesOfThree) {
    Write();
    CashCollect& pile = Launch();
    EXPECT_TRUE(Has(w->GetSettings(), Keys::StartCurrency_1));
    EXPECT_EQ(Stored(), 30.0f);
    EXPECT_EQ(pile.CashIndex, 10);
    EXPECT_EQ(Shown(), 10);
    std::vector<float> stored;
    std::vector<Take> takes;
    for (int i = 0; i < 10; ++i) {
        Vec3 top = pile.cashes[static_cast<std::size_t>(9 - i)]->Position();
        pile.SendCash([&takes](float amount, Vec3 from) { takes.push_back({amount, from}); });
        ASSERT_EQ(takes.size(), static_cast<std::size_t>(i + 1));
        EXPECT_FLOAT_EQ(takes.back().amount, 3.0f);
        EXPECT_EQ(takes.back().from, top) << "the top bundle leaves";
        EXPECT_EQ(Shown(), 9 - i);
        stored.push_back(Stored());
    }
    // Exact comparison works because the share and the remainders are small whole numbers, which a
    // float holds without rounding.
    EXPECT_EQ(stored, (std::vector<float>{27, 24, 21, 18, 15, 12, 9, 6, 3, 0}));
    EXPECT_EQ(pile.CashIndex, 0);
    EXPECT_LE(pile.CashAmount, 0.0f);
    pile.SendCash([&takes](float amount, Vec3 from) { takes.push_back({amount, from}); });
    EXPECT_EQ(takes.size(), 10u) << "an empty pile hands nothing out";
}

TEST_F(StartPile, ARestartShowsWhatWasLeft) {
    struct Case {
        float stored;
        int bundles;       // shown after the restart
        float firstShare;  // of the first take
    };
    // 2 of 30 is less than one bundle's 3: it still shows one bundle, handed over whole.
    const Case cases[] = {{12, 4, 3}, {0, 0, 0}, {30, 10, 3}, {2, 1, 2}, {4, 1, 4}, {45, 10, 4.5f}, {29, 9, 29.0f / 9}};
    // A bundle stands for 30 / 10 = 3. The count is rounded down and kept from 1 to 10 unless
    // nothing is left: 29 / 3 gives 9, and 45 / 3 is capped at 10. The remainder is then split
    // evenly over the bundles shown, so 29 pays 29 / 9 a take and 45 pays 4.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        orc::test::TestWorld fresh;
        fresh.Scene("scene/cash.json", PileScene(10, 30));
        w = &fresh.Build();
        Set(w->GetSettings(), Keys::StartCurrency_1, c.stored);
        w->Step();
        EXPECT_EQ(Pile().CashIndex, c.bundles);
        EXPECT_EQ(Shown(), c.bundles);
        std::vector<Take> takes = TakeAll();
        ASSERT_EQ(takes.size(), static_cast<std::size_t>(c.bundles));
        float total = 0;
        for (const Take& t : takes) total += t.amount;
        EXPECT_NEAR(total, c.stored, 1e-4f) << "the pile pays out exactly what it held";
        if (!takes.empty()) {
            EXPECT_NEAR(takes.front().amount, c.firstShare, 1e-4f);
        }
        EXPECT_EQ(Shown(), 0);
        EXPECT_LE(Stored(), 1e-4f);
    }
}

TEST_F(StartPile, APileEmptiedHalfwayReopensWithFourBundlesOfThree) {
    Write();
    CashCollect& pile = Launch();
    // Six takes of 3 leave 30 - 18 = 12, which reopens as 12 / 3 = 4 bundles.
    for (int i = 0; i < 6; ++i) pile.SendCash([](float, Vec3) {});
    EXPECT_EQ(Stored(), 12.0f);
    tw.Relaunch();
    w = &tw.world();
    w->Step();
    EXPECT_EQ(Pile().CashIndex, 4);
    EXPECT_EQ(Shown(), 4);
    EXPECT_EQ(Pile().cashes[3]->ActiveSelf(), true);
    EXPECT_EQ(Pile().cashes[4]->ActiveSelf(), false);
    std::vector<Take> takes = TakeAll();
    ASSERT_EQ(takes.size(), 4u);
    for (const Take& t : takes) EXPECT_FLOAT_EQ(t.amount, 3.0f);
    // A stored 0 is a remainder like any other, not a first start, so the pile must not refill to
    // 30.
    tw.Relaunch();
    w = &tw.world();
    w->Step();
    EXPECT_EQ(Shown(), 0) << "after a restart at 0 no bundle is shown";
    EXPECT_EQ(Pile().CashAmount, 0.0f);
}

TEST_F(StartPile, AStoredRemainderIsUsedWithItsOwnDefaultWhenTheKeyIsMissing) {
    // A pile of 50 in 5 bundles: a first start writes its own amount, not the key's 30.
    Write(5, 50);
    Launch();
    EXPECT_EQ(Stored(), 50.0f);
    std::vector<Take> takes = TakeAll();
    ASSERT_EQ(takes.size(), 5u);
    EXPECT_FLOAT_EQ(takes[0].amount, 10.0f);
}

}  // namespace
