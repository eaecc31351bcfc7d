// The request, cancel and delivery rules every path finder shares, and the seeker on top of
// them, with the straight-line finder.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/nav/straight_path_finder.hpp"
#include "platform/seeker.hpp"

using namespace orc;

namespace {

// One delivered result, copied in full: the points and the error text are owned here, so a test
// can still read them after later frames have produced other answers.
struct Answer {
    std::string who;
    PathStatus status;
    std::vector<Vec3> points;
    std::string error;
};

// Collects answers in the order the callbacks run, so comparing Who() with a list checks both who
// was answered and in which order. Each callback holds this journal's address, so the journal must
// stay in place while a request can still be answered.
struct Journal {
    std::vector<Answer> answers;
    PathFinder::Callback Record(std::string who) {
        return [this, who = std::move(who)](const PathResult& r) {
            answers.push_back({who, r.status, {r.waypoints.begin(), r.waypoints.end()}, std::string(r.error)});
        };
    }
    std::vector<std::string> Who() const {
        std::vector<std::string> out;
        for (const Answer& a : answers) out.push_back(a.who);
        return out;
    }
};

// A world with a straight-line finder installed. The world owns the finder and the raw pointer
// only observes it, so it holds as long as the world keeps that finder.
struct StraightWorld {
    World world;
    PathFinder* finder;
    explicit StraightWorld(PathFinderOptions options = {}) {
        world.SetPathFinder(std::make_unique<StraightPathFinder>(options));
        finder = world.GetPathFinder();
    }
    // AwakePending runs here so that the test can call the seeker at once, before the first Step.
    Seeker* AddSeeker(const std::string& name) {
        auto* s = world.CreateObject(name)->AddComponent<Seeker>();
        world.AwakePending();
        return s;
    }
};

// Asks for a path from its Update on one chosen frame, as game code does.
struct RequestOnFrame : Behaviour {
    Journal* journal = nullptr;
    std::int64_t frame = 1;
    bool answeredInsideRequest = false;
    void Update() override {
        // The exact match makes the two requests go out once, however many frames the test steps.
        if (world->time.frameCount != frame) return;
        world->GetPathFinder()->RequestPath({0, 0, 0}, {1, 0, 2}, journal->Record("a"));
        world->GetPathFinder()->RequestPath({1, 0, 2}, {3, 0, 2}, journal->Record("b"));
        // Read after both calls, so it turns true if either request called back before returning.
        // The journal alone, looked at after the step, could not tell that from an answer given
        // later in the same frame.
        answeredInsideRequest = !journal->answers.empty();
    }
};

}  // namespace

TEST(NavPathFinder, AnswersComeOnTheNextFrameInRequestOrder) {
    StraightWorld sw;
    Journal j;
    auto* r = sw.world.CreateObject("asker")->AddComponent<RequestOnFrame>();
    r->journal = &j;
    sw.world.AwakePending();
    sw.world.Step();  // frame 1: both requests, answered by none of its steps
    EXPECT_FALSE(r->answeredInsideRequest);
    EXPECT_TRUE(j.answers.empty());
    EXPECT_EQ(sw.finder->PendingCount(), 2);
    sw.world.Step();
    // Stops the test on a mismatch, because the lines below index answers[0] and answers[1].
    ASSERT_EQ(j.Who(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(j.answers[0].status, PathStatus::Complete);
    EXPECT_EQ(j.answers[0].points, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 2}}));
    EXPECT_EQ(j.answers[1].points, (std::vector<Vec3>{{1, 0, 2}, {3, 0, 2}}));
    EXPECT_EQ(sw.finder->PendingCount(), 0);
}

TEST(NavPathFinder, CancelledRequestsNeverCallBackAndStaleIdsMatchNothing) {
    StraightWorld sw;
    Journal j;
    PathRequestId a = sw.finder->RequestPath({}, {1, 0, 0}, j.Record("a"));
    PathRequestId b = sw.finder->RequestPath({}, {2, 0, 0}, j.Record("b"));
    PathRequestId c = sw.finder->RequestPath({}, {3, 0, 0}, j.Record("c"));
    EXPECT_TRUE(sw.finder->Cancel(b));
    // A second cancel finds nothing, so the return value tells whether this call was the one that
    // withdrew the request.
    EXPECT_FALSE(sw.finder->Cancel(b));
    EXPECT_FALSE(sw.finder->IsPending(b));
    // The freed slot is reused; the old id must not reach the new request.
    PathRequestId d = sw.finder->RequestPath({}, {4, 0, 0}, j.Record("d"));
    // Makes sure the slot really is shared; otherwise the stale cancel that follows would fail for
    // the trivial reason that the slot is empty. The id must therefore hold more than the slot to
    // tell b from d.
    EXPECT_EQ(d.slot, b.slot);
    EXPECT_FALSE(sw.finder->Cancel(b));
    EXPECT_TRUE(sw.finder->IsPending(d));
    sw.world.Step();
    // The request d sits in the slot b had before c was made, yet it is answered after c: delivery
    // follows the order of the requests, not of the slots.
    EXPECT_EQ(j.Who(), (std::vector<std::string>{"a", "c", "d"}));
    for (PathRequestId id : {a, c, d}) EXPECT_FALSE(sw.finder->Cancel(id)) << "answered already";
}

