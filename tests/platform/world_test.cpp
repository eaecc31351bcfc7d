#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/engine.hpp"

using namespace orc;

namespace {

// Writes every step it receives into a shared journal.
struct Journal : Behaviour {
    // Must be set before the first creation step, as the methods below use it unchecked.
    std::vector<std::string>* log = nullptr;
    std::string id;
    void Awake() override { log->push_back(id + ".Awake"); }
    void OnEnable() override { log->push_back(id + ".OnEnable"); }
    void Start() override { log->push_back(id + ".Start"); }
    void Update() override {
        log->push_back(id + ".Update");
        // One object in one frame only, so each of the two zero-length waits appears once in the
        // expected order.
        if (id == "a" && world->time.frameCount == 1) {
            Invoke("Timed", 0.0f, [this] { log->push_back("timed"); });
            world->GetTweens().Wait(gameObject, 0.0f).OnComplete([this] { log->push_back("tween"); });
        }
    }
    void LateUpdate() override { log->push_back(id + ".LateUpdate"); }
    void FixedUpdate() override { log->push_back(id + ".Fixed"); }
    void OnDisable() override { log->push_back(id + ".OnDisable"); }
    void OnDestroy() override { log->push_back(id + ".OnDestroy"); }
};

Journal* AddJournal(World& w, const std::string& id, std::vector<std::string>& log, GameObject* parent = nullptr) {
    auto* j = w.CreateObject(id, parent)->AddComponent<Journal>();
    j->log = &log;
    j->id = id;
    return j;
}

}  // namespace

TEST(World, CreationStepsInOrderThenFirstFrameStepsThenFrameOrder) {
    std::vector<std::string> log;  // outlives the world, whose teardown still writes to it
    World w;
    AddJournal(w, "a", log);
    AddJournal(w, "b", log);
    w.AwakePending();
    w.Step();  // 1/60 s: no fixed step is due yet
    // Awake and OnEnable run as a pair for each object, while the Starts wait for the first frame
    // and run together ahead of any Update. Zero-length waits begun in Update end in the same
    // frame, the timer before the tween, and both before LateUpdate.
    std::vector<std::string> expected = {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                                         "a.Update", "b.Update",  "timed",   "tween",      "a.LateUpdate",
                                         "b.LateUpdate"};
    EXPECT_EQ(log, expected);
    log.clear();
    w.Step();  // 2/60 s passes the first 0.02 s fixed step
    // Fixed steps come first in a frame, ahead of Update.
    EXPECT_EQ(log.front(), "a.Fixed");
}

TEST(World, FiftyFixedStepsPerSimulatedSecond) {
    std::vector<std::string> log;  // outlives the world, whose teardown still writes to it
    World w;
    AddJournal(w, "a", log);
    w.RunFor(1.0);
    // 1 s / 0.02 s = 50 fixed steps spread over 60 frames, so some frames have none.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.Fixed"), 50);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.Update"), 60);
}

// A long list of behaviours whose steps switch one another on and off mid-walk, and whose
// list closes up after destroys: each runs where it woke, exactly while it is enabled.
struct Switcher : Behaviour {
    std::vector<int>* ran = nullptr;
    int id = 0;
    Behaviour* offNext = nullptr;  // disabled by this one's Update, before its own turn
    Behaviour* onNext = nullptr;   // enabled by this one's Update
    void Update() override {
        ran->push_back(id);
        if (offNext) offNext->SetEnabled(false);
        if (onNext) onNext->SetEnabled(true);
        offNext = onNext = nullptr;
    }
};

