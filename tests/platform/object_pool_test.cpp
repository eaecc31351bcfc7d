// Pooled copies of templates: taken, handed back at the end of the frame, and taken again as the
// template made them, without making or destroying objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"

using namespace orc;

namespace {

// Counts the steps a pooled copy receives.
struct Counter : Behaviour {
    // The counts live in the component and are not reset when the object is reused, so they add up
    // over all the uses of one copy.
    int awakes = 0, starts = 0, enables = 0, disables = 0, destroys = 0, timed = 0;
    // The component's own count goes away with it, so destructions are also added up outside the
    // object.
    int* destroyedTotal = nullptr;
    void Awake() override { ++awakes; }
    void Start() override { ++starts; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void OnDestroy() override {
        ++destroys;
        if (destroyedTotal) ++*destroyedTotal;
    }
};

constexpr Vec3 kTemplatePos{1, 2, 3};
constexpr Vec3 kTemplateScale{0.5f, 0.5f, 0.5f};

// A world with one template, "Cup", and two parents to take copies under. The world is declared
// first because the holders are created in it while the members are initialised. The factory
// captures this, so a PoolWorld must stay where it was made.
struct PoolWorld {
    World w;
    int built = 0;      // copies the template factory made
    int destroyed = 0;  // copies destroyed
    GameObject* holderA = w.CreateObject("HolderA");
    GameObject* holderB = w.CreateObject("HolderB");

    PoolWorld() { Register(); }
    // Kept apart from the constructor so that a test can register the same name a second time.
    void Register() {
        w.RegisterTemplate("Cup", [this](World& world, GameObject* parent) {
            // Runs only when a copy is really made, so this count tells a new copy from a reused
            // one.
            ++built;
            GameObject* o = world.CreateObject("Cup", parent);
            o->tag = "Item";
            o->SetLocalPosition(kTemplatePos);
            o->SetLocalScale(kTemplateScale);
            o->AddComponent<Counter>()->destroyedTotal = &destroyed;
            world.CreateObject("Handle", o);
            return o;
        });
    }
    static Counter& C(GameObject* o) { return *o->GetComponent<Counter>(); }
};

}  // namespace

TEST(WorldPool, AReturnedCopyStaysUntilTheFrameEndsAndComesBackAsTheTemplateMadeIt) {
    PoolWorld p;
    GameObject* cup = p.w.TakeFromPool("Cup", p.holderA);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->Parent(), p.holderA);
    EXPECT_EQ(PoolWorld::C(cup).awakes, 1);
    p.w.Step();
    EXPECT_EQ(PoolWorld::C(cup).starts, 1);

    // Its user changes it, then hands it back.
    cup->name = "Used cup";
    cup->tag = "Respawn";
    cup->SetLocalPosition({9, 9, 9});
    cup->SetLocalRotation(Quat::Euler(0, 90, 0));
    cup->SetLocalScale(Vec3::Zero());
    // The return only marks the cup. It stays active under its holder until the step below ends
    // the frame, which is why the pool still counts 0 idle copies.
    p.w.ReturnToPool(cup);
    p.w.ReturnToPool(cup);  // a second return changes nothing
    EXPECT_TRUE(cup->ActiveInHierarchy()) << "nothing changes before the frame ends";
    EXPECT_EQ(cup->Parent(), p.holderA);
    EXPECT_EQ(p.w.IdleInPool("Cup"), 0);
    p.w.Step();
    EXPECT_FALSE(cup->ActiveInHierarchy());
    EXPECT_FALSE(cup->Destroyed());
    EXPECT_EQ(p.holderA->ChildCount(), 0);
    EXPECT_EQ(PoolWorld::C(cup).disables, 1);
    EXPECT_EQ(p.w.IdleInPool("Cup"), 1);
    // The cup last carried this tag, but while it waits in the pool a lookup must not find it.
    EXPECT_EQ(p.w.FindWithTag("Respawn"), nullptr);

