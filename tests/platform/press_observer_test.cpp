// The world shows the button presses given from outside the frame, and only those.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"

using namespace orc;

namespace {

// Presses another button from its handler, as a panel's button that opens a tab would.
class PressInUpdate : public Behaviour {
public:
    Button* target = nullptr;
    void Update() override {
        if (target) target->Press();
    }
};

}  // namespace

TEST(PressObserver, SeesPressesFromOutsideTheFrameButNotThoseTheGameMakes) {
    World w;
    Button* open = w.CreateObject("Open")->AddComponent<Button>();
    Button* tab = w.CreateObject("Tab")->AddComponent<Button>();
    Button* shut = w.CreateObject("Shut")->AddComponent<Button>();
    shut->interactable = false;
    int tabPresses = 0;
    open->AddListener([tab] { tab->Press(); });
    tab->AddListener([&tabPresses] { ++tabPresses; });
    w.CreateObject("Game")->AddComponent<PressInUpdate>()->target = tab;
    std::vector<std::string> seen;
    w.SetPressObserver([&seen](Button& b) { seen.push_back(b.gameObject->name); });

    EXPECT_TRUE(open->Press());   // seen; the tab it presses is not
    EXPECT_FALSE(shut->Press());  // refused: nothing happened, nothing to see
    w.Step();                     // the game's own press inside the frame
    EXPECT_TRUE(tab->Press());
    EXPECT_EQ(tabPresses, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"Open", "Tab"}));

    w.SetPressObserver({});
    open->Press();
    EXPECT_EQ(seen.size(), 2u);
}
