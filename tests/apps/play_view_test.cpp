// What the window of `orchardine play` shows and how a person's hands reach the stick, on the
// shipped game, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "bot/bot.hpp"
#include "core/base_class.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "core/unlockable_station.hpp"
#include "person_input.hpp"
#include "dining/customer.hpp"
#include "dining/dining_manager.hpp"
#include "dining/dining_table.hpp"
#include "dining/supervisor.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "farm/worker.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/waiter.hpp"
#include "platform/game_object.hpp"
#include "staff/unlock_npc.hpp"
#include "platform/physics_collider.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "play_view.hpp"
#include "player/player_controller.hpp"
#include "support/shipped_game.hpp"
#include "support/test_world.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using namespace orc::app;
using orc::test::TestWorld;
using orc::test::UseShippedGameAllBought;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

Vec3 PlayerPos() { return PlayerController::inst->gameObject->Position(); }

// Every station of the world, inactive ones included.
void Stations(const GameObject& o, std::vector<const UnlockableStation*>& out) {
    for (const auto& c : o.Components()) {
        if (const auto* s = dynamic_cast<const UnlockableStation*>(c.get())) out.push_back(s);
    }
    for (const GameObject* ch : o.Children()) Stations(*ch, out);
}

float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }

// The shipped game as a new player first sees it, past the splash.
World& ShippedPastSplash(TestWorld& tw) {
    tw.UseShippedContent();
    World& w = tw.Build();
    w.Step();
    w.RunFor(2);
    return w;
}

}  // namespace

TEST(ViewTransform, GroundPointsRoundTripAndHeightRisesUpTheScreen) {
    ViewTransform v;
    v.centre = {3, -8};
    v.upHeading = -45;
    v.pixelsPerMetre = 30;
    for (Vec3 p : {Vec3{3, 0, -8}, Vec3{-10, 0, 12}, Vec3{19.5f, 0, -14}}) {
        Vec3 back = v.ToGround(v.ToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.z, p.z, 1e-3f);
    }
    EXPECT_FLOAT_EQ(v.ToScreen({3, 0, -8}).x, kWidth * 0.5f);
    EXPECT_FLOAT_EQ(v.ToScreen({3, 0, -8}).y, kHeight * 0.5f);
    // One metre along the up heading is one metre up the screen; height lifts by `lift`.
    float s = std::sin(-45 * Mathf::Deg2Rad), c = std::cos(-45 * Mathf::Deg2Rad);
    Vec2 ahead = v.ToScreen({3 + s, 0, -8 + c});
    EXPECT_NEAR(ahead.x, kWidth * 0.5f, 1e-3f);
    EXPECT_NEAR(ahead.y, kHeight * 0.5f - 30, 1e-3f);
    EXPECT_NEAR(v.ToScreen({3, 2, -8}).y, kHeight * 0.5f - 2 * v.lift * 30, 1e-3f);
}

// A drag up the window, then the right-hand key: the player runs up the screen, then to the
// right of it, as a person means; letting go stops it. Either counts as touching the screen.
TEST(PersonInputOnTheShippedGame, DragsAndKeysWalkThePlayerTheWayTheScreenShows) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    w.Step();
    PlayView view(w);
    view.Follow(0, kWidth, kHeight);
    const ViewTransform fixed = view.Transform();
    PersonInput person(w);

    auto run = [&](double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            person.Apply();
            w.Step();
        }
    };
    WindowInput in;
    in.pointer = {{PointerEvent::Kind::Press, {600, 500}}, {PointerEvent::Kind::Drag, {600, 380}}};
    person.Take(in, kHeight);
    Vec2 start = fixed.ToScreen(PlayerPos());
    run(1.0);
    EXPECT_TRUE(w.pointer.held);
    EXPECT_TRUE(person.StickHeld());
    Vec2 moved = fixed.ToScreen(PlayerPos()) - start;
    EXPECT_LT(moved.y, -fixed.Pixels(3.0f)) << "up the screen";
    EXPECT_LT(std::fabs(moved.x), std::fabs(moved.y) * 0.1f);

    in.pointer = {{PointerEvent::Kind::Release, {600, 380}}};
    person.Take(in, kHeight);
    run(0.3);
    EXPECT_FALSE(w.pointer.held);
    Vec2 stopped = fixed.ToScreen(PlayerPos());
    run(0.5);
    EXPECT_LT(Distance(fixed.ToScreen(PlayerPos()), stopped), 1.0f);

    in.pointer.clear();
    in.keyStick = {1, 0};
    person.Take(in, kHeight);
    start = fixed.ToScreen(PlayerPos());
    run(1.0);
    EXPECT_TRUE(w.pointer.held);
    moved = fixed.ToScreen(PlayerPos()) - start;
    EXPECT_GT(moved.x, fixed.Pixels(3.0f)) << "to the right";
    EXPECT_LT(std::fabs(moved.y), moved.x * 0.1f);
}