TEST(World, StepsRunInWakeOrderWhileEnabledAcrossSwitchesAndDestroys) {
    std::vector<int> ran;
    World w;
    constexpr int kCount = 150;  // more than fit in two words of step bits
    std::vector<Switcher*> s;
    for (int i = 0; i < kCount; ++i) {
        s.push_back(w.CreateObject("s" + std::to_string(i))->AddComponent<Switcher>());
        s.back()->ran = &ran;
        s.back()->id = i;
    }
    w.Step();
    s[100]->SetEnabled(false);
    ran.clear();
    w.Step();
    std::vector<int> expected;
    for (int i = 0; i < kCount; ++i) {
        if (i != 100) expected.push_back(i);
    }
    EXPECT_EQ(ran, expected);

    // 10 switches off 70 (not yet run this frame) and on 100 (started before it was disabled,
    // so it runs in this walk); 130 switches off 5, which ran already.
    s[10]->offNext = s[70];
    s[10]->onNext = s[100];
    s[130]->offNext = s[5];
    ran.clear();
    w.Step();
    expected.clear();
    for (int i = 0; i < kCount; ++i) {
        if (i != 70) expected.push_back(i);
    }
    EXPECT_EQ(ran, expected);

    // Destroys close the list up; the disabled ones stay off, the rest keep their order.
    for (int i : {0, 1, 63, 64, 65, 128}) w.Destroy(s[static_cast<std::size_t>(i)]->gameObject);
    w.Step();
    ran.clear();
    w.Step();
    expected.clear();
    for (int i = 0; i < kCount; ++i) {
        if (i != 5 && i != 70 && i != 0 && i != 1 && i != 63 && i != 64 && i != 65 && i != 128) expected.push_back(i);
    }
    EXPECT_EQ(ran, expected);
    s[70]->SetEnabled(true);
    s[149]->gameObject->SetActive(false);
    ran.clear();
    w.Step();
    expected.erase(std::remove(expected.begin(), expected.end(), 149), expected.end());
    expected.insert(std::lower_bound(expected.begin(), expected.end(), 70), 70);
    EXPECT_EQ(ran, expected);
}

// A behaviour may leave its own steps out while they would do nothing; another one's step that
// gives them back before its turn in the walk sees it run in that walk.
struct Napper : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string id;
    Napper* wakes = nullptr;  // its steps given back by this one's Update
    void Nap(bool on) { SetStepsIdle(kStepUpdate | kStepLateUpdate, on); }
    void Update() override {
        log->push_back(id + ".Update");
        if (wakes) wakes->Nap(false);
        wakes = nullptr;
    }
    void LateUpdate() override { log->push_back(id + ".LateUpdate"); }
};

TEST(World, StepsLeftOutWhileIdleAndBackInTheSameWalk) {
    std::vector<std::string> log;
    World w;
    Napper* n[3];
    for (int i = 0; i < 3; ++i) {
        n[i] = w.CreateObject("n" + std::to_string(i))->AddComponent<Napper>();
        n[i]->log = &log;
        n[i]->id = std::to_string(i);
    }
    n[2]->Nap(true);  // before it woke: it starts idle
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"0.Update", "1.Update", "0.LateUpdate", "1.LateUpdate"}));
    n[0]->wakes = n[2];
    n[1]->Nap(true);
    log.clear();
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"0.Update", "2.Update", "0.LateUpdate", "2.LateUpdate"}));
    // Idle steps stay out while disabled and enabled again; the flag is the behaviour's own.
    n[1]->SetEnabled(false);
    n[1]->SetEnabled(true);
    log.clear();
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"0.Update", "2.Update", "0.LateUpdate", "2.LateUpdate"}));
}

TEST(World, InactiveObjectsWaitForActivationAndDestroyIsDeferred) {
    std::vector<std::string> log;  // outlives the world, whose teardown still writes to it
    World w;
    GameObject* parent = w.CreateObject("parent");
    parent->SetActive(false);
    AddJournal(w, "c", log, parent);
    // Frames pass without even an Awake, because the object is inactive through its parent.
    w.RunFrames(2);
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    // Activation runs the creation steps inside SetActive, with no frame between; Start still
    // waits for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    w.Step();
    EXPECT_EQ(log[2], "c.Start");
    log.clear();
    GameObject* child = parent->GetChild(0);
    w.Destroy(parent);
    EXPECT_EQ(w.Find("parent/c"), child);  // still there until the end of the frame
    w.Step();
    EXPECT_EQ(w.Find("parent"), nullptr);
    // The child goes with its parent, and OnDestroy is the last step it receives.
    EXPECT_EQ(log.back(), "c.OnDestroy");
}

TEST(World, TransformsComposeThroughParents) {
    World w;
    GameObject* p = w.CreateObject("p");
    p->SetPosition({10, 0, 0});
    p->SetEulerAngles({0, 90, 0});
    GameObject* c = w.CreateObject("c", p);
    c->SetLocalPosition({0, 0, 2});  // two metres along the parent's forward, which is +x
    EXPECT_NEAR(c->Position().x, 12, 1e-5f);
    EXPECT_NEAR(c->Position().z, 0, 1e-5f);
    // Leaving the parent keeps the world position by default, so the local one is rewritten.
    c->SetParent(nullptr);
    EXPECT_NEAR(c->Position().x, 12, 1e-5f);
    c->LookAt({12, 0, 5});
    EXPECT_NEAR(c->Forward().z, 1, 1e-5f);
}

