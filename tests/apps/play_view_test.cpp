// What the window of `orchardine play` shows and how a person's hands reach the stick, on the
// shipped game, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "bot/bot.hpp"
#include "cash/cash.hpp"
#include "cash/cash_manager.hpp"
#include "core/base_class.hpp"
#include "core/settings_keys.hpp"
#include "platform/settings.hpp"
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
#include "platform/camera.hpp"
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

// The window's view is the game camera's own projection on the window's pixels: the same point
// on the screen as the camera's, y downward; ground pixels map back to their points; sizes
// shrink with the distance.
TEST(ViewTransform, IsTheGameCamerasProjectionOnTheWindow) {
    TestWorld tw;
    World& w = tw.Build();
    GameObject& o = *w.CreateObject("Cam");
    o.SetPosition({9, 14, -9});
    o.SetRotation(Quat::Euler(45, -45, 0));
    Camera& cam = *o.AddComponent<Camera>();
    cam.fieldOfView = 40;
    struct Size {
        int width, height;
    };
    for (Size size : {Size{1280, 720}, Size{540, 960}}) {
        cam.pixelWidth = size.width;
        cam.pixelHeight = size.height;
        const ViewTransform v = ViewTransform::Of(cam, size.width, size.height);
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{-3, 0, 4}, Vec3{2, 1.5f, -1}, Vec3{-6, 0, 9}}) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.z));
            const Vec3 seen = cam.WorldToScreenPoint(p);
            EXPECT_NEAR(v.ToScreen(p).x, seen.x, 1e-2f);
            EXPECT_NEAR(v.ToScreen(p).y, size.height - seen.y, 1e-2f);
            EXPECT_NEAR(v.Depth(p), seen.z, 1e-4f);
            if (p.y == 0) {
                const std::optional<Vec3> back = v.ToGround(v.ToScreen(p));
                ASSERT_TRUE(back);
                EXPECT_NEAR(back->x, p.x, 1e-3f);
                EXPECT_NEAR(back->z, p.z, 1e-3f);
            }
        }
        // The camera looks down along a diagonal: what is higher stands higher on the screen,
        // and a metre far away is fewer pixels than one near.
        EXPECT_LT(v.ToScreen({0, 2, 0}).y, v.ToScreen({0, 0, 0}).y);
        EXPECT_LT(v.PixelsAt({-6, 0, 9}, 1), v.PixelsAt({3, 0, -3}, 1));
        EXPECT_FALSE(v.ToGround({size.width * 0.5f, -5000.0f})) << "the sky, high above the top edge";
        EXPECT_FALSE(v.InFront({30, 30, -30})) << "behind the camera";
    }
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
    EXPECT_LT(moved.y, -fixed.PixelsAt(PlayerPos(), 2.0f)) << "up the screen";
    // Ground lines meet toward the horizon in the camera's view: "up" leans toward the middle.
    EXPECT_LT(std::fabs(moved.x), std::fabs(moved.y) * 0.5f);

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
    EXPECT_GT(moved.x, fixed.PixelsAt(PlayerPos(), 2.0f)) << "to the right";
    EXPECT_LT(std::fabs(moved.y), moved.x * 0.5f);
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
    // Each wall in view stands as a box: its outline and its top.
    EXPECT_GE(walls, static_cast<long>(w.Find("Map/Walls")->Children().size()));
    auto floor = std::find_if(frame.shapes.begin(), frame.shapes.end(),
                              [](const ViewShape& s) { return s.thing == ViewThing::Floor; });
    ASSERT_NE(floor, frame.shapes.end());
    EXPECT_EQ(floor, frame.shapes.begin()) << "the floor is drawn first";

    // The player's body sits over its ground point, in the game camera's view.
    auto body = std::find_if(frame.shapes.begin(), frame.shapes.end(), [](const ViewShape& s) {
        return s.thing == ViewThing::Player && s.form == ViewShape::Form::Circle;
    });
    ASSERT_NE(body, frame.shapes.end());
    const Vec2 torso = frame.view.ToScreen(PlayerPos() + Vec3{0, 1, 0});
    EXPECT_NEAR(body->p[0].x, torso.x, 0.5f);
    EXPECT_NEAR(body->p[0].y, torso.y, 0.5f);
    EXPECT_TRUE(frame.view.OnScreen(PlayerPos()));

    // The maker level-up panel, once open, names the maker it was opened for.
    EXPECT_FALSE(frame.hud.makerPanelShown);
    const ItemMaker* maker = GameManager::KitchenManager()->itemMakers.at(1);
    UIManager::inst->ShowMakerLvlup(maker->Id, maker->machineSprite, maker->machineName);
    const ViewHud& hud = view.Build().hud;
    EXPECT_TRUE(hud.makerPanelShown);
    EXPECT_EQ(hud.makerPanelTitle, maker->machineName);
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
    for (const LabourAI* m : GameManager::FarmManager()->Workers()->members)
        staff.emplace_back(m->gameObject, ViewPersonKind::Worker);
    for (const LabourAI* m : GameManager::KitchenManager()->Waiters()->members)
        staff.emplace_back(m->gameObject, ViewPersonKind::Waiter);
    const Supervisor* sup = GameManager::DiningManager()->GetSupervisor();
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

