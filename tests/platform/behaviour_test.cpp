// Which names a behaviour has calls pending for, with more names at once than it keeps in place,
// and names that come and go so that their places are taken by others.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.hpp"

using namespace orc;

namespace {
struct Caller : Behaviour {};

constexpr std::string_view kNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};

struct CallerWorld {
    World world;
    Caller* caller;
    std::vector<std::string> ran;
    CallerWorld() {
        caller = world.CreateObject("c")->AddComponent<Caller>();
        world.AwakePending();
    }
    void Schedule(std::string_view name, float delay) {
        caller->Invoke(name, delay, [this, name] { ran.emplace_back(name); });
    }
    std::vector<std::string> Invoking() const {
        std::vector<std::string> out;
        for (std::string_view n : kNames) {
            if (caller->IsInvoking(n)) out.emplace_back(n);
        }
        return out;
    }
};
}  // namespace

TEST(BehaviourPendingNames, EveryNameIsTrackedWhenManyArePendingAtOnce) {
    CallerWorld cw;
    for (std::size_t i = 0; i < std::size(kNames); ++i) cw.Schedule(kNames[i], 0.1f * static_cast<float>(i + 1));
    cw.Schedule("J", 0.05f);  // two pending under one name
    EXPECT_EQ(cw.Invoking(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}));

    // A cancel reaches one name whether it is kept in place or past that room.
    cw.caller->CancelInvoke("B");
    cw.caller->CancelInvoke("I");
    EXPECT_EQ(cw.Invoking(), (std::vector<std::string>{"A", "C", "D", "E", "F", "G", "H", "J"}));

    cw.world.RunFor(0.07);  // the earlier of the two J calls; the other keeps J pending
    EXPECT_TRUE(cw.caller->IsInvoking("J"));
    cw.world.RunFor(2.0);
    EXPECT_EQ(cw.ran, (std::vector<std::string>{"J", "A", "C", "D", "E", "F", "G", "H", "J"}));
    EXPECT_FALSE(cw.caller->IsInvoking());
    EXPECT_TRUE(cw.Invoking().empty());
}

// A name whose calls are over leaves its place: the name taking it and the name coming back
// later each read as pending exactly while they are.
TEST(BehaviourPendingNames, ANameThatComesBackAfterItsPlaceWasTakenReadsRight) {
    struct Case {
        const char* what;
        int heldBeforehand;  // names pending all along, filling places ahead of the one that turns over
    };
    const Case cases[] = {{"among names kept in place", 1}, {"past the room kept in place", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CallerWorld cw;
        for (int i = 0; i < c.heldBeforehand; ++i) cw.Schedule(kNames[static_cast<std::size_t>(i + 2)], 60.0f);
        cw.Schedule("A", 0.05f);
        cw.world.RunFor(0.1);
        EXPECT_FALSE(cw.caller->IsInvoking("A"));
        cw.Schedule("B", 0.5f);  // takes the place A had
        EXPECT_FALSE(cw.caller->IsInvoking("A"));
        EXPECT_TRUE(cw.caller->IsInvoking("B"));
        cw.Schedule("A", 0.2f);
        EXPECT_TRUE(cw.caller->IsInvoking("A"));
        cw.caller->CancelInvoke("A");
        EXPECT_FALSE(cw.caller->IsInvoking("A"));
        EXPECT_TRUE(cw.caller->IsInvoking("B"));
        cw.world.RunFor(1.0);
        EXPECT_EQ(cw.ran, (std::vector<std::string>{"A", "B"}));
        EXPECT_FALSE(cw.caller->IsInvoking("B"));
        EXPECT_EQ(static_cast<int>(cw.Invoking().size()), c.heldBeforehand);  // the held ones stay pending
    }
}