// After a minute of the bot's play: the heads-up display reads the widgets, every open unlock
// zone shows what it sells, its price left and fill, the walls are drawn, and the view sits on the
// player.
TEST(PlayViewOnTheShippedGame, ShowsTheWidgetsZonesAndWallsOfTheWorld) {
    TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    Bot bot(w);
    std::vector<const UnlockableStation*> stations;
    for (const GameObject* r : w.Roots()) Stations(*r, stations);
    auto openZones = [&] {
        return std::count_if(stations.begin(), stations.end(), [](const UnlockableStation* s) {
            return !s->Unlocked && s->unlockTrig && s->unlockTrig->ActiveInHierarchy();
        });
    };
    for (int f = 0; f < 60 * 60 && (f < 60 * 20 || openZones() == 0); ++f) {
        bot.Tick();
        w.Step();
    }
    ASSERT_GT(openZones(), 0);
    PlayView view(w);
    view.Follow(0, kWidth, kHeight);
    const ViewFrame& frame = view.Build();

    EXPECT_EQ(frame.hud.wallet, UIManager::inst->cashTxt->text);
    EXPECT_EQ(frame.hud.tutorialStep, TutorialManager::inst->TutorialIndex);
    EXPECT_EQ(frame.hud.maxShown, PlayerController::inst->maxTxt->ActiveInHierarchy());

    for (const UnlockableStation* s : stations) {
        // The bar is bought through its pieces, which have the zones.
        if (s->Unlocked || !s->unlockTrig || !s->unlockTrig->ActiveInHierarchy()) continue;
        SCOPED_TRACE(s->gameObject->name);
        Vec2 at = frame.view.ToScreen(s->unlockTxt->gameObject->Position());
        auto label = std::find_if(frame.labels.begin(), frame.labels.end(),
                                  [&](const ViewLabel& l) { return Distance(l.at, at) < 1.0f; });
        ASSERT_NE(label, frame.labels.end());
        EXPECT_EQ(label->text, s->unlockTxt->text);
        EXPECT_EQ(label->text.front(), '$');
        auto bar = std::find_if(frame.bars.begin(), frame.bars.end(),
                                [&](const ViewBar& b) { return Distance(b.at, at) < 20.0f; });
        ASSERT_NE(bar, frame.bars.end());
        EXPECT_FLOAT_EQ(bar->fill, s->unlockBar->fillAmount);
        // Over the price, what paying here buys, with the price left from the station itself.
        auto sale = std::find_if(frame.stations.begin(), frame.stations.end(), [&](const ViewStation& v) {
            return v.forSale && Distance(v.at, at) < 30.0f && v.at.y < at.y;
        });
        ASSERT_NE(sale, frame.stations.end());
        EXPECT_EQ(sale->priceLeft, s->CashToUnlock());
        EXPECT_EQ(label->text, "$" + BaseClass::IntToComaString(sale->priceLeft));
        if (dynamic_cast<const UnlockNPC*>(s)) {
            EXPECT_TRUE(sale->name.starts_with("Hire ")) << sale->name;
        }
        if (const auto* source = dynamic_cast<const ItemSource*>(s)) {
            EXPECT_EQ(sale->name, source->itemName() == ItemName::Grape ? "Grape vine" : "Apple tree");
        }
        EXPECT_TRUE(std::any_of(frame.labels.begin(), frame.labels.end(), [&](const ViewLabel& l) {
            return l.text == sale->name && Distance(l.at, sale->at) < 0.5f;
        }));
    }

    auto walls = std::count_if(frame.shapes.begin(), frame.shapes.end(),
                               [](const ViewShape& s) { return s.thing == ViewThing::Wall; });
    EXPECT_EQ(walls, static_cast<long>(w.Find("Map/Walls")->Children().size()));
    auto floor = std::find_if(frame.shapes.begin(), frame.shapes.end(),
                              [](const ViewShape& s) { return s.thing == ViewThing::Floor; });
    ASSERT_NE(floor, frame.shapes.end());
    EXPECT_EQ(floor, frame.shapes.begin()) << "the floor is drawn first";

    // The player's body sits right over its ground point at the middle of the screen.
    Vec2 middle{kWidth * 0.5f, kHeight * 0.5f};
    auto body = std::find_if(frame.shapes.begin(), frame.shapes.end(), [](const ViewShape& s) {
        return s.thing == ViewThing::Player && s.form == ViewShape::Form::Circle;
    });
    ASSERT_NE(body, frame.shapes.end());
    EXPECT_NEAR(body->p[0].x, middle.x, 0.5f);
    EXPECT_NEAR(body->p[0].y, middle.y - frame.view.Pixels(frame.view.lift), 0.5f);

    // The maker level-up panel, once open, names the maker it was opened for.
    EXPECT_FALSE(frame.hud.makerPanelShown);
    const ItemMaker* maker = GameManager::KitchenManager()->itemMakers.at(1);
    UIManager::inst->ShowMakerLvlup(maker->Id, maker->machineSprite, maker->machineName);
    const ViewHud& hud = view.Build().hud;
    EXPECT_TRUE(hud.makerPanelShown);
    EXPECT_EQ(hud.makerPanelTitle, maker->machineName);
    EXPECT_NE(hud.makerPanelDetail.find("speed level"), std::string::npos) << hud.makerPanelDetail;
}

