/*
 * Drives the player's carried stack through picks, drops, throw-aways and turns, and checks where
 * every item ends up. Each test builds its own PlayerWorld and calls Start before it touches the
 * stack. Calls on the PlayerController change the item list, StockCount and pickedOffsetY at once,
 * while the items' own movement plays out over later frames, so tests step the world before they
 * look at motion. Stacking then leans the same item objects, which means that gap tweens and sway
 * both work on the local transforms read here. Expected heights come from the yOffset values the
 * fixture registers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/player_fixture.hpp"

using namespace orc;
using orc::test::PlayerWorld;

namespace {
// The kinds in list order, which is bottom to top, so one comparison checks both what is carried
// and how it is ordered.
std::vector<ItemName> Kinds(const PlayerController& pc) {
    std::vector<ItemName> out;
    for (Item* i : pc.PickedItems) out.push_back(i->itemName);
    return out;
}
}  // namespace

TEST(PlayerStack, PicksStackUpByEachItemsHeight) {
    PlayerWorld pw;
    pw.Start();
    pw.pc->PickItem(ItemName::Apple);       // 0.4 high
    pw.pc->PickItem(ItemName::AppleGlass);  // 0.55 high
    pw.pc->PickItem(ItemName::Grape);
    ASSERT_EQ(pw.pc->StockCount, 3);
    ASSERT_EQ(pw.pc->PickedItems.size(), 3u);
    EXPECT_EQ(Kinds(*pw.pc), (std::vector<ItemName>{ItemName::Apple, ItemName::AppleGlass, ItemName::Grape}));
    // Each item rests on the sum of the yOffsets below it, its own not included: 0, then 0.4, then
    // 0.4 + 0.55 = 0.95.
    const float heights[] = {0, 0.4f, 0.95f};
    for (int i = 0; i < 3; ++i) {
        GameObject* o = pw.Carried(i)->gameObject;
        EXPECT_EQ(o->Parent(), pw.anchor);
        EXPECT_NEAR(o->LocalPosition().y, heights[i], 1e-5f);
        EXPECT_NEAR(o->LocalPosition().x, 0, 1e-5f);
        EXPECT_EQ(o->LocalRotation(), Quat::Identity());
    }
    // The running offset is where the next item would go: 0.95 plus the grape's own 0.35.
    EXPECT_NEAR(pw.pc->pickedOffsetY, 1.3f, 1e-5f);
}

TEST(PlayerStack, MaxLabelShowsOverAFullColumnAndHidesOnAnyDrop) {
    struct Step {
        char op;  // 'p' pick an apple, 'd' drop the bottom item, 'c' capacity to `n`
        // Read for 'c' steps alone; picks and drops leave it at 0.
        int n;
        bool shown;
        // The label floats 0.5 above the top of the column. Three apples give 3 x 0.4 + 0.5 = 1.7,
        // two give 1.3 and one gives 0.9.
        float height;  // of the label when shown
    };
    // The steps of a case run in order on one world, so each expectation depends on all the steps
    // before it. In the third case the capacity is 2 and a third apple is still accepted: PickItem
    // itself does not refuse an item over capacity. The drop then leaves two of two, and the label
    // must hide even so.
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"fills to three", {{'p', 0, false, 0}, {'p', 0, false, 0}, {'p', 0, true, 1.7f}}},
        {"drop hides, a pick that fills shows again",
         {{'p', 0, false, 0}, {'p', 0, false, 0}, {'p', 0, true, 1.7f}, {'d', 0, false, 0}, {'p', 0, true, 1.7f}}},
        {"still full after a drop, hidden all the same",
         {{'c', 2, false, 0}, {'p', 0, false, 0}, {'p', 0, true, 1.3f}, {'p', 0, true, 1.7f}, {'d', 0, false, 0}}},
        {"a capacity rise hides it", {{'c', 1, false, 0}, {'p', 0, true, 0.9f}, {'c', 4, false, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world per case keeps a changed capacity or a leftover stack from reaching the
        // next one.
        PlayerWorld pw;
        pw.Start();
        int k = 0;
        for (const Step& s : c.steps) {
            if (s.op == 'p') pw.pc->PickItem(ItemName::Apple);
            if (s.op == 'd') pw.pc->DropItem(pw.Carried(0));
            if (s.op == 'c') pw.pc->SetCap(static_cast<float>(s.n));
            EXPECT_EQ(pw.maxTxt->ActiveSelf(), s.shown) << "step " << k;
            if (s.shown) {
                EXPECT_NEAR(pw.maxTxt->LocalPosition().y, s.height, 1e-5f) << "step " << k;
                EXPECT_EQ(pw.maxTxt->LocalPosition().x, 0.1f);  // x and z stay as placed
                EXPECT_EQ(pw.maxTxt->LocalPosition().z, 0.2f);
            }
            ++k;
        }
    }
}

TEST(PlayerStack, DroppingByKindTakesTheLowestAndTheRestCloseTheGap) {
    PlayerWorld pw;
    pw.Start();
    pw.pc->PickItem(ItemName::Apple);  // A 0.4
    pw.pc->PickItem(ItemName::Grape);  // B 0.35
    pw.pc->PickItem(ItemName::Apple);  // A
    // Pointers are taken before the drop because the indices shift afterwards: the grape moves
    // from 1 to 0 and the upper apple from 2 to 1.
    Item* bottom = pw.Carried(0);
    GameObject* b = pw.Carried(1)->gameObject;
    GameObject* top = pw.Carried(2)->gameObject;
    GameObject* gone = bottom->gameObject;
    ASSERT_NEAR(top->LocalPosition().y, 0.75f, 1e-5f);
    pw.pc->DropItem(ItemName::Apple);
    EXPECT_EQ(gone->tag, "Respawn");
    EXPECT_EQ(pw.pc->StockCount, 2);
    EXPECT_EQ(Kinds(*pw.pc), (std::vector<ItemName>{ItemName::Grape, ItemName::Apple}));
    // The offset shrinks by the dropped apple's 0.4 immediately, from 1.15 to 0.75, though the
    // items above have not moved yet. A pick made during the slide therefore aims at the final
    // height.
    EXPECT_NEAR(pw.pc->pickedOffsetY, 0.75f, 1e-5f);
    pw.w.RunFor(0.15);
    EXPECT_GT(b->LocalPosition().y, 0.0f);  // on their way down
    EXPECT_LT(b->LocalPosition().y, 0.4f);
    EXPECT_GT(top->LocalPosition().y, 0.35f);
    EXPECT_LT(top->LocalPosition().y, 0.75f);
    // 0.35 s in total is enough for the slide to finish, each item having come down by exactly the
    // 0.4 that was removed.
    pw.w.RunFor(0.2);
    EXPECT_NEAR(b->LocalPosition().y, 0.0f, 1e-5f);
    EXPECT_NEAR(top->LocalPosition().y, 0.35f, 1e-5f);
    EXPECT_EQ(pw.anchor->ChildCount(), 3);  // the two items and the label: the dropped one is gone
}

TEST(PlayerStack, DropsOfWhatIsNotCarriedChangeNothing) {
    PlayerWorld pw;
    pw.Start();
    pw.pc->PickItem(ItemName::Apple);
    GameObject* stray = pw.w.Instantiate("Grape");
    // Must be in place before the drops, since their log lines are counted below.
    LogCapture capture;
    pw.pc->DropItem(stray->GetComponent<Item>());
    pw.pc->DropItem(ItemName::AppleGlass);
    pw.pc->DropItem(static_cast<Item*>(nullptr));
    EXPECT_EQ(pw.pc->StockCount, 1);
    EXPECT_EQ(pw.pc->PickedItems.size(), 1u);
    EXPECT_EQ(stray->tag, "Untagged");
    EXPECT_EQ(capture.Count("dropped item is not carried=> Grape"), 1);
    EXPECT_EQ(capture.Count("no carried item of that kind to drop=> AppleGlass"), 1);
    // One frame passes first, so that a destruction put off until the frame runs would show up
    // too.
    pw.w.Step();
    EXPECT_FALSE(stray->Destroyed());
}

TEST(PlayerStack, PickOfAKindWithoutATemplateAddsNothing) {
    PlayerWorld pw;
    pw.Start();
    LogCapture capture;
    // The fixture registers templates for Apple, Grape and AppleGlass, so this kind cannot be
    // created. Count, list and offset must all stay untouched, or the stack would hold a gap with
    // no item in it.
    pw.pc->PickItem(ItemName::MixedBowl);
    EXPECT_EQ(pw.pc->StockCount, 0);
    EXPECT_TRUE(pw.pc->PickedItems.empty());
    EXPECT_EQ(pw.pc->pickedOffsetY, 0.0f);
    EXPECT_TRUE(capture.Contains("MixedBowl"));
}

TEST(PlayerStack, TrashDropThrowsEverythingAway) {
    PlayerWorld pw;
    pw.Start();
    pw.pc->TrashDrop();  // empty: counters and label only
    EXPECT_EQ(pw.pc->StockCount, 0);
    EXPECT_EQ(pw.pc->pickedOffsetY, 0.0f);
    EXPECT_FALSE(pw.maxTxt->ActiveSelf());

    for (int i = 0; i < 3; ++i) pw.pc->PickItem(ItemName::Apple);
    ASSERT_TRUE(pw.maxTxt->ActiveSelf());
    pw.pc->DropItem(pw.Carried(0));  // leaves gap tweens running on the other two
    // The former top apple, now at index 1, is sliding from 0.8 to 0.4; after 0.1 s it is still
    // under way.
    GameObject* moving = pw.Carried(1)->gameObject;
    pw.w.RunFor(0.1);
    float where = moving->LocalPosition().y;
    pw.pc->TrashDrop();
    EXPECT_EQ(pw.pc->StockCount, 0);
    EXPECT_TRUE(pw.pc->PickedItems.empty());
    EXPECT_EQ(pw.pc->pickedOffsetY, 0.0f);
    EXPECT_EQ(moving->LocalPosition().y, where);  // stopped where it stood
    // A tween left running would go on writing to an object that is being thrown away.
    EXPECT_FALSE(pw.w.GetTweens().IsTweening(moving));
    pw.w.Step();
    EXPECT_EQ(pw.anchor->ChildCount(), 1);  // only the label is left
}

namespace {
// Carries `count` apples and turns the player from one heading to the next, one frame each.
struct SwayCase {
    const char* what;
    // Headings in degrees. Across north the plain difference has the wrong sign: 359 to 1 gives
    // -358 for a turn of +2. The 170 to 190 case does the same check at the half circle, where a
    // signed angle would flip.
    float from, to;
    float leanSide;  // Stacking's input.x after the turn: -1 clockwise, +1 the other way
};
}  // namespace

TEST(PlayerStack, TurnsAcrossNorthLeanTheWayTheyTurn) {
    const SwayCase cases[] = {
        {"359 to 1 turns clockwise", 359, 1, -1}, {"1 to 359 turns the other way", 1, 359, 1},
        {"10 to 20", 10, 20, -1},                 {"20 to 10", 20, 10, 1},
        {"170 to 190", 170, 190, -1},
    };
    for (const SwayCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerWorld pw;
        pw.Start();
        for (int i = 0; i < 3; ++i) pw.pc->PickItem(ItemName::Apple);
        pw.player->SetEulerAngles({0, c.from, 0});
        // Without this, the jump from the starting heading to `from` would itself count as a turn
        // and lean the column before the one being measured.
        pw.stacking->lastRotAngle = pw.player->LocalEulerAngles().y;  // no turn before this one
        pw.w.Step();
        pw.player->SetEulerAngles({0, c.to, 0});
        pw.w.Step();
        EXPECT_EQ(pw.stacking->input.x, c.leanSide);
        // The top item (i = 2) leans 5 % of the way to x = 2/12 x 0.06 x 2 x d.
        float x = pw.Carried(2)->gameObject->LocalPosition().x;
        // The item starts at x = 0 and leans for a single frame, so the result is 0.05 x 0.02 =
        // 0.001 to the turn's side.
        EXPECT_NEAR(x, 0.05f * 0.02f * c.leanSide, 1e-6f);
        EXPECT_EQ(pw.Carried(0)->gameObject->LocalPosition().x, 0.0f);  // the bottom one never moves
    }
}

TEST(PlayerStack, RunningStraightLeansTheColumnBack) {
    PlayerWorld pw;
    pw.Start();
    for (int i = 0; i < 5; ++i) pw.pc->PickItem(ItemName::Apple);
    pw.Hold(0, 1);
    // The lean closes a fraction of the remaining distance at a time, so it nears its target
    // gradually; three seconds bring it within the tolerances below.
    pw.w.RunFor(3.0);
    EXPECT_EQ(pw.stacking->input.x, 0.0f);
    EXPECT_EQ(pw.stacking->input.y, 0.0f);  // BackTilt clears the copied stick
    GameObject* fifth = pw.Carried(4)->gameObject;
    // The lean grows with the index: for i = 4 it is 4 x -0.02 = -0.08 along z and 4 x -0.7 = -2.8
    // degrees about x.
    EXPECT_NEAR(fifth->LocalPosition().z, -0.08f, 1e-3f);
    EXPECT_NEAR(fifth->LocalPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(fifth->LocalRotation(), Quat::Euler(-2.8f, 0, 0)), 0, 0.1f);
    GameObject* bottom = pw.Carried(0)->gameObject;
    EXPECT_EQ(bottom->LocalPosition(), Vec3(0, 0, 0));
}

TEST(PlayerStack, OneItemDoesNotSway) {
    PlayerWorld pw;
    pw.Start();
    pw.pc->PickItem(ItemName::Apple);
    // Turns 6 degrees a frame, up to 354. A lone item has index 0, and since the lean is scaled by
    // the index it must stay exactly in place however fast the player spins.
    for (int f = 0; f < 60; ++f) {
        pw.player->SetEulerAngles({0, 6.0f * static_cast<float>(f), 0});
        pw.w.Step();
    }
    GameObject* o = pw.Carried(0)->gameObject;
    EXPECT_EQ(o->LocalPosition(), Vec3(0, 0, 0));
    EXPECT_NEAR(Quat::Angle(o->LocalRotation(), Quat::Identity()), 0, 1e-3f);
}

TEST(PlayerStack, StoppingSettlesPastUprightBackAndToRestIn1_5Seconds) {
    PlayerWorld pw;
    pw.Start();
    for (int i = 0; i < 4; ++i) pw.pc->PickItem(ItemName::Apple);
    pw.w.Step();
    GameObject* top = pw.Carried(3)->gameObject;
    // A leaning column, then the stick at rest and no turn.
    pw.w.GetTweens().KillAll(top);
    top->SetLocalPosition({0.2f, top->LocalPosition().y, -0.1f});
    top->SetLocalEulerAngles({-10, 0, 8});
    float y = top->LocalPosition().y;
    // The flag marks a settle already begun; clearing it lets the next frame start one from the
    // pose just set.
    pw.stacking->isTiltStoping = false;
    pw.w.Step();  // the settle starts
    ASSERT_TRUE(pw.stacking->isTiltStoping);
    struct Check {
        double at;  // seconds after the start
        float x, z, rx, rz;
    };
    // Three legs of half a second, each swinging to half the previous lean on the opposite side,
    // the last one to rest. For x: 0.2, -0.1, 0.05, 0; for the x angle: -10, 5, -2.5, 0.
    const Check checks[] = {{0.5, -0.1f, 0.05f, 5, -4}, {1.0, 0.05f, -0.025f, -2.5f, 2}, {1.5, 0, 0, 0, 0}};
    double elapsed = 0;
    for (const Check& c : checks) {
        // The extra 1/120 s keeps rounding from stopping the run just short of a leg's end. As
        // `elapsed` includes it, the later runs are 0.5 s each and the margin does not add up.
        pw.w.RunFor(c.at - elapsed + 1.0 / 120);
        elapsed = c.at + 1.0 / 120;
        SCOPED_TRACE(c.at);
        Vec3 p = top->LocalPosition();
        EXPECT_NEAR(p.x, c.x, 0.015f);
        EXPECT_NEAR(p.z, c.z, 0.015f);
        EXPECT_NEAR(p.y, y, 1e-5f);
        EXPECT_NEAR(Quat::Angle(top->LocalRotation(), Quat::Euler(c.rx, 0, c.rz)), 0, 1.0f);
    }
    EXPECT_FALSE(pw.w.GetTweens().IsTweening(top));
    // At rest the settle is not started again.
    pw.w.RunFor(0.5);
    EXPECT_EQ(top->LocalPosition(), Vec3(0, y, 0));
}

// Every item of a column taller than the kept turns leans by exactly the turn its Euler angles
// give, frame after frame and for each kind of lean alike.
TEST(PlayerStack, EveryItemOfATallColumnLeansByTheTurnOfItsAngles) {
    PlayerWorld pw;
    pw.Start();
    constexpr int kItems = 40;
    for (int i = 0; i < kItems; ++i) pw.pc->PickItem(ItemName::Apple);
    ASSERT_EQ(pw.pc->PickedItems.size(), static_cast<std::size_t>(kItems));
    // Pairs a direct call to one of Stacking's leans with the Euler angles it should aim at for
    // item index c. Clockwise, the top item (c = 39) aims at -23.4 degrees about x and 27.3 about
    // z.
    struct Lean {
        const char* what;
        void (*lean)(Stacking&);
        Vec3 (*angles)(float c);
    };
    const Lean leans[] = {
        {"clockwise", [](Stacking& s) { s.TiltHoldings(true); },
         [](float c) {
             return Vec3{-0.6f * c, 0, 0.7f * c};
         }},
        {"the other way", [](Stacking& s) { s.TiltHoldings(false); },
         [](float c) {
             return Vec3{-0.6f * c, 0, -0.7f * c};
         }},
        {"back", [](Stacking& s) { s.BackTilt(); },
         [](float c) {
             return Vec3{-0.7f * c, 0, 0};
         }},
    };
    // The second round starts from rotations already leaned by the first, so the result must hold
    // from any starting pose and not just from upright.
    for (int round = 0; round < 2; ++round) {
        for (const Lean& l : leans) {
            SCOPED_TRACE(l.what);
            std::vector<Quat> before;
            // The lean overwrites the rotations it starts from, so they have to be saved first. No
            // frame runs in between, which leaves the lean as the sole change.
            for (int i = 0; i < kItems; ++i) before.push_back(pw.Carried(i)->gameObject->LocalRotation());
            l.lean(*pw.stacking);
            for (int i = 0; i < kItems; ++i) {
                const Quat expected = Quat::Slerp(before[static_cast<std::size_t>(i)],
                                                  Quat::Euler(l.angles(static_cast<float>(i))), 0.05f);
                // Compared bit for bit, with no tolerance: a change to the lean's arithmetic that
                // alters even the last digit of a rotation fails here.
                EXPECT_TRUE(SameBits(pw.Carried(i)->gameObject->LocalRotation(), expected))
                    << "item " << i << " round " << round;
            }
        }
    }
}