namespace {

struct Box {
    float left, top, right, bottom;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

Box BoxOf(const ViewWidget& w) {
    Box b{w.p[0].x, w.p[0].y, w.p[0].x, w.p[0].y};
    for (const Vec2& p : w.p) {
        b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x), std::max(b.bottom, p.y)};
    }
    return b;
}

}  // namespace

// The earnings rate is what the last minute's report said, while the running counter starts
// again. It stands beside the wallet, level with it, clear of every other widget of the heads-up
// display (the tutorial's banner included) at any window shape.
TEST(PlayViewOnTheShippedGame, TheHudShowsTheLastReportedIncomeBesideTheWalletClearOfTheRest) {
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{540, 960}, std::pair{400, 300}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TestWorld tw;
        World& w = ShippedPastSplash(tw);
        PlayView view(w);
        view.Follow(0, width, height);
        UIManager::inst->SetCashPerMin(1240);
        UIManager::inst->CalCashPerMin();
        ASSERT_EQ(UIManager::inst->CashPerMin(), 0);
        const ViewFrame& frame = view.Build();
        EXPECT_EQ(frame.hud.income, "1,240/Min");
        auto find = [&](const std::string& text) {
            return std::find_if(frame.widgets.begin(), frame.widgets.end(),
                                [&](const ViewWidget& wd) { return wd.text == text; });
        };
        auto wallet = find(UIManager::inst->cashTxt->text);
        auto income = find("$1,240/Min");
        ASSERT_NE(wallet, frame.widgets.end());
        ASSERT_NE(income, frame.widgets.end());
        EXPECT_FALSE(income->catchesClicks);
        const Box in = BoxOf(*income), money = BoxOf(*wallet);
        EXPECT_GT(in.left, money.left) << "beside the wallet";
        EXPECT_LT(in.top, money.bottom);
        EXPECT_GT(in.bottom, money.top);
        EXPECT_LE(in.right, static_cast<float>(width));
        EXPECT_FLOAT_EQ(frame.hud.incomeAt.x, in.left);
        EXPECT_FLOAT_EQ(frame.hud.incomeAt.y, in.top);
        ASSERT_TRUE(w.Find("UI/MainCanvas/TutorialTexts")->ActiveInHierarchy());
        int others = 0;
        for (const ViewWidget& wd : frame.widgets) {
            const Box b = BoxOf(wd);
            if (&wd == &*income || b.right - b.left < 1 || b.bottom - b.top < 1) continue;
            // The wallet's own panel reaches to the income's side; the wallet's label and
            // picture stand inside it.
            if (wd.fill.a == 0 && wd.text.empty()) continue;
            ++others;
            EXPECT_FALSE(in.Overlaps(b)) << "under \"" << wd.text << "\" " << wd.sprite;
        }
        EXPECT_GT(others, 5);
    }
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
        EXPECT_TRUE(frame.view.OnScreen(PlayerController::inst->gameObject->Position()));
        EXPECT_EQ(tw.world().mainCamera->pixelWidth, size.width) << "the game's camera frames the window";
        EXPECT_EQ(tw.world().mainCamera->pixelHeight, size.height);
    }
}

