// A parent's list of children: points that hold a glass, a bowl or a pile take a few children in
// play without their list moving (it has room from when the parent was built), and a list that
// grows past that keeps every child in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"

using namespace orc;

namespace {
std::vector<std::string> Names(const GameObject& parent) {
    std::vector<std::string> out;
    for (const GameObject* ch : parent.Children()) out.push_back(ch->name);
    return out;
}
}  // namespace

TEST(GameObjectChildren, AHolderTakesAFewChildrenWithoutItsListMoving) {
    World w;
    GameObject* holder = w.CreateObject("GlassPoint");
    std::vector<GameObject*> items;
    for (int i = 0; i < 4; ++i) items.push_back(w.CreateObject("Glass" + std::to_string(i)));
    const GameObject* const* room = holder->Children().data();
    ASSERT_NE(room, nullptr);
    for (GameObject* item : items) item->SetParent(holder, true);
    EXPECT_EQ(holder->Children().data(), room);
    EXPECT_EQ(Names(*holder), (std::vector<std::string>{"Glass0", "Glass1", "Glass2", "Glass3"}));
    // Handed on and back: the list keeps its room.
    items[1]->SetParent(nullptr, true);
    items[1]->SetParent(holder, true);
    EXPECT_EQ(holder->Children().data(), room);
    EXPECT_EQ(Names(*holder), (std::vector<std::string>{"Glass0", "Glass2", "Glass3", "Glass1"}));
}

TEST(GameObjectChildren, AListGrownPastItsRoomKeepsEveryChildInOrderAndTheirPlaces) {
    World w;
    GameObject* pile = w.CreateObject("Pile");
    pile->SetLocalPosition({1, 0, 2});
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        GameObject* bundle = w.CreateObject("Cash" + std::to_string(i));
        bundle->SetPosition({static_cast<float>(i), 1, 0});
        bundle->SetParent(pile, true);
        expected.push_back(bundle->name);
    }
    EXPECT_EQ(Names(*pile), expected);
    for (int i = 0; i < 40; ++i) {
        const GameObject* ch = pile->GetChild(i);
        EXPECT_EQ(ch->Parent(), pile);
        EXPECT_EQ(ch->Position(), (Vec3{static_cast<float>(i), 1, 0})) << i;
    }
}