// The interface as the window draws it: only active widgets, each where its rectangle says, and
// a click (press and release on one button) presses the button under it instead of reaching the
// stick; a press dragged off the button presses nothing.
TEST(PlayViewOnTheShippedGame, AClickOnAButtonsRectanglePressesIt) {
    TestWorld tw;
    World& w = ShippedPastSplash(tw);
    UIManager& ui = *UIManager::inst;
    PlayView view(w);
    view.Follow(0, kWidth, kHeight);
    Button* resume = w.Find("UI/MainCanvas/PausePanel/ResumeBtn")->GetComponent<Button>();
    auto centreOf = [](const ViewFrame& f, const Button* b) -> std::optional<Vec2> {
        for (const ViewWidget& wd : f.widgets) {
            if (wd.button == b && wd.catchesClicks) return (wd.p[0] + wd.p[1] + wd.p[2] + wd.p[3]) * 0.25f;
        }
        return std::nullopt;
    };

    const ViewFrame* frame = &view.Build();
    EXPECT_TRUE(frame->walletPlaced);
    EXPECT_TRUE(std::any_of(frame->widgets.begin(), frame->widgets.end(),
                            [&](const ViewWidget& wd) { return wd.text == ui.cashTxt->text; }));
    EXPECT_FALSE(centreOf(*frame, resume)) << "the pause panel is hidden";

    ui.PauseGame();
    frame = &view.Build();
    const std::optional<Vec2> at = centreOf(*frame, resume);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, kWidth * 0.5f, 1.0f) << "the button sits in the middle, 40 units below it";
    EXPECT_NEAR(at->y, kHeight * 0.5f + 40 * kHeight / PlayView::kInterfaceHeight, 1.0f);
    EXPECT_TRUE(frame->HitAt({5, 5}).onWidget) << "the pause panel covers the screen";
    EXPECT_EQ(frame->HitAt({5, 5}).button, nullptr);

    PersonInput person(w);
    WindowInput in;
    in.pointer = {{PointerEvent::Kind::Press, *at}, {PointerEvent::Kind::Drag, {at->x + 300, at->y}},
                  {PointerEvent::Kind::Release, {at->x + 300, at->y}}};
    person.Take(in, kHeight, frame);
    EXPECT_TRUE(UIManager::IsGamePaused) << "let go off the button";
    in.pointer = {{PointerEvent::Kind::Press, *at}, {PointerEvent::Kind::Release, *at}};
    person.Take(in, kHeight, frame);
    EXPECT_FALSE(UIManager::IsGamePaused);
    EXPECT_FALSE(person.StickHeld());

    // Away from every widget a press is the stick's again.
    frame = &view.Build();
    ASSERT_FALSE(frame->HitAt({kWidth * 0.5f, kHeight * 0.6f}).onWidget);
    in.pointer = {{PointerEvent::Kind::Press, {kWidth * 0.5f, kHeight * 0.6f}}};
    person.Take(in, kHeight, frame);
    EXPECT_TRUE(person.StickHeld());
}