// Moving an object to the front of its siblings keeps the others in their order, below a parent
// and among the roots alike.
TEST(World, FirstSiblingGoesToTheFrontAndTheRestKeepTheirOrder) {
    World w;
    GameObject* p = w.CreateObject("p");
    GameObject* a = w.CreateObject("a", p);
    GameObject* b = w.CreateObject("b", p);
    GameObject* c = w.CreateObject("c", p);
    c->SetAsFirstSibling();
    EXPECT_EQ(p->Children(), (std::vector<GameObject*>{c, a, b}));
    // Repeating the call on an object already in front must not disturb the order.
    c->SetAsFirstSibling();
    EXPECT_EQ(p->Children(), (std::vector<GameObject*>{c, a, b}));
    GameObject* root = w.CreateObject("root");
    root->SetAsFirstSibling();
    EXPECT_EQ(w.Roots().front(), root);
    EXPECT_EQ(w.Roots().back(), p);
}

namespace {
// Adds nothing of its own; the timer tests need some behaviour to call Invoke on.
struct Caller : Behaviour {};
}  // namespace

TEST(Timers, SeveralPendingOfOneNameCancelAndOrder) {
    World w;
    auto* c = w.CreateObject("c")->AddComponent<Caller>();
    w.AwakePending();
    std::vector<std::string> order;
    // A second call under a pending name does not replace the first: both Pings run, each at its
    // own time.
    c->Invoke("Ping", 0.5f, [&] { order.push_back("ping-0.5"); });
    c->Invoke("Pong", 0.5f, [&] { order.push_back("pong-0.5"); });  // same due time: scheduling order
    c->Invoke("Ping", 0.2f, [&] { order.push_back("ping-0.2"); });
    EXPECT_TRUE(c->IsInvoking("Ping"));
    w.RunFor(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"ping-0.2", "ping-0.5", "pong-0.5"}));
    EXPECT_FALSE(c->IsInvoking("Ping"));

    order.clear();
    c->Invoke("Ping", 0.1f, [&] { order.push_back("a"); });
    c->Invoke("Ping", 0.3f, [&] { order.push_back("b"); });
    c->Invoke("Keep", 0.3f, [&] { order.push_back("keep"); });
    c->CancelInvoke("Ping");  // every pending Ping goes, Keep stays
    EXPECT_FALSE(c->IsInvoking("Ping"));
    // Runs past the due times of the cancelled calls, so their silence shows that the cancel
    // worked.
    w.RunFor(1.0);
    EXPECT_EQ(order, (std::vector<std::string>{"keep"}));
}

TEST(Timers, RepeatingCallsDoNotDriftAndTimeScaleZeroStopsThem) {
    World w;
    auto* c = w.CreateObject("c")->AddComponent<Caller>();
    w.AwakePending();
    std::vector<double> at;
    // First after 0.1 s, then every 0.25 s.
    c->InvokeRepeating("Tick", 0.1f, 0.25f, [&] { at.push_back(w.time.time); });
    w.RunFor(1.0);
    ASSERT_EQ(at.size(), 4u);  // 0.1, 0.35, 0.6, 0.85
    // The allowance is one frame for every call, not one frame more per repeat. Counting each
    // interval from the moment the last call actually ran would add up the lateness and break this
    // in a longer run.
    for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 0.1 + 0.25 * i, 1.0 / 60 + 1e-9);
    w.time.timeScale = 0;
    w.RunFor(5.0);
    EXPECT_EQ(at.size(), 4u);
    bool realFired = false;
    c->InvokeRealtime("Wait", 0.5f, [&] { realFired = true; });
    w.RunFor(1.0);
    EXPECT_TRUE(realFired);  // real-time waits run while the game is paused
    w.time.timeScale = 1;
    // Simulated time stood at about 1.0 while paused. The next tick is due at 1.1 and the one
    // after at 1.35, so running to 1.2 gives exactly one more.
    w.RunFor(0.2);
    EXPECT_EQ(at.size(), 5u);
}