// The tutorial's banner never hides what its step asks to buy: with the camera turned so that
// dining table 1's price would lie under the banner, its name and price stand just below it, the
// name still over the price.
TEST(PlayViewOnTheShippedGame, TheTutorialsBannerLeavesItsTargetsPriceInSight) {
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{540, 960}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TestWorld tw;
        tw.UseShippedContent();
        {
            Settings settings(tw.DataDir() + "/settings.json");
            Set(settings, Keys::TutIndex, 4);
            ASSERT_TRUE(settings.Flush());
        }
        World& w = tw.Build();
        w.Step();
        w.RunFor(2);
        ASSERT_EQ(TutorialManager::inst->TutorialIndex, 4);
        PlayView view(w);
        view.Follow(0, width, height);
        const Text* step = w.Find("UI/MainCanvas/TutorialTexts/Step4/Text")->GetComponent<Text>();
        auto bannerOf = [&](const ViewFrame& f) -> std::optional<Box> {
            for (const ViewWidget& wd : f.widgets) {
                if (wd.text == step->text) return BoxOf(wd);
            }
            return std::nullopt;
        };
        const std::optional<Box> banner = bannerOf(view.Build());
        ASSERT_TRUE(banner);
        const UnlockableStation* table = GameManager::DiningManager()->diningTables.at(0);
        ASSERT_FALSE(table->Unlocked);
        const Vec3 price = table->unlockTxt->gameObject->Position();
        // The camera moved, keeping its turn, so that the price falls in the banner's middle.
        Camera& cam = *w.mainCamera;
        const ViewTransform v = view.Build().view;
        const float halfH = std::tan(v.fieldOfView * 0.5f * Mathf::Deg2Rad), halfW = halfH * width / height;
        const Vec2 aim{(banner->left + banner->right) * 0.5f, (banner->top + banner->bottom) * 0.5f};
        const Vec3 ray = (v.turn * Vec3{(aim.x / width * 2 - 1) * halfW, (1 - aim.y / height * 2) * halfH, 1});
        cam.gameObject->SetPosition(price - ray * 12.0f);
        const ViewFrame& frame = view.Build();
        ASSERT_NEAR(frame.view.ToScreen(price).y, aim.y, 1.0f);
        auto sale = std::find_if(frame.stations.begin(), frame.stations.end(),
                                 [](const ViewStation& s) { return s.forSale && s.kind == StationKind::Table; });
        ASSERT_NE(sale, frame.stations.end());
        const ViewLabel* name = nullptr;
        const ViewLabel* cost = nullptr;
        for (const ViewLabel& l : frame.labels) {
            if (l.group != sale->group) continue;
            if (l.text == sale->name) name = &l;
            if (l.text == "$" + BaseClass::IntToComaString(sale->priceLeft)) cost = &l;
        }
        ASSERT_TRUE(name && cost);
        EXPECT_GT(name->at.y, banner->bottom) << "below the banner";
        EXPECT_GT(cost->at.y, name->at.y) << "the price under the name";
        EXPECT_NEAR(sale->at.y, name->at.y, 0.5f);
        EXPECT_LT(cost->at.y - banner->bottom, 60.0f) << "close under it";
    }
}

// The "MAX" over a full column stands over the player's column only: nothing of the heads-up
// display (the earnings rate under the wallet) lies under it.
TEST_F(PlayViewAllBought, AFullColumnsMaxStandsOverTheColumnClearOfTheHud) {
    World& w = tw.world();
    PlayerController::inst->gameObject->SetPosition(w.Find("Farm/AppleSource1/PickZone")->Position());
    for (int f = 0; f < 60 * 8 && !PlayerController::inst->maxTxt->ActiveInHierarchy(); ++f) w.Step();
    ASSERT_TRUE(PlayerController::inst->maxTxt->ActiveInHierarchy());
    UIManager::inst->SetCashPerMin(1240);
    UIManager::inst->CalCashPerMin();
    view->Follow(0, kWidth, kHeight);
    const ViewFrame& frame = view->Build();
    EXPECT_TRUE(frame.hud.maxShown);
    int maxes = 0;
    for (const ViewLabel& l : frame.labels) {
        if (l.text != "MAX") continue;
        ++maxes;
        EXPECT_LT(Distance(l.at, frame.view.ToScreen(PlayerController::inst->maxTxt->Position())), 0.5f);
        const Box label{l.at.x - 30, l.at.y - 11, l.at.x + 30, l.at.y + 11};
        for (const ViewWidget& wd : frame.widgets) EXPECT_FALSE(label.Overlaps(BoxOf(wd))) << wd.text;
    }
    EXPECT_EQ(maxes, 1);
    for (const ViewWidget& wd : frame.widgets) EXPECT_NE(wd.text, "MAX") << "no second one on the screen's edge";
}