namespace {

// Every active item object that is not scaled away, as the view would show it.
void ShownItems(const GameObject& o, std::vector<const Item*>& out) {
    if (!o.ActiveInHierarchy()) return;
    if (const auto* item = o.GetComponent<Item>()) {
        const Vec3 s = o.LossyScale();
        if (std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}) >= 0.05f) out.push_back(item);
    }
    for (const GameObject* ch : o.Children()) ShownItems(*ch, out);
}

const ViewShape* IconAt(const ViewFrame& f, Vec2 at, ItemName kind) {
    for (const ViewShape& s : f.shapes) {
        if (s.form == ViewShape::Form::Icon && s.icon == kind && Distance(s.p[0], at) < 0.5f) return &s;
    }
    return nullptr;
}

const ViewPerson* PersonAt(const ViewFrame& f, const GameObject& o) {
    Vec2 at = f.view.ToScreen(o.Position() + Vec3{0, 1, 0});
    for (const ViewPerson& p : f.people) {
        if (Distance(p.at, at) < 0.5f) return &p;
    }
    return nullptr;
}

// The body drawn for a person: the widest circle centred on it.
Rgba BodyOf(const ViewFrame& f, const ViewPerson& p) {
    const ViewShape* body = nullptr;
    for (const ViewShape& s : f.shapes) {
        if (s.form == ViewShape::Form::Circle && Distance(s.p[0], p.at) < 0.5f && (!body || s.size > body->size))
            body = &s;
    }
    return body ? body->fill : Rgba{0, 0, 0, 0};
}

// The shipped game with everything bought and everyone hired, after 45 s of customers and staff
// at work (short of the pause that a minute without the player brings).
class PlayViewAllBought : public ::testing::Test {
protected:
    void SetUp() override {
        UseShippedGameEveryoneHired(tw);
        World& w = tw.Build();
        w.Step();
        w.RunFor(45);
        view.emplace(w);
        view->Follow(0, kWidth, kHeight);
        view->Zoom(0.4f);  // the whole map in the picture
        view->Follow(0, kWidth, kHeight);
    }
    TestWorld tw;
    std::optional<PlayView> view;
};

}  // namespace