// More calls than the room made up front: the ones past it run in due order like the rest, and a
// cancel reaches every one of them.
TEST(Timers, CallsBeyondThePreparedRoomRunInDueOrderAndCancel) {
    World w;
    auto* c = w.CreateObject("c")->AddComponent<Caller>();
    w.AwakePending();
    // The longest delay is n/1000 s, so the one-second runs below reach every call only while n
    // stays under 1000.
    const int n = static_cast<int>(Timers::kPreparedCalls) + 40;
    std::vector<int> ran;
    for (int i = 0; i < n; ++i) {
        // Due in reverse order of scheduling, every 1/1000 s.
        c->Invoke("Step", 0.001f * static_cast<float>(n - i), [&ran, i] { ran.push_back(i); });
    }
    c->Invoke("Dropped", 0.5f, [&ran] { ran.push_back(-1); });
    c->CancelInvoke("Dropped");
    // A cancelled call leaves the count at once, not when its time would have come.
    EXPECT_EQ(w.GetTimers().PendingCount(), n);
    w.RunFor(1.0);
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(n));
    // The call scheduled last has the shortest delay and runs first. About 16 calls fall due
    // within one frame, so they have to be ordered by due time inside the frame as well.
    for (int k = 0; k < n; ++k) EXPECT_EQ(ran[static_cast<std::size_t>(k)], n - 1 - k) << k;
    // Tries a cancel once more after the queue has emptied.
    c->Invoke("Last", 0.1f, [&ran, n] { ran.push_back(n); });
    c->CancelInvoke("Last");
    w.RunFor(1.0);
    EXPECT_EQ(ran.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(w.GetTimers().PendingCount(), 0);
}

TEST(Timers, CallsGoWithTheirDestroyedOwner) {
    World w;
    GameObject* o = w.CreateObject("o");
    auto* c = o->AddComponent<Caller>();
    w.AwakePending();
    bool fired = false;
    c->Invoke("Later", 0.5f, [&] { fired = true; });
    w.Destroy(o);
    // Runs well past the due time. The callback refers to a local variable, so the flag alone
    // shows whether the call outlived its owner.
    w.RunFor(1.0);
    EXPECT_FALSE(fired);
    EXPECT_EQ(w.GetTimers().PendingCount(), 0);
}

TEST(Tweens, KillWithAndWithoutCompletingAndChains) {
    World w;
    GameObject* o = w.CreateObject("o");
    int done = 0;
    TweenHandle a = w.GetTweens().Move(o, {10, 0, 0}, 1.0f).OnComplete([&] { ++done; });
    // Half way in time, the out-quad curve has covered 1 - 0.5 * 0.5 = 0.75 of the way, or x =
    // 7.5.
    w.RunFor(0.5);
    float mid = o->Position().x;
    EXPECT_GT(mid, 5.0f);  // out-quad is past halfway at half time
    EXPECT_LT(mid, 10.0f);
    a.Kill();  // stays where it is, no callback
    w.RunFor(1.0);
    EXPECT_EQ(o->Position().x, mid);
    EXPECT_EQ(done, 0);

    TweenHandle b = w.GetTweens().Move(o, {0, 0, 0}, 1.0f).OnComplete([&] { ++done; });
    TweenHandle c = w.GetTweens().Scale(o, {2, 2, 2}, 0.5f).After(b).OnComplete([&] { ++done; });
    // Long enough for the half-second scale to have finished had it not been waiting for the move.
    w.RunFor(0.5);
    EXPECT_EQ(o->LocalScale().x, 1.0f);  // waits for the move
    b.Complete();                          // jumps to the end, calls back, starts the next step
    EXPECT_EQ(o->Position().x, 0.0f);
    EXPECT_EQ(done, 1);
    // The scale's 0.5 s count from the completion of the move, so 0.6 s is enough to finish it.
    w.RunFor(0.6);
    EXPECT_EQ(o->LocalScale().x, 2.0f);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(c.IsActive());

    TweenHandle d = w.GetTweens().Move(o, {5, 0, 0}, 1.0f);
    TweenHandle e = w.GetTweens().Move(o, {9, 0, 0}, 1.0f).After(d);
    d.Kill(false);  // a chain killed without completing goes whole
    EXPECT_FALSE(e.IsActive());
}

// A tween started by another's completion advances from the next frame on, though storage is
// ready for it further on; more tweens at once than the storage prepared for all run to their end.
TEST(Tweens, ATweenStartedByACompletionWaitsForTheNextFrame) {
    {
        World w;
        Tweens& tweens = w.GetTweens();
        GameObject* o = w.CreateObject("o");
        int applied = 0;
        // Lasts less than a frame, so it completes in the first Step and starts the second tween
        // while the tweens are being advanced.
        tweens.Move(o, {2, 0, 0}, 0.001f).OnComplete([&] { tweens.Value(o, 0, 1, 10, [&](float) { ++applied; }); });
        w.Step();
        EXPECT_EQ(applied, 0) << "the frame that completed the first one";
        w.Step();
        EXPECT_EQ(applied, 1);
    }
    World w;
    // Goes 50 past the prepared slots, so storage has to grow while earlier tweens are active
    // without losing any of them.
    const int many = static_cast<int>(Tweens::kPreparedSlots) + 50;
    int done = 0;
    for (int i = 0; i < many; ++i) w.GetTweens().Move(w.CreateObject("o"), {1, 0, 0}, 0.5f).OnComplete([&] { ++done; });
    w.RunFor(1.0);
    EXPECT_EQ(done, many);
}

