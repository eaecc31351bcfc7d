#include "staff/staff_task.hpp"

#include <gtest/gtest.h>

#include "platform/behaviour.hpp"
#include "platform/world.hpp"

using namespace orc;

// A task's steps, one-shot and repeating, end with it; a step cancelled by name goes alone; what
// the owner scheduled past the task outlives it.
TEST(StaffTask, EndingTheTaskCancelsEveryStepItScheduledAndNothingElse) {
    World w;
    Behaviour* owner = w.CreateObject("Member")->AddComponent<Behaviour>();
    StaffTask task(*owner);
    int picks = 0, rechecks = 0, looks = 0;
    task.After("PickingItemsNow", 1, [&] { ++picks; });
    task.After("PickingItemsNow", 2, [&] { ++picks; });
    task.Every("RecheckSaveToBin", 0.5f, 0.5f, [&] { ++rechecks; });
    owner->InvokeRepeating("CheckForWork", 1, 1, [&] { ++looks; });
    EXPECT_TRUE(task.Pending());

    w.RunFor(1.2);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(rechecks, 2);
    task.Cancel("PickingItemsNow");
    EXPECT_FALSE(owner->IsInvoking("PickingItemsNow"));
    EXPECT_TRUE(task.Pending()) << "the repeating step is still the task's";

    const int ended = task.Ended();
    task.End();
    EXPECT_EQ(task.Ended(), ended + 1);
    EXPECT_FALSE(task.Pending());
    const int rechecked = rechecks;
    w.RunFor(3);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(rechecks, rechecked) << "no step of the ended task ran";
    EXPECT_GE(looks, 3) << "the owner's own call is not the task's";

    // The next task uses the same names afresh.
    task.After("PickingItemsNow", 0.5f, [&] { ++picks; });
    w.RunFor(1);
    EXPECT_EQ(picks, 2);
}