    // Counted while the cup is idle, so an equal count after the take shows that no object was
    // made, not even a second handle.
    const int objects = p.w.ObjectCount();
    GameObject* again = p.w.TakeFromPool("Cup", p.holderB);
    EXPECT_EQ(again, cup);
    EXPECT_EQ(p.w.ObjectCount(), objects);
    EXPECT_EQ(p.built, 1);
    EXPECT_EQ(again->Parent(), p.holderB);
    EXPECT_TRUE(again->ActiveInHierarchy());
    EXPECT_EQ(again->name, "Cup");
    EXPECT_EQ(again->tag, "Item");
    EXPECT_EQ(again->LocalPosition(), kTemplatePos);
    EXPECT_EQ(again->LocalRotation(), Quat::Identity());
    EXPECT_EQ(again->LocalScale(), kTemplateScale);
    EXPECT_EQ(again->ChildCount(), 1);
    EXPECT_EQ(p.w.IdleInPool("Cup"), 0);
    const Counter& c = PoolWorld::C(again);
    EXPECT_EQ(c.awakes, 1) << "made once";
    // One enable for each take, whereas Awake ran for the first take only. The step below shows
    // that Start is not repeated either.
    EXPECT_EQ(c.enables, 2);
    p.w.Step();
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.destroys, 0);
}

TEST(WorldPool, TweensAndTimedCallsOfAReturnedCopyEndWithItsUse) {
    PoolWorld p;
    GameObject* cup = p.w.TakeFromPool("Cup", p.holderA);
    Counter& c = PoolWorld::C(cup);
    c.Invoke("Later", 0.5f, [&c] { ++c.timed; });
    // The tween runs on the handle and not on the cup, so ending it means clearing the children of
    // a returned copy too.
    p.w.GetTweens().Move(cup->GetChild(0), Vec3{0, 5, 0}, 1.0f);
    p.w.ReturnToPool(cup);
    p.w.Step();
    EXPECT_FALSE(c.IsInvoking());
    EXPECT_FALSE(p.w.GetTweens().IsTweening(cup->GetChild(0)));
    // Runs well past the call's delay of half a second, to show that it was dropped and not merely
    // put off.
    p.w.RunFor(1.0);
    EXPECT_EQ(c.timed, 0);
}

TEST(WorldPool, ManyCopiesAtOnceAreMadeOnceAndServeEveryLaterRound) {
    PoolWorld p;
    for (int round = 0; round < 4; ++round) {
        std::vector<GameObject*> out;
        for (int i = 0; i < 5; ++i) out.push_back(p.w.TakeFromPool("Cup", i % 2 ? p.holderA : p.holderB));
        for (GameObject* o : out) p.w.ReturnToPool(o);
        // Parks the five copies. Without this step the next round would find the pool empty and
        // make five more.
        p.w.Step();
        EXPECT_EQ(p.w.IdleInPool("Cup"), 5);
    }
    // Four rounds of five make 20 takes, all served by the five copies of the first round.
    EXPECT_EQ(p.built, 5);
    EXPECT_EQ(p.destroyed, 0);
}