TEST(Tweens, RotationTakesTheShortWayAndTimeScaleZeroPauses) {
    World w;
    GameObject* o = w.CreateObject("o");
    o->SetEulerAngles({0, 350, 0});
    // Linear easing makes half the time half the angle: from 350 to 10 the short way is 20
    // degrees, so the middle is at 0. Euler angles wrap there, hence the check accepts values on
    // either side.
    w.GetTweens().Rotate(o, Quat::Euler(0, 10, 0), 1.0f).SetEase(Ease::Linear);
    w.RunFor(0.5);
    float y = o->EulerAngles().y;
    EXPECT_TRUE(y > 355.0f || y < 5.0f) << y;  // through 0, not through 180
    w.time.timeScale = 0;
    w.RunFor(2.0);
    // Two seconds would have finished the tween, had it not been paused half way.
    EXPECT_NEAR(o->EulerAngles().y, y, 1e-3f);
    w.time.timeScale = 1;
    // The remaining half second is still owed after the pause, and this covers it.
    w.RunFor(1.0);
    EXPECT_NEAR(o->EulerAngles().y, 10.0f, 1e-3f);
}

namespace {
struct Eater : Behaviour {
    std::vector<std::pair<std::string, double>> events;
    void Awake() override {
        // Handlers are registered by the function name used in the clip's events, and record
        // simulated time so that tests can subtract their own start.
        OnAnimationEvent("Bite", [this] { events.emplace_back("Bite", world->time.time); });
        OnAnimationEvent("Done", [this] { events.emplace_back("Done", world->time.time); });
    }
};
// Eat is started by a trigger and runs at the speed held in EatSpeed, with its second event
// exactly at its end. Sit plays while Sitting is true, and Idle is what remains otherwise.
constexpr const char* kClips = R"({"controllers": {"Customer": {"default": "Idle", "clips": [
  {"name": "Idle", "length": 1, "loop": true},
  {"name": "Eat", "length": 4, "trigger": "Eat", "speedParam": "EatSpeed",
   "events": [{"time": 1, "function": "Bite"}, {"time": 4, "function": "Done"}]},
  {"name": "Sit", "length": 1, "loop": true, "whenBool": {"param": "Sitting", "value": true}}
]}}})";
}  // namespace

TEST(Animator, TriggerStartsClipAndEventsFireAtSimulatedTimesScaledBySpeed) {
    AnimationLibrary lib;
    // LoadJson returns the error text, which is empty on success.
    ASSERT_EQ(lib.LoadJson(kClips, "inline"), "");
    // Expected times are clip seconds divided by speed: at speed 2 the events at 1 and 4 come
    // after 0.5 and 2 simulated seconds.
    struct Case { float speed; double bite; double done; };
    for (const Case& c : {Case{1.0f, 1.0, 4.0}, Case{2.0f, 0.5, 2.0}}) {
        World w;
        GameObject* o = w.CreateObject("customer");
        auto* eater = o->AddComponent<Eater>();
        auto* anim = o->AddComponent<Animator>();
        anim->controller = lib.Find("Customer");
        w.AwakePending();
        w.Step();
        double t0 = w.time.time;
        anim->SetFloat("EatSpeed", c.speed);
        anim->SetTrigger("Eat");
        w.RunFor(5.0);
        // Exactly two: the event at the very end of the clip is neither lost when the clip changes
        // nor fired twice.
        ASSERT_EQ(eater->events.size(), 2u) << c.speed;
        EXPECT_NEAR(eater->events[0].second - t0, c.bite, 1.0 / 60 + 1e-6) << c.speed;
        EXPECT_NEAR(eater->events[1].second - t0, c.done, 1.0 / 60 + 1e-6) << c.speed;
        EXPECT_EQ(anim->CurrentClip()->name, "Idle");  // back to the default clip
        // Starting the clip used the trigger up, otherwise Eat would begin again from Idle.
        EXPECT_FALSE(anim->GetTrigger("Eat"));
        anim->SetBool("Sitting", true);
        w.Step();
        EXPECT_EQ(anim->CurrentClip()->name, "Sit");
        anim->SetBool("Sitting", false);
        w.Step();
        EXPECT_EQ(anim->CurrentClip()->name, "Idle");
    }
}

