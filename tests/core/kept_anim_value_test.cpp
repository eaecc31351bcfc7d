#include "core/kept_anim_value.hpp"

#include <gtest/gtest.h>

#include "platform/engine.hpp"

using namespace orc;

namespace {
struct Animators {
    World w;
    Animator* a = w.CreateObject("A")->AddComponent<Animator>();
    Animator* b = w.CreateObject("B")->AddComponent<Animator>();
};
}  // namespace

// Every set that could change something reaches the animator.
TEST(KeptAnimValue, ASetThatChangesSomethingReachesTheAnimator) {
    Animators s;
    KeptAnimValue holding;
    holding.SetBool(s.a, "Holding", true);
    EXPECT_TRUE(s.a->GetBool("Holding"));
    holding.SetBool(s.a, "Holding", false);
    EXPECT_FALSE(s.a->GetBool("Holding"));
    holding.SetBool(s.b, "Holding", true);  // another animator is another parameter
    EXPECT_TRUE(s.b->GetBool("Holding"));
    holding.SetBool(s.a, "Holding", true);
    EXPECT_TRUE(s.a->GetBool("Holding"));
    holding.SetBool(nullptr, "Holding", false);  // nothing to set, nothing broken
    EXPECT_TRUE(s.a->GetBool("Holding"));
}

// A repeat is skipped, so a value written behind the keeper's back stays until Forget; -0 and +0
// are different values to the keeper.
TEST(KeptAnimValue, ARepeatIsSkippedUntilForget) {
    Animators s;
    KeptAnimValue moveVal;
    moveVal.SetFloat(s.a, "MoveVal", 0.0f);
    s.a->SetFloat("MoveVal", 0.5f, 0.1f, 0.02f);  // a damped walk step
    const float walked = s.a->GetFloat("MoveVal");
    ASSERT_NE(walked, 0.0f);
    moveVal.SetFloat(s.a, "MoveVal", 0.0f);
    EXPECT_EQ(s.a->GetFloat("MoveVal"), walked);
    moveVal.SetFloat(s.a, "MoveVal", -0.0f);
    EXPECT_EQ(s.a->GetFloat("MoveVal"), 0.0f);
    s.a->SetFloat("MoveVal", 0.5f, 0.1f, 0.02f);
    moveVal.Forget();
    moveVal.SetFloat(s.a, "MoveVal", -0.0f);
    EXPECT_EQ(s.a->GetFloat("MoveVal"), 0.0f);
}