// Each bought station is named over its model, with what it grows or makes; the bins are named too.
TEST_F(PlayViewAllBought, StationsCarryTheirNames) {
    const ViewFrame& frame = view->Build();
    auto named = [&](const std::string& name, ItemName item) {
        return std::count_if(frame.stations.begin(), frame.stations.end(), [&](const ViewStation& s) {
            bool labelled = std::any_of(frame.labels.begin(), frame.labels.end(), [&](const ViewLabel& l) {
                return l.text == s.name && Distance(l.at, s.at) < 0.5f;
            });
            return s.name == name && s.item == item && !s.forSale && labelled;
        });
    };
    int apples = 0, grapes = 0;
    for (const ItemSource* s : GameManager::FarmManager()->itemSources) {
        ASSERT_TRUE(s->Unlocked);
        (s->itemName() == ItemName::Grape ? grapes : apples) += 1;
    }
    ASSERT_GT(apples, 0);
    ASSERT_GT(grapes, 0);
    EXPECT_EQ(named("Apple tree", ItemName::Apple), apples);
    EXPECT_EQ(named("Grape vine", ItemName::Grape), grapes);
    for (const ItemMaker* m : GameManager::KitchenManager()->itemMakers) {
        SCOPED_TRACE(m->machineName);
        EXPECT_EQ(named(m->machineName, m->madeItem), 1);
    }
    for (const Table* t : GameManager::DiningManager()->diningTables) {
        if (dynamic_cast<const DiningTable*>(t)) {
            EXPECT_GE(named("Table for " + std::to_string(t->chairs.size()), ItemName::None), 1);
        }
    }
    EXPECT_EQ(named("Bar", ItemName::None), 1);
    EXPECT_EQ(named("Bin", ItemName::None), static_cast<long>(GameManager::KitchenManager()->binPoints.size()));
    for (const ViewStation& s : frame.stations) EXPECT_FALSE(s.forSale) << s.name;
}

// Every item shown is its kind's icon where the item is: on stacks, sources, maker grids and
// tables; every order bubble shows the icon of what was ordered.
TEST_F(PlayViewAllBought, ItemsAndOrdersShowTheirKinds) {
    const ViewFrame& frame = view->Build();
    std::vector<const Item*> items;
    for (const GameObject* r : tw.world().Roots()) ShownItems(*r, items);
    std::set<ItemName> kinds;
    for (const Item* item : items) {
        SCOPED_TRACE(item->gameObject->name);
        kinds.insert(item->itemName);
        EXPECT_TRUE(IconAt(frame, frame.view.ToScreen(item->gameObject->Position()), item->itemName));
    }
    EXPECT_GE(kinds.size(), 4u) << "ingredients and made items about the map";
    auto itemIcons = std::count_if(frame.shapes.begin(), frame.shapes.end(), [](const ViewShape& s) {
        return s.form == ViewShape::Form::Icon && s.thing == ViewThing::Item;
    });
    EXPECT_EQ(itemIcons, static_cast<long>(items.size()));

    int bubbles = 0;
    for (const Customer* c : GameManager::DiningManager()->customers) {
        if (!c->orderCanvShowing || !c->myOrder || !c->orderCanvas->ActiveInHierarchy()) continue;
        ++bubbles;
        EXPECT_TRUE(IconAt(frame, frame.view.ToScreen(c->orderCanvas->Position() + Vec3{0, 0.01f, 0}),
                           c->myOrder->OrderName));
    }
    EXPECT_GT(bubbles, 0) << "customers waiting for their orders";
}

// Every hired member of staff is drawn as its own kind, and each kind, the player and the
// customers have bodies of their own colour.
TEST_F(PlayViewAllBought, StaffAreDrawnByKind) {
    const ViewFrame& frame = view->Build();
    std::vector<std::pair<const GameObject*, ViewPersonKind>> staff;
    for (const Worker* m : GameManager::FarmManager()->workers)
        staff.emplace_back(m->gameObject, ViewPersonKind::Worker);
    for (const Waiter* m : GameManager::KitchenManager()->waiters)
        staff.emplace_back(m->gameObject, ViewPersonKind::Waiter);
    const Supervisor* sup = GameManager::DiningManager()->supervisor;
    ASSERT_TRUE(sup);
    staff.emplace_back(sup->gameObject, ViewPersonKind::Supervisor);
    ASSERT_GE(staff.size(), 3u);
    std::map<ViewPersonKind, std::set<std::uint32_t>> colours;
    auto key = [](Rgba c) { return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b; };
    for (auto [o, kind] : staff) {
        SCOPED_TRACE(o->name);
        const ViewPerson* p = PersonAt(frame, *o);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->kind, kind);
        colours[kind].insert(key(BodyOf(frame, *p)));
    }
    const ViewPerson* player = PersonAt(frame, *PlayerController::inst->gameObject);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->kind, ViewPersonKind::Player);
    colours[ViewPersonKind::Player].insert(key(BodyOf(frame, *player)));
    for (const ViewPerson& p : frame.people) {
        if (p.kind == ViewPersonKind::Customer) colours[ViewPersonKind::Customer].insert(key(BodyOf(frame, p)));
    }
    ASSERT_TRUE(colours.contains(ViewPersonKind::Customer));
    for (auto& [kind, set] : colours) {
        for (auto& [other, otherSet] : colours) {
            if (kind == other) continue;
            for (std::uint32_t c : set) EXPECT_FALSE(otherSet.contains(c)) << int(kind) << " and " << int(other);
        }
    }
}