// The speed parameter is read as it is each frame: not set yet (the clip waits at speed 0), set
// after other parameters were made, changed halfway.
// Many animators on one beat: each frame's beats come in registration order, from those active
// and enabled when the walk reaches them, whatever was destroyed or switched before.
TEST(Animator, AnimatorsTickInRegistrationOrderWhileActiveAndEnabled) {
    AnimationLibrary lib;
    ASSERT_EQ(lib.LoadJson(R"({"controllers": {"Beat": {"default": "Beat", "clips": [
      {"name": "Beat", "length": 0.5, "loop": true, "events": [{"time": 0.25, "function": "Beat"}]}]}}})",
                           "inline"),
              "");
    struct Beater : Behaviour {
        std::vector<int>* beats = nullptr;
        int id = 0;
        GameObject* offOnBeat = nullptr;  // deactivated by this one's beat
        void Awake() override {
            OnAnimationEvent("Beat", [this] {
                beats->push_back(id);
                if (offOnBeat) offOnBeat->SetActive(false);
                offOnBeat = nullptr;
            });
        }
    };
    std::vector<int> beats;
    World w;
    constexpr int kCount = 70;  // more than one word of bits
    std::vector<Beater*> b;
    std::vector<Animator*> a;
    for (int i = 0; i < kCount; ++i) {
        GameObject* o = w.CreateObject("b" + std::to_string(i));
        b.push_back(o->AddComponent<Beater>());
        b.back()->beats = &beats;
        b.back()->id = i;
        a.push_back(o->AddComponent<Animator>());
        a.back()->controller = lib.Find("Beat");
    }
    // Ticks one beat's worth of frames and returns the beats heard, in order.
    auto beat = [&] {
        beats.clear();
        w.RunFor(0.5);
        return beats;
    };
    auto all = [&](std::initializer_list<int> without) {
        std::vector<int> ids;
        for (int i = 0; i < kCount; ++i) {
            if (std::find(without.begin(), without.end(), i) == without.end()) ids.push_back(i);
        }
        return ids;
    };
    EXPECT_EQ(beat(), all({}));

    a[3]->SetEnabled(false);
    b[10]->offOnBeat = b[50]->gameObject;  // later in the walk: not heard this time
    b[60]->offOnBeat = b[20]->gameObject;  // heard already
    EXPECT_EQ(beat(), all({3, 50}));

    w.Destroy(b[0]->gameObject);
    w.Destroy(b[64]->gameObject);
    w.Step();
    EXPECT_EQ(beat(), all({0, 3, 20, 50, 64}));

    // Switched back on after the list closed up: heard again (in their own frames, as their
    // clips stood still meanwhile).
    a[3]->SetEnabled(true);
    b[50]->gameObject->SetActive(true);
    a[69]->SetEnabled(false);
    std::vector<int> heard = beat();
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, all({0, 20, 64, 69}));
}

// The speed parameter is read as it is each frame: not set yet (the clip waits at speed 0), set
// after other parameters were made, changed halfway.
TEST(Animator, ClipSpeedFollowsItsParameterFromWhenItIsFirstSet) {
    AnimationLibrary lib;
    ASSERT_EQ(lib.LoadJson(kClips, "inline"), "");
    World w;
    GameObject* o = w.CreateObject("customer");
    auto* eater = o->AddComponent<Eater>();
    auto* anim = o->AddComponent<Animator>();
    anim->controller = lib.Find("Customer");
    w.AwakePending();
    anim->SetTrigger("Eat");
    // The trigger starts the clip, but with EatSpeed unset it stays at its first instant, short of
    // the event at 1 s.
    w.RunFor(2.0);
    EXPECT_EQ(anim->CurrentClip()->name, "Eat");
    EXPECT_EQ(anim->ClipTime(), 0.0f);
    EXPECT_TRUE(eater->events.empty());
    // Two other parameters come into being before EatSpeed does, while the clip is already
    // playing.
    anim->SetFloat("MoveVal", 3.0f);
    anim->SetBool("Holding", true);
    anim->SetFloat("EatSpeed", 2.0f);
    const double t0 = w.time.time;
    w.RunFor(1.0);  // 2 of the clip's 4 seconds
    ASSERT_EQ(eater->events.size(), 1u);
    EXPECT_NEAR(eater->events[0].second - t0, 0.5, 1.0 / 60 + 1e-6);
    anim->SetFloat("EatSpeed", 0.5f);
    // 2 + 3 * 0.5 = 3.5 clip seconds, short of the final event at 4.
    w.RunFor(3.0);  // 1.5 more seconds of the clip: not at its end yet
    EXPECT_EQ(eater->events.size(), 1u);
    w.RunFor(1.1);
    ASSERT_EQ(eater->events.size(), 2u);
    // 1 s at speed 2 covers 2 clip seconds, and the other 2 take 4 s at speed 0.5, so the end
    // comes 5 s after t0.
    EXPECT_NEAR(eater->events[1].second - t0, 5.0, 1.0 / 60 + 1e-6);
}