TEST(NavPathFinder, RequestsMadeByACallbackWaitForTheNextFrame) {
    StraightWorld sw;
    std::vector<std::int64_t> answeredAt;
    int steps = 0;
    // Each answer asks again until there are three. The request made before step 1 is answered in
    // step 1, its follow-up in step 2 and the last in step 3. A finder that also served new
    // requests during the same delivery would record 1, 1, 1.
    std::function<void(const PathResult&)> onAnswer = [&](const PathResult&) {
        answeredAt.push_back(steps);
        if (answeredAt.size() < 3) sw.finder->RequestPath({}, {1, 0, 0}, [&](const PathResult& r) { onAnswer(r); });
    };
    sw.finder->RequestPath({}, {1, 0, 0}, [&](const PathResult& r) { onAnswer(r); });
    // The loop uses the outer variable because the callback reads it to note the current step.
    // Steps 4 and 5 show that nothing more arrives once the chain has ended.
    for (steps = 1; steps <= 5; ++steps) sw.world.Step();
    EXPECT_EQ(answeredAt, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(NavPathFinder, MoreRequestsThanSlotsAreAllAnsweredInOrder) {
    LogCapture log;
    // Requests 0 and 1 fill both slots, so request 2 is the first that needs the pool to grow.
    // Cancelling it below shows that an id handed out at that moment still finds its request after
    // all six are in.
    StraightWorld sw(PathFinderOptions{.maxWaypoints = 8, .requestSlots = 2});
    Journal j;
    std::vector<PathRequestId> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(sw.finder->RequestPath({}, {1, 0, 0}, j.Record(std::to_string(i))));
    sw.finder->Cancel(ids[2]);
    sw.world.Step();
    EXPECT_EQ(j.Who(), (std::vector<std::string>{"0", "1", "3", "4", "5"}));
    // Four requests go beyond the initial slots, but exactly one matching message is expected, not
    // one for each.
    EXPECT_EQ(log.Count("request pool grows", true), 1);
}

TEST(NavPathFinder, APointThatIsNotANumberFailsWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vec3 from, to;
    } cases[] = {{{nan, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, inf, 0}}};
    for (const Case& c : cases) {
        StraightWorld sw;
        Journal j;
        sw.finder->RequestPath(c.from, c.to, j.Record("x"));
        sw.world.Step();
        ASSERT_EQ(j.answers.size(), 1u);
        EXPECT_EQ(j.answers[0].status, PathStatus::Failed);
        EXPECT_TRUE(j.answers[0].points.empty());
        EXPECT_NE(j.answers[0].error.find("not a number"), std::string::npos);
    }
}

TEST(NavSeeker, ANewRequestReplacesThePendingOneAndTheLastPathStays) {
    StraightWorld sw;
    Journal j;
    Seeker* s = sw.AddSeeker("walker");
    s->StartPath({0, 0, 0}, {5, 0, 0}, j.Record("old"));
    // The second call withdraws the first request from the finder, which leaves one pending
    // instead of two, and "old" is never called.
    s->StartPath({0, 0, 0}, {0, 0, 5}, j.Record("new"));
    EXPECT_FALSE(s->IsDone());
    EXPECT_EQ(sw.finder->PendingCount(), 1);
    sw.world.Step();
    EXPECT_EQ(j.Who(), (std::vector<std::string>{"new"}));
    EXPECT_TRUE(s->IsDone());
    EXPECT_EQ(std::vector<Vec3>(s->Waypoints().begin(), s->Waypoints().end()), (std::vector<Vec3>{{0, 0, 0}, {0, 0, 5}}));

    // Another agent's answer lands in the finder's buffer, not in this seeker's path; a failed
    // answer leaves the path the agent is walking.
    Seeker* other = sw.AddSeeker("other");
    other->StartPath({9, 0, 9}, {8, 0, 8}, j.Record("other"));
    // Asked after the other agent's request, so its answer comes last and answers.back() is the
    // failed one. The seeker still holds the path to (0, 0, 5) from the first step.
    s->StartPath({std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 0, 1}, j.Record("failed"));
    sw.world.Step();
    EXPECT_EQ(j.answers.back().status, PathStatus::Failed);
    EXPECT_EQ(std::vector<Vec3>(s->Waypoints().begin(), s->Waypoints().end()), (std::vector<Vec3>{{0, 0, 0}, {0, 0, 5}}));
}

TEST(NavSeeker, AnAgentThatGoesAwayGetsNoAnswer) {
    enum class Away { Destroyed, Deactivated, Disabled, Cancelled };
    for (Away how : {Away::Destroyed, Away::Deactivated, Away::Disabled, Away::Cancelled}) {
        StraightWorld sw;
        Journal j;
        Seeker* s = sw.AddSeeker("walker");
        s->StartPath({}, {1, 0, 0}, j.Record("walker"));
        // All four ways must withdraw the request itself: PendingCount has to reach 0, and silence
        // alone would not show that. After Destroy the seeker may be gone, so the checks below
        // touch just the journal and the finder.
        switch (how) {
            case Away::Destroyed: sw.world.Destroy(s->gameObject); break;
            case Away::Deactivated: s->gameObject->SetActive(false); break;
            case Away::Disabled: s->SetEnabled(false); break;
            case Away::Cancelled: s->CancelPath(); break;
        }
        sw.world.RunFrames(3);
        EXPECT_TRUE(j.answers.empty()) << static_cast<int>(how);
        EXPECT_EQ(sw.finder->PendingCount(), 0) << static_cast<int>(how);
    }
}

TEST(NavSeeker, ACallbackMayStartTheNextPath) {
    StraightWorld sw;
    Seeker* s = sw.AddSeeker("walker");
    std::vector<Vec3> targets;
    // Starts the next path from inside the delivery of the last one, so the seeker must accept a
    // new request while its callback is running. Each leg begins where the previous one ended and
    // goes 1 m further: x = 1, 2, 3, then it stops. Five frames leave room for a fourth answer to
    // show up.
    std::function<void(const PathResult&)> next = [&](const PathResult& r) {
        targets.push_back(r.waypoints.back());
        if (targets.size() < 3) s->StartPath(r.waypoints.back(), r.waypoints.back() + Vec3{1, 0, 0}, [&](const PathResult& p) { next(p); });
    };
    s->StartPath({}, {1, 0, 0}, [&](const PathResult& p) { next(p); });
    sw.world.RunFrames(5);
    EXPECT_EQ(targets, (std::vector<Vec3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
}

TEST(NavSeeker, WithoutAPathFinderTheRequestIsLoggedAsAnError) {
    LogCapture log;
    World w;
    auto* s = w.CreateObject("walker")->AddComponent<Seeker>();
    w.AwakePending();
    bool called = false;
    // With no finder there is no later delivery either: the callback is dropped, not called with a
    // failure, and the log is the one sign of the lost request.
    s->StartPath({}, {1, 0, 0}, [&](const PathResult&) { called = true; });
    w.RunFrames(2);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("Seeker on 'walker': the world has no path finder"));
}

// An agent has room for the longest path its finder gives before it asks for one, whether the
// finder was there when the agent was built or came later in the scene (then from the first
// frame): walking allocates nothing for the paths it adopts.
TEST(NavSeeker, AnAgentHasRoomForTheLongestPathBeforeItsFirstAsk) {
    for (const bool finderFirst : {true, false}) {
        SCOPED_TRACE(finderFirst ? "finder before the agent" : "agent before the finder");
        World w;
        const PathFinderOptions options{.maxWaypoints = 8};
        if (finderFirst) w.SetPathFinder(std::make_unique<StraightPathFinder>(options));
        auto* s = w.CreateObject("walker")->AddComponent<Seeker>();
        w.AwakePending();
        // Here the agent is already awake when the finder arrives, so it has to make its room
        // during the Step below.
        if (!finderFirst) w.SetPathFinder(std::make_unique<StraightPathFinder>(options));
        w.Step();  // the first frame
        // An empty path with a non-null data pointer means that storage is already reserved.
        // Finding the same address after the first answer shows that the path was stored without a
        // new allocation.
        const Vec3* room = s->Waypoints().data();
        ASSERT_NE(room, nullptr);
        EXPECT_TRUE(s->Waypoints().empty());
        Journal j;
        s->StartPath({0, 0, 0}, {4, 0, 0}, j.Record("first"));
        w.Step();
        ASSERT_EQ(j.answers.size(), 1u);
        EXPECT_EQ(s->Waypoints().back(), (Vec3{4, 0, 0}));
        EXPECT_EQ(s->Waypoints().data(), room);
    }
}
