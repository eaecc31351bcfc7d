// After start-up the game's frames take nothing from the heap: items, bundles, order lines, staff
// rows and members come from stores made at start-up, and what a purchase, a hire or a level fills
// had its room made then too. Counted by the replaced operator new, on the test's own thread only
// (the save writer's thread and the bot, which is not the game, are not counted).
#include <gtest/gtest.h>

#include <cstdint>

#include "../../bench/replaced_new.hpp"
#include "bot/bot.hpp"
#include "core/hud.hpp"
#include "farm/farm_manager.hpp"
#include "platform/log.hpp"
#include "support/shipped_game.hpp"
#include "support/test_world.hpp"

namespace {
thread_local bool counting = false;
thread_local std::int64_t counted = 0;
}  // namespace

void CountAllocation() {
    if (counting) ++counted;
}

using namespace orc;

namespace {

// The game's programs set the log's clock as a game starts, which makes the room for the counts
// of repeated warnings; so does each test here.
struct GameLogClock {
    double seconds = 0;
    GameLogClock() { SetLogClock(&seconds); }
    ~GameLogClock() { SetLogClock(nullptr); }
};

// Plays `frames` frames with the bot and counts the allocations of the frames alone.
std::int64_t AllocationsOfFrames(World& w, Bot& bot, int frames, int* allocatingFrames = nullptr) {
    std::int64_t total = 0;
    for (int f = 0; f < frames; ++f) {
        bot.Tick();
        Hud::ResetInactivity();
        counted = 0;
        counting = true;
        w.Step();
        counting = false;
        total += counted;
        if (allocatingFrames && counted > 0) ++*allocatingFrames;
    }
    return total;
}

}  // namespace

// A new game from its first frame: the tutorial, the first purchases, the first hire and its
// level-ups. A new game's second load, a second in, reads its files back: play starts after it.
TEST(AllocationFreePlay, FifteenMinutesOfANewGameWithItsPurchasesAndFirstHire) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the replaced one";
#endif
    GameLogClock clock;
    test::TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    Bot bot(w);
    for (int f = 0; f < 62; ++f) {
        bot.Tick();
        w.Step();
    }
    int allocating = 0;
    EXPECT_EQ(AllocationsOfFrames(w, bot, 60 * 900, &allocating), 0) << "in " << allocating << " frames";
    FarmManager* farm = GameManager::FarmManager();
    ASSERT_NE(farm, nullptr);
    EXPECT_GE(farm->GetWorkerCount(), 1) << "the play reached a hire";
}

// Everything bought and everyone hired, the restaurant full: minutes of steady play.
TEST(AllocationFreePlay, AFullRestaurantWithEveryoneHired) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the replaced one";
#endif
    GameLogClock clock;
    test::TestWorld tw;
    test::UseShippedGameEveryoneHired(tw);
    World& w = tw.Build();
    Bot bot(w);
    for (int f = 0; f < 3; ++f) {
        bot.Tick();
        w.Step();
    }
    EXPECT_EQ(AllocationsOfFrames(w, bot, 60 * 300), 0);
}