namespace {
struct Tally : Behaviour {
    std::map<std::string, int> seen;
    void Awake() override {
        for (const char* name : {"Lift", "Tip", "Pour", "Back"}) OnAnimationEvent(name, [this, name] { ++seen[name]; });
    }
};
constexpr const char* kLoopingClips = R"({"controllers": {"Pourer": {"default": "Rest", "clips": [
  {"name": "Rest", "length": 1, "loop": true},
  {"name": "Pour", "length": 1, "loop": true, "trigger": "Go",
   "events": [{"time": 0, "function": "Lift"}, {"time": 0.25, "function": "Tip"},
              {"time": 0.25, "function": "Pour"}, {"time": 1, "function": "Back"}]}
]}}})";
}  // namespace

// Every event of a looping clip fires once a loop, two at one time both, the one at its start on
// each start and wrap; a trigger that restarts the clip part way fires its early events again, and
// a frame that passes no event fires none.
TEST(Animator, EachLoopFiresEveryEventOnceAndARestartFiresTheEarlyOnesAgain) {
    AnimationLibrary lib;
    ASSERT_EQ(lib.LoadJson(kLoopingClips, "inline"), "");
    World w;
    GameObject* o = w.CreateObject("pourer");
    auto* tally = o->AddComponent<Tally>();
    auto* anim = o->AddComponent<Animator>();
    anim->controller = lib.Find("Pourer");
    w.AwakePending();
    anim->SetTrigger("Go");
    w.Step();  // starts the clip
    const auto frames = [&](double seconds) { return static_cast<int>(seconds * w.Options().framesPerSecond + 0.5); };
    w.RunFrames(frames(3.5));  // three whole loops and half of the fourth
    EXPECT_EQ(tally->seen["Lift"], 4);
    EXPECT_EQ(tally->seen["Tip"], 4);
    EXPECT_EQ(tally->seen["Pour"], 4);
    EXPECT_EQ(tally->seen["Back"], 3);
    w.RunFrames(frames(0.2));  // short of the end: nothing due
    EXPECT_EQ(tally->seen["Back"], 3);
    EXPECT_EQ(tally->seen["Lift"], 4);
    anim->SetTrigger("Go");
    w.RunFrames(frames(0.5));
    EXPECT_EQ(anim->CurrentClip()->name, "Pour");
    EXPECT_EQ(tally->seen["Lift"], 5) << "the restart starts the clip over";
    EXPECT_EQ(tally->seen["Tip"], 5);
    EXPECT_EQ(tally->seen["Pour"], 5);
    EXPECT_EQ(tally->seen["Back"], 3) << "the restart came before the end";
}

TEST(Animator, DampedFloatMovesTowardTarget) {
    World w;
    auto* anim = w.CreateObject("o")->AddComponent<Animator>();
    w.AwakePending();
    // The last two arguments are the damping time and the time step, so one call covers only part
    // of the way.
    anim->SetFloat("MoveVal", 1.0f, 0.1f, 1.0f / 60);
    float first = anim->GetFloat("MoveVal");
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.5f);
    // 120 calls of 1/60 s make 2 s, twenty times the damping time, by which the value has all but
    // settled.
    for (int i = 0; i < 120; ++i) anim->SetFloat("MoveVal", 1.0f, 0.1f, 1.0f / 60);
    EXPECT_NEAR(anim->GetFloat("MoveVal"), 1.0f, 1e-3f);
}

TEST(Animator, ContentErrorsNameThePath) {
    AnimationLibrary lib;
    // A clip of length 0 is refused, and the message carries both the file name passed in and the
    // path of the clip inside the JSON.
    std::string err = lib.LoadJson(R"({"controllers": {"C": {"clips": [{"name": "X", "length": 0}]}}})", "anims.json");
    EXPECT_NE(err.find("anims.json"), std::string::npos);
    EXPECT_NE(err.find("/controllers/C/clips/0"), std::string::npos);
}