// A carried column reads as a column of its items: each icon large enough to tell, standing one
// over the other up the screen, drawn over the player who carries them.
TEST_F(PlayViewAllBought, TheCarriedColumnStandsOverThePlayer) {
    World& w = tw.world();
    PlayerController& player = *PlayerController::inst;
    player.gameObject->SetPosition(w.Find("Farm/AppleSource1/PickZone")->Position());
    for (int f = 0; f < 60 * 8 && player.StockCount < 3; ++f) w.Step();
    ASSERT_GE(player.StockCount, 3);
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{540, 960}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        view->Follow(0, width, height);
        const ViewFrame& frame = view->Build();
        std::size_t lastPlayerShape = 0;
        for (std::size_t i = 0; i < frame.shapes.size(); ++i) {
            if (frame.shapes[i].thing == ViewThing::Player) lastPlayerShape = i;
        }
        float lowest = -1e9f, highest = 1e9f, size = 1e9f;
        for (const Item* item : player.PickedItems) {
            const Vec2 at = frame.view.ToScreen(item->gameObject->Position());
            auto icon = std::find_if(frame.shapes.begin(), frame.shapes.end(), [&](const ViewShape& s) {
                return s.form == ViewShape::Form::Icon && s.icon == item->itemName && Distance(s.p[0], at) < 0.5f;
            });
            ASSERT_NE(icon, frame.shapes.end());
            EXPECT_GT(static_cast<std::size_t>(icon - frame.shapes.begin()), lastPlayerShape) << "over the player";
            size = std::min(size, icon->size);
            lowest = std::max(lowest, at.y);
            highest = std::min(highest, at.y);
        }
        EXPECT_GE(size, 6.0f) << "half an icon, pixels";
        EXPECT_GT(lowest - highest, size * 1.5f) << "a column up the screen, not a heap";
        const Vec2 first = frame.view.ToScreen(player.PickedItems.front()->gameObject->Position());
        const Vec2 last = frame.view.ToScreen(player.PickedItems.back()->gameObject->Position());
        EXPECT_LT(last.y, first.y) << "the top of the column higher on the screen";
    }
}

// Cash in flight is a bright note no smaller than a fingertip's mark, with its trail, wherever
// it is along its arc.
TEST(PlayViewOnTheShippedGame, CashInFlightIsDrawnLargeWithItsTrail) {
    TestWorld tw;
    World& w = ShippedPastSplash(tw);
    PlayView view(w);
    view.Follow(0, kWidth, kHeight);
    PlayerController::inst->gameObject->SetPosition(w.Find("StartCash/CashZone")->Position());
    int seen = 0;
    for (int f = 0; f < 30; ++f) {
        w.Step();
        const ViewFrame& frame = view.Build();
        for (const Cash* c : CashManager::inst->moveableCashes) {
            if (!c->gameObject->ActiveInHierarchy()) continue;
            ++seen;
            const Vec2 at = frame.view.ToScreen(c->gameObject->Position());
            auto note = std::find_if(frame.shapes.begin(), frame.shapes.end(), [&](const ViewShape& s) {
                return s.thing == ViewThing::Cash && s.form == ViewShape::Form::Circle && Distance(s.p[0], at) < 0.5f;
            });
            ASSERT_NE(note, frame.shapes.end());
            EXPECT_GE(note->size, 9.0f);
            if (Vec3::Distance(c->Flight().lastPos, c->gameObject->Position()) > 0.01f) {
                EXPECT_TRUE(std::any_of(frame.shapes.begin(), frame.shapes.end(), [&](const ViewShape& s) {
                    return s.thing == ViewThing::Cash && s.form == ViewShape::Form::Line && Distance(s.p[1], at) < 0.5f;
                }));
            }
        }
    }
    EXPECT_GT(seen, 10) << "bundles flying to the player";
}
