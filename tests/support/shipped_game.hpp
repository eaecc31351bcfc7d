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

inline void UseShippedGameAllBought(TestWorld& tw) {
    tw.UseShippedContent();
    ShippedSaves saves = ShippedSaves::Read(tw.ContentDir());
    saves.BuyEverything();
    EXPECT_EQ(saves.Write(tw.DataDir()), "");
    EXPECT_EQ(WriteTutorialDone(tw.DataDir()), "");
}

}  // namespace orc::test