TEST(Widgets, ButtonPressHonoursCanvasGroupsAndHandlerRemoval) {
    World w;
    GameObject* panel = w.CreateObject("panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* button = w.CreateObject("button", panel)->AddComponent<Button>();
    w.AwakePending();
    int presses = 0;
    button->AddListener([&] { ++presses; });
    button->AddListener([&] {
        // Changes the list while it is being run: listeners removed here no longer run in this
        // press, and the one added waits for the next.
        button->RemoveAllListeners();
        button->AddListener([&] { presses += 100; });
    });
    button->AddListener([&] { presses += 10; });  // removed by the one before: not run
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(button->ListenerCount(), 1);
    // The group sits on the parent, and still blocks the button below it; Press reports this by
    // returning false.
    group->interactable = false;
    EXPECT_FALSE(button->Press());
    group->interactable = true;
    EXPECT_TRUE(button->Press());
    // The second press runs only the replacement listener: 1 + 100.
    EXPECT_EQ(presses, 101);
}

TEST(Camera, WorldToViewportAndVisibilityNotices) {
    World w;
    GameObject* camObj = w.CreateObject("cam");
    auto* cam = camObj->AddComponent<Camera>();
    w.mainCamera = cam;
    struct Seen : Behaviour {
        int visible = 0, invisible = 0;
        void OnBecameVisible() override { ++visible; }
        void OnBecameInvisible() override { ++invisible; }
    };
    GameObject* target = w.CreateObject("target");
    target->SetPosition({0, 0, 10});
    auto* seen = target->AddComponent<Seen>();
    target->AddComponent<VisibilityProbe>();
    w.AwakePending();
    Vec3 v = cam->WorldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    EXPECT_NEAR(v.z, 10.0f, 1e-5f);
    // The middle of the view, 0.5 of a picture 1080 pixels wide.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 540.0f, 1e-2f);
    w.Step();
    // The probe sends its notice during Step to the behaviour on the same object.
    EXPECT_EQ(seen->visible, 1);
    target->SetPosition({0, 0, -10});  // behind the camera
    w.Step();
    EXPECT_EQ(seen->invisible, 1);
}

// Notices come in probe order within the frame, and a notice that turns the camera away is seen
// by the probes after it in that same frame.
TEST(Camera, NoticeThatMovesTheCameraIsSeenByLaterProbes) {
    World w;
    GameObject* camObj = w.CreateObject("cam");
    w.mainCamera = camObj->AddComponent<Camera>();
    std::vector<std::string> log;
    struct Seen : Behaviour {
        std::vector<std::string>* log = nullptr;
        GameObject* turnAway = nullptr;  // the camera, turned round on the first sighting
        void OnBecameVisible() override {
            log->push_back(gameObject->name + " visible");
            // Turning half round about the vertical swaps what lies ahead and what lies behind
            // while the probes are still being gone through.
            if (turnAway) turnAway->SetEulerAngles({0, 180, 0});
        }
        void OnBecameInvisible() override { log->push_back(gameObject->name + " invisible"); }
    };
    const auto addTarget = [&](const char* name, Vec3 at) {
        GameObject* o = w.CreateObject(name);
        o->SetPosition(at);
        auto* seen = o->AddComponent<Seen>();
        seen->log = &log;
        o->AddComponent<VisibilityProbe>();
        return seen;
    };
    addTarget("ahead", {0, 0, 10})->turnAway = camObj;
    addTarget("also ahead", {1, 0, 12});
    addTarget("behind", {0, 0, -10});
    w.AwakePending();
    w.Step();
    // The first probe is told before the camera turns. The second is then behind the camera and,
    // never having been visible, gets no notice at all, while the third has come into view.
    EXPECT_EQ(log, (std::vector<std::string>{"ahead visible", "behind visible"}));
    log.clear();
    w.Step();  // still turned away: "ahead" goes out of view, "behind" stays in
    EXPECT_EQ(log, (std::vector<std::string>{"ahead invisible"}));
}

TEST(Random, SeededRangesStayInBounds) {
    // Equal seeds give equal sequences, so b serves as the expected value for a.
    Random a(42), b(42);
    bool sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int x = a.Range(1, 3);
        EXPECT_EQ(x, b.Range(1, 3));
        // For integers the upper bound is left out: Range(1, 3) gives 1 or 2.
        EXPECT_TRUE(x == 1 || x == 2);
        float f = a.Range(0.0f, 1.0f);
        // The result is dropped, but the draw has to be made to keep both generators in step for
        // the next integer.
        b.Range(0.0f, 1.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
        sawMax |= x == 2;
    }
    EXPECT_TRUE(sawMax);
    // An empty integer range gives its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}