// What leaves the pool for good, and what never enters it.
TEST(WorldPool, DestroyedCopiesLeaveThePoolAndOtherObjectsAreDestroyedWhenHandedBack) {
    struct Case {
        const char* what;
        // The actions are lambdas without captures, stored as plain function pointers, so all they
        // work on comes in through the parameters.
        void (*act)(PoolWorld& p, GameObject* cup);
        int idleAfter;
        bool cupDestroyed;
    };
    const Case cases[] = {
        {"destroyed while in use", [](PoolWorld& p, GameObject* cup) { p.w.Destroy(cup); }, 0, true},
        {"handed back, then destroyed in the same frame",
         [](PoolWorld& p, GameObject* cup) {
             // A destroy in the same frame wins over the return, so the cup does not reach the
             // pool.
             p.w.ReturnToPool(cup);
             p.w.Destroy(cup);
         },
         0, true},
        {"destroyed while waiting in the pool",
         [](PoolWorld& p, GameObject* cup) {
             p.w.ReturnToPool(cup);
             p.w.Step();
             p.w.Destroy(cup);
         },
         0, true},
        {"handed back in the frame its holder is destroyed",
         [](PoolWorld& p, GameObject* cup) {
             // Here the return wins: the cup is parked instead of going down with its holder. The
             // next case, without a return, loses it.
             p.w.ReturnToPool(cup);
             p.w.Destroy(p.holderA);
         },
         1, false},
        {"its holder destroyed while it is in use", [](PoolWorld& p, GameObject*) { p.w.Destroy(p.holderA); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PoolWorld p;
        GameObject* cup = p.w.TakeFromPool("Cup", p.holderA);
        c.act(p, cup);
        p.w.Step();
        EXPECT_EQ(p.w.IdleInPool("Cup"), c.idleAfter);
        EXPECT_EQ(p.destroyed, c.cupDestroyed ? 1 : 0);
        // Taken under holderB because some of the actions have destroyed holderA.
        GameObject* next = p.w.TakeFromPool("Cup", p.holderB);
        EXPECT_EQ(p.built, c.cupDestroyed ? 2 : 1) << "a destroyed copy is replaced by a new one";
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->ActiveInHierarchy());
    }

    PoolWorld p;
    GameObject* plain = p.w.CreateObject("Plain", p.holderA);
    p.w.ReturnToPool(plain);
    p.w.Step();
    EXPECT_EQ(p.holderA->ChildCount(), 0) << "an object that is no pooled copy is destroyed";
    EXPECT_EQ(p.w.IdleInPool("Plain"), 0);
    LogCapture log;
    EXPECT_EQ(p.w.TakeFromPool("Saucer"), nullptr);
    EXPECT_TRUE(log.Contains("no template named 'Saucer'"));
}

TEST(WorldPool, ATemplateRegisteredAnewDropsTheCopiesOfTheOldOne) {
    PoolWorld p;
    // Two copies, so that one waits in the pool and the other is still in use when the template is
    // replaced.
    GameObject* parked = p.w.TakeFromPool("Cup", p.holderA);
    GameObject* inUse = p.w.TakeFromPool("Cup", p.holderA);
    p.w.ReturnToPool(parked);
    p.w.Step();
    p.Register();
    // A copy of the old template is destroyed when it is handed back, as the new template must not
    // hand it out.
    p.w.ReturnToPool(inUse);
    p.w.Step();
    EXPECT_EQ(p.destroyed, 2);
    EXPECT_EQ(p.w.IdleInPool("Cup"), 0);
    ASSERT_NE(p.w.TakeFromPool("Cup", p.holderB), nullptr);
    // Two copies from the first registration and one from the second.
    EXPECT_EQ(p.built, 3);
}

// Copies prepared at start-up wait as handed-back ones do: play takes that many at once without
// a copy built, and each runs its creation steps at its first take, not before.
TEST(WorldPool, PreparedCopiesAreTakenWithoutBuildingAndWakeAtTheirFirstTake) {
    PoolWorld p;
    p.w.PreparePool("Cup", 3);
    p.w.PreparePool("Cup", 2);  // fewer than made: nothing more
    EXPECT_EQ(p.built, 3);
    EXPECT_EQ(p.w.IdleInPool("Cup"), 3);
    p.w.Step();
    const int objects = p.w.ObjectCount();
    std::vector<GameObject*> cups;
    for (int i = 0; i < 3; ++i) {
        GameObject* cup = p.w.TakeFromPool("Cup", p.holderB);
        ASSERT_NE(cup, nullptr);
        EXPECT_EQ(cup->Parent(), p.holderB);
        EXPECT_TRUE(cup->ActiveInHierarchy());
        EXPECT_TRUE(SameBits(cup->LocalPosition(), kTemplatePos));
        EXPECT_EQ(PoolWorld::C(cup).awakes, 1) << "woken at its take";
        EXPECT_EQ(PoolWorld::C(cup).enables, 1);
        cups.push_back(cup);
    }
    EXPECT_EQ(p.built, 3);
    EXPECT_EQ(p.w.ObjectCount(), objects);
    p.w.Step();
    for (GameObject* cup : cups) EXPECT_EQ(PoolWorld::C(cup).starts, 1);
    EXPECT_NE(p.w.TakeFromPool("Cup", p.holderA), nullptr);
    EXPECT_EQ(p.built, 4) << "one more than prepared is built as before";
    LogCapture capture;
    p.w.PreparePool("Saucer", 2);
    EXPECT_EQ(capture.Count("no template named 'Saucer'", true), 1);
}