// The earnings rate is what the last minute's report said, while the running counter starts again.
TEST(PlayViewOnTheShippedGame, TheHudShowsTheLastReportedIncomeUnderTheWallet) {
    TestWorld tw;
    World& w = ShippedPastSplash(tw);
    PlayView view(w);
    view.Follow(0, kWidth, kHeight);
    UIManager::inst->SetCashPerMin(1240);
    UIManager::inst->CalCashPerMin();
    ASSERT_EQ(UIManager::inst->CashPerMin(), 0);
    const ViewFrame& frame = view.Build();
    EXPECT_EQ(frame.hud.income, "1,240/Min");
    auto wallet = std::find_if(frame.widgets.begin(), frame.widgets.end(),
                               [&](const ViewWidget& wd) { return wd.text == UIManager::inst->cashTxt->text; });
    ASSERT_NE(wallet, frame.widgets.end());
    EXPECT_GT(frame.hud.incomeAt.y, wallet->p[0].y) << "below the wallet";
    EXPECT_LT(frame.hud.incomeAt.x, wallet->p[1].x);
}

// A window resized, or turned upright, lays the interface out again: each button keeps to its
// corner of the new size, and the player stays in the middle.
TEST(PlayViewOnTheShippedGame, TheLayoutFollowsTheWindowsSize) {
    TestWorld tw;
    UseShippedGameAllBought(tw);  // after the tutorial: the HUD's buttons in place
    World& w = ShippedPastSplash(tw);
    PlayView view(w);
    const Button* map = w.Find("UI/MainCanvas/MapBtn")->GetComponent<Button>();
    const Button* support = w.Find("UI/MainCanvas/SupportBtn")->GetComponent<Button>();
    struct Size {
        int width, height;
    };
    for (Size size : {Size{1280, 720}, Size{720, 1280}, Size{400, 300}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        view.Follow(0, size.width, size.height);
        const ViewFrame& frame = view.Build();
        auto centre = [&](const Button* b) {
            for (const ViewWidget& wd : frame.widgets) {
                if (wd.button == b && wd.image) return (wd.p[0] + wd.p[1] + wd.p[2] + wd.p[3]) * 0.25f;
            }
            return Vec2{-1, -1};
        };
        const Vec2 m = centre(map), s = centre(support);
        const float wd = static_cast<float>(size.width), ht = static_cast<float>(size.height);
        EXPECT_GT(m.x, wd * 0.75f);
        EXPECT_LT(m.x, wd);
        EXPECT_GT(m.y, 0);
        EXPECT_LT(m.y, ht * 0.25f);
        EXPECT_GT(s.x, wd * 0.75f);
        EXPECT_LT(s.x, wd);
        EXPECT_GT(s.y, ht * 0.75f);
        EXPECT_LT(s.y, ht);
        const ViewPerson* player = PersonAt(frame, *PlayerController::inst->gameObject);
        ASSERT_TRUE(player);
        EXPECT_NEAR(player->at.x, wd * 0.5f, 0.5f);
    }
}
