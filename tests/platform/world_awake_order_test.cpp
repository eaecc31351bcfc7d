// Objects activated or instantiated during a creation step wake at once, but only they: the
// components still waiting for their creation step keep their turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"

using namespace orc;

namespace {

// Logs its id before it wakes anything else, so the log lists the waker ahead of those it woke.
struct Waker : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string id;
    GameObject* activate = nullptr;  // shown during this Awake
    bool instantiate = false;        // builds a "Spawned" copy during this Awake
    void Awake() override {
        log->push_back(id);
        if (activate) activate->SetActive(true);
        if (instantiate) world->Instantiate("Spawned");
    }
};

Waker* Add(World& w, const std::string& id, std::vector<std::string>& log, GameObject* parent = nullptr) {
    // Awake does not run inside AddComponent here but waits for AwakePending, which leaves time to
    // fill in the log pointer that Awake uses unchecked.
    auto* c = w.CreateObject(id, parent)->AddComponent<Waker>();
    c->log = &log;
    c->id = id;
    return c;
}

}  // namespace

TEST(WorldAwakeOrder, ActivatingAnObjectDuringAwakeWakesOnlyThatObject) {
    World w;
    std::vector<std::string> log;
    Waker* first = Add(w, "first", log);
    Waker* hidden = Add(w, "hidden", log);
    // Hidden while its creation step is still pending; the child added below is inactive through
    // it and wakes along with it.
    hidden->gameObject->SetActive(false);
    Add(w, "hiddenChild", log, hidden->gameObject);
    Add(w, "second", log);
    Add(w, "third", log);
    first->activate = hidden->gameObject;
    w.AwakePending();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "hidden", "hiddenChild", "second", "third"}));
}

TEST(WorldAwakeOrder, InstantiatingDuringAwakeWakesOnlyTheCopy) {
    World w;
    std::vector<std::string> log;
    // The copy's Awake may come only after this function returns, since the log is set after
    // AddComponent.
    w.RegisterTemplate("Spawned", [&log](World& world, GameObject* parent) {
        GameObject* o = world.CreateObject("Spawned", parent);
        auto* c = o->AddComponent<Waker>();
        c->log = &log;
        c->id = "spawned";
        return o;
    });
    Waker* first = Add(w, "first", log);
    Add(w, "second", log);
    first->instantiate = true;
    w.AwakePending();
    // The copy was made last but wakes inside the first one's Awake, ahead of "second", which was
    // already waiting.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "spawned", "second"}));
    log.clear();
    w.AwakePending();
    EXPECT_TRUE(log.empty()) << "every creation step ran once";
}
