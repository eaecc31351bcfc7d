#pragma once
// The shipped game as a player leaves it who bought every station and finished the tutorial:
// the shipped content and its saves with everything bought, written into a TestWorld's folders.
//
//   TestWorld tw;
//   UseShippedGameAllBought(tw);
//   World& w = tw.Build();
#include <gtest/gtest.h>

#include "scene/shipped_saves.hpp"
#include "support/test_world.hpp"

namespace orc::test {

inline void UseShippedGameAllBought(TestWorld& tw, bool hireEveryone = false) {
    tw.UseShippedContent();
    ShippedSaves saves = ShippedSaves::Read(tw.ContentDir());
    saves.BuyEverything();
    if (hireEveryone) saves.HireEveryone();
    EXPECT_EQ(saves.Write(tw.DataDir()), "");
    EXPECT_EQ(WriteTutorialDone(tw.DataDir()), "");
}

// The same, with every worker, waiter and the supervisor hired too.
inline void UseShippedGameEveryoneHired(TestWorld& tw) { UseShippedGameAllBought(tw, true); }

}  // namespace orc::test
