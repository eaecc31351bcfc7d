#include "play_view.hpp"

#include <algorithm>
#include <cmath>

#include "cash/cash.hpp"
#include "cash/cash_collect.hpp"
#include "cash/cash_stack.hpp"
#include "core/base_class.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "core/save_records.hpp"
#include "dining/chair.hpp"
#include "dining/customer.hpp"
#include "dining/dining_manager.hpp"
#include "dining/supervisor.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "farm/worker.hpp"
#include "kitchen/chef_anim.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "kitchen/waiter.hpp"
#include "person_look.hpp"
#include "station_look.hpp"
#include "platform/camera.hpp"
#include "platform/physics_collider.hpp"
#include "player/camera_follow.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "player/player_controller.hpp"
#include "player/player_zones.hpp"
#include "services/fps_display.hpp"
#include "services/simulated_ad_network.hpp"
#include "ui/maker_lvlup_panel.hpp"
#include "ui/order_board.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"
#include "view_pen.hpp"

namespace orc::app {
namespace {

constexpr float kTorso = 1.0f;          // height at which people are drawn, metres
constexpr Rgba kNoEdge{0, 0, 0, 0};
constexpr Rgba kDarkEdge{25, 25, 30, 230};
constexpr Rgba kNameBox{35, 30, 25, 200};   // behind a working station's name
constexpr Rgba kSaleBox{120, 90, 10, 220};  // behind what an unlock zone sells
constexpr float kNameAbovePrice = 21;       // pixels from the price label up to the name
constexpr float kZoneLift = 0.02f;          // metres a zone's patch lies over the floor
constexpr float kWallDrawnHeight = 0.8f;    // metres of a wall drawn at most
constexpr Rgba kWallTop{80, 80, 94, 255};
constexpr Rgba kWallSide{58, 58, 70, 255};

// Both measure sizes without sign, so a mirrored object with a negative scale is not taken for a
// hidden one. Smallest finds an object flattened along one axis, Largest one that has shrunk as a
// whole.
float Smallest(Vec3 s) { return std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
float Largest(Vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// A heading on the ground, unit length; +z when the object looks straight up or down.
Vec3 FlatForward(const GameObject& o) {
    // A vector straight up or down flattens to zero and has no heading to normalize, hence the
    // fallback on the next line.
    Vec3 f = Flat(o.Forward()).Normalized();
    return f.SqrMagnitude() > 0 ? f : Vec3::Forward();
}

// The switch has no default, so the light grey at the end serves None and whatever value has no
// case of its own.
Rgba CustomerColor(CustomerWork work) {
    switch (work) {
        case CustomerWork::GoingInQueue:
        case CustomerWork::InQueue: return {170, 180, 200, 255};
        case CustomerWork::GoingOnTable: return {240, 220, 90, 255};
        case CustomerWork::FoodWait: return {250, 140, 40, 255};  // waiting to be served
        case CustomerWork::EatingWait: return {110, 210, 110, 255};
        case CustomerWork::GoingBack:
        case CustomerWork::HomeEnd: return {130, 130, 130, 255};
        case CustomerWork::None: break;
    }
    return {220, 220, 220, 255};
}

// The panels kept in scene files of their own stand outside the interface's root; their widgets
// are the heads-up display's too, not labels in the world.
bool IsScreenPanel(const GameObject& o) {
    return o.GetComponent<PlayerUpgradePanel>() || o.GetComponent<MakerLvlupPanel>() || o.GetComponent<OrderBoard>() ||
           o.GetComponent<FPSDisplay>() || o.GetComponent<SimulatedAdNetwork>();
}

}  // namespace

// The floor and the interface's root are looked up once and later recognised by address, so the
// view has to be made after the scene holds them.
PlayView::PlayView(World& world) : world_(world) {
    floor_ = world_.Find("Map/Floor");
    if (UIManager::inst) canvas_ = UIManager::inst->gameObject;
}

// Exact names are compared except for the StoolCash and Unlock families, where a prefix admits
// tags with a suffix. The opaque alpha is only a placeholder for zones: AddCollider replaces it
// with its own values for fill and edge.
Rgba PlayView::ZoneColor(const std::string& tag) {
    if (tag == "ItemSource") return {80, 200, 80, 255};
    if (tag == "MakerDrop") return {255, 150, 40, 255};
    if (tag == "MakerPick") return {60, 160, 255, 255};
    if (tag == "MakerLvlup") return {185, 95, 235, 255};
    if (tag == "TableDrop" || tag == "StoolDrop") return {40, 205, 205, 255};
    if (tag == "TableCash" || tag.starts_with("StoolCash") || tag == "CashHolder") return {60, 225, 110, 255};
    if (tag.starts_with("Unlock")) return {250, 210, 50, 255};
    if (tag == "Bin") return {150, 150, 150, 255};
    return {230, 230, 230, 255};
}

void PlayView::Follow(float realSeconds, int width, int height) {
    (void)realSeconds;
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    if (Camera* cam = world_.mainCamera) {
        cam->pixelWidth = width_;
        cam->pixelHeight = height_;
    }
}

ViewTransform PlayView::CurrentView() const {
    ViewTransform v;
    if (const Camera* cam = world_.mainCamera) v = ViewTransform::Of(*cam, width_, height_);
    v.width = width_;
    v.height = height_;
    if (pinned_) {
        // The game camera's way of looking at its pivot, from over the pinned point.
        Vec3 offset = v.eye - Vec3{0, 0, 0};
        if (const auto* rig = world_.mainCamera ? world_.mainCamera->GetComponent<CameraFollow>() : nullptr)
            offset = rig->offset;
        v.eye = Vec3{pinned_->x, 0, pinned_->y} + offset * (1.0f / zoom_);
    }
    return v;
}

// Averages the ground positions of the area's stations, with world z in the result's y: stations
// at (2, 4) and (6, 8) give (4, 6). The result is empty for an unknown name, an absent manager or
// a list without stations.
std::optional<Vec2> PlayView::AreaCentre(std::string_view area) {
    std::vector<const Behaviour*> stations;
    if (area == "farm") {
        // Copying the pointers as Behaviour lets one loop below average stations of different
        // types.
        if (const FarmManager* m = GameManager::FarmManager())
            stations.assign(m->itemSources.begin(), m->itemSources.end());
    } else if (area == "kitchen") {
        if (const KitchenManager* m = GameManager::KitchenManager())
            stations.assign(m->itemMakers.begin(), m->itemMakers.end());
    } else if (area == "dining") {
        if (const DiningManager* m = GameManager::DiningManager())
            stations.assign(m->diningTables.begin(), m->diningTables.end());
    }
    Vec2 sum;
    int n = 0;
    for (const Behaviour* b : stations) {
        // Null entries are left out of the count as well as the sum, or they would pull the centre
        // toward the origin.
        if (!b) continue;
        Vec3 at = b->gameObject->Position();
        sum = sum + Vec2{at.x, at.z};
        ++n;
    }
    if (n == 0) return std::nullopt;
    return sum * (1.0f / static_cast<float>(n));
}

void PlayView::Zoom(float factor) {
    if (pinned_ && factor > 0 && std::isfinite(factor)) zoom_ = std::clamp(zoom_ * factor, 0.4f, 3.0f);
}

const ViewFrame& PlayView::Build() {
    frame_.view = CurrentView();
    frame_.shapes.clear();
    frame_.labels.clear();
    frame_.bars.clear();
    frame_.widgets.clear();
    frame_.stations.clear();
    frame_.people.clear();
    interface_.Begin(frame_.view);
    nextGroup_ = 1;
    cashSlots_.clear();
    priceTexts_.clear();
    maxLabel_ = nullptr;
    for (const GameObject* root : world_.Roots()) Walk(*root, Context{});
    std::stable_sort(frame_.shapes.begin(), frame_.shapes.end(), [](const ViewShape& a, const ViewShape& b) {
        const int la = ShapeLayer(a.thing), lb = ShapeLayer(b.thing);
        return la != lb ? la < lb : a.depth > b.depth;
    });
    interface_.Finish(frame_, UIManager::inst && UIManager::inst->map1IncomeTxt ? UIManager::inst->map1IncomeTxt->text
                                                                                  : std::string());
    FillHud();
    return frame_;
}

void PlayView::Walk(const GameObject& o, Context context) {
    if (!o.ActiveInHierarchy()) return;
    if (&o == canvas_ || IsScreenPanel(o)) {
        interface_.Add(o);
        return;
    }
    Context below = Below(o, context);
    Visit(o, below);
    for (const GameObject* child : o.Children()) Walk(*child, below);
}

PlayView::Context PlayView::Below(const GameObject& o, Context context) {
    if (cashSlots_.contains(&o)) context.owner = Owner::Cash;
    for (const auto& component : o.Components()) {
        const Behaviour* b = component.get();
        if (dynamic_cast<const Cash*>(b)) context.owner = Owner::Cash;
        if (const auto* station = dynamic_cast<const UnlockableStation*>(b)) {
            context.station = station;
            if (dynamic_cast<const ItemSource*>(station)) context.owner = Owner::Source;
            else if (dynamic_cast<const ItemMaker*>(station)) context.owner = Owner::Maker;
            else if (dynamic_cast<const Table*>(station)) context.owner = Owner::Table;
            else context.owner = Owner::Station;
        }
        // A bought stool works while the rest of the bar is still for sale.
        if (const auto* stool = dynamic_cast<const Chair*>(b); stool && stool->Unloked) context.station = nullptr;
        // The stack's bundle slots lie below its owner, so they are known before they are met.
        if (const auto* stack = dynamic_cast<const CashStack*>(b)) {
            for (const GameObject* slot : stack->cashes) {
                if (slot) cashSlots_.insert(slot);
            }
        }
    }
    return context;
}

void PlayView::Visit(const GameObject& o, Context context) {
    for (const auto& component : o.Components()) {
        const Behaviour* b = component.get();
        if (!b->Enabled()) continue;
        if (const auto* collider = dynamic_cast<const Collider*>(b)) AddCollider(*collider, context.station);
        else if (const auto* cash = dynamic_cast<const Cash*>(b)) AddFlyingCash(o, *cash);
        else if (const auto* item = dynamic_cast<const Item*>(b)) AddItem(o, item->itemName);
        else if (const auto* customer = dynamic_cast<const Customer*>(b)) AddCustomer(*customer);
        else if (const auto* player = dynamic_cast<const PlayerController*>(b)) {
            if (player->maxTxt && player->maxTxt->ActiveInHierarchy()) maxLabel_ = player->maxTxt;
            AddPerson(o, ViewPersonKind::Player);
        } else if (dynamic_cast<const Worker*>(b)) AddPerson(o, ViewPersonKind::Worker);
        else if (dynamic_cast<const Waiter*>(b)) AddPerson(o, ViewPersonKind::Waiter);
        else if (dynamic_cast<const Supervisor*>(b)) AddPerson(o, ViewPersonKind::Supervisor);
        else if (const auto* station = dynamic_cast<const UnlockableStation*>(b)) AddStation(*station, station);
        else if (dynamic_cast<const CashCollect*>(b)) AddStation(*b, nullptr);
        else if (dynamic_cast<const ChefAnim*>(b)) AddPerson(o, ViewPersonKind::Chef);
        else if (const auto* text = dynamic_cast<const Text*>(b)) AddText(o, text->text, context.station); else if (const auto* zones = dynamic_cast<const PlayerZones*>(b)) {
            // The progress panel over the player's head, while binning or opening an unlock.
            if (zones->playerCanvas && zones->playerCanvas->ActiveInHierarchy() && zones->fillBar &&
                zones->fillBar->shown)
                pen_.Bar(zones->fillBar->gameObject->Position(), 1.2f, zones->fillBar->fillAmount,
                         FromColor(zones->fillBar->color));
        }
    }
    if (o.Components().empty() && o.Children().empty() && !(o.LocalScale() == Vec3::One())) AddBox(o, context.owner);
}

void PlayView::AddCollider(const Collider& c, const UnlockableStation* station) {
    if (c.Mover()) return;  // a sensor riding with a character
    // A station not yet bought shows its unlock zone only: its working zones wait for it.
    if (station && !station->Unlocked && !(station->unlockTrig && c.gameObject->IsChildOf(station->unlockTrig))) return;
    const WorldShape& s = c.Shape();
    if (s.Empty()) return;
    if (c.isTrigger) {
        // A zone is a patch on the ground, whatever its height.
        const Rgba tint = ZoneColor(c.Tag());
        const Vec3 centre{s.center.x, kZoneLift, s.center.z};
        if (s.kind == ShapeKind::Sphere) pen_.Disc(ViewThing::Zone, centre, s.radius, WithAlpha(tint, 60), WithAlpha(tint, 230));
        else pen_.Footprint(ViewThing::Zone, centre, Flat(s.ToWorld({s.half.x, 0, 0})),
                            Flat(s.ToWorld({0, 0, s.half.z})), WithAlpha(tint, 60), WithAlpha(tint, 230));
        if (c.Tag() == "Bin") AddBin(c);
        return;
    }
    // A wall stands from the ground, drawn no higher than a low partition so that it hides
    // nothing behind it.
    const Vec3 up = s.ToWorld({0, s.half.y, 0});
    const float drawnHalf = std::min(std::fabs(up.y), kWallDrawnHeight * 0.5f);
    const Vec3 halfUp{0, drawnHalf, 0};
    const Vec3 base{s.center.x, s.center.y - std::fabs(up.y), s.center.z};
    if (s.kind == ShapeKind::Sphere) {
        pen_.Disc(ViewThing::Wall, base + halfUp * 2.0f, s.radius, kWallTop, kNoEdge);
        return;
    }
    pen_.Box(ViewThing::Wall, base + halfUp, Flat(s.ToWorld({s.half.x, 0, 0})), halfUp,
             Flat(s.ToWorld({0, 0, s.half.z})), kWallTop, kWallSide, kNoEdge);
}

void PlayView::AddBin(const Collider& zone) {
    const WorldShape& s = zone.Shape();
    Vec3 at = Flat(s.center);
    // The bin takes 0.45 of the zone's shorter half side: half sides of 1 and 0.8 give 0.36
    // metres. The limits keep it visible in a tiny zone and modest in a large one.
    float radius = std::clamp(std::min(s.half.x, s.half.z) * 0.45f, 0.2f, 0.6f);
    DrawBin(pen_, at + Vec3{0, 0.8f, 0}, radius);
    ViewStation v;
    v.kind = StationKind::Bin;
    v.name = kBinName;
    v.at = frame_.view.ToScreen(at + Vec3{0, 2.2f, 0});
    pen_.Label(at + Vec3{0, 2.2f, 0}, v.name, {}, kNameBox);
    frame_.stations.push_back(std::move(v));
}

void PlayView::AddBox(const GameObject& o, Owner owner) {
    Vec3 scale = o.LossyScale();
    if (Smallest(scale) < 1e-3f) return;  // scaled to nothing: hidden
    Vec3 at = o.Position();
    Vec3 halfRight = o.Right() * (std::fabs(scale.x) * 0.5f);
    Vec3 halfUp = o.Up() * (std::fabs(scale.y) * 0.5f);
    Vec3 halfForward = o.Forward() * (std::fabs(scale.z) * 0.5f);
    if (&o == floor_) {
        pen_.Footprint(ViewThing::Floor, Flat(at), Flat(halfRight), Flat(halfForward), {196, 184, 150, 255}, kNoEdge);
        return;
    }
    Rgba base;
    ViewThing thing = ViewThing::Station;
    switch (owner) {
        case Owner::Source: base = {120, 85, 50, 255}; break;
        case Owner::Maker: base = {95, 115, 150, 255}; break;
        case Owner::Table: base = {175, 120, 70, 255}; break;
        case Owner::Station: base = {150, 150, 150, 255}; break;
        case Owner::Cash:
            base = {70, 175, 85, 255};
            thing = ViewThing::Cash;
            break;
        case Owner::None:
            base = {115, 115, 120, 255};
            thing = ViewThing::Prop;
            break;
    }
    if (thing == ViewThing::Cash) {
        pen_.Box(thing, at, halfRight, halfUp, halfForward, {120, 220, 120, 255}, {45, 130, 60, 255}, {20, 60, 25, 255});
        return;
    }
    // The top in the station's colour, the sides in its shade.
    pen_.Box(thing, at, halfRight, halfUp, halfForward, base, Shade(base, 0.7f), Shade(base, 0.45f));
}

void PlayView::AddFlyingCash(const GameObject& o, const Cash& cash) {
    // Bundles fly for half a second: a bright note with a dark rim and a trail behind it, never
    // smaller than a fingertip's mark, follows its arc to the wallet or the staff member.
    const Vec3 at = o.Position();
    const ViewPen::Object object(pen_, at);
    const Vec3 from = cash.Flight().lastPos;
    if (Vec3::Distance(from, at) > 1e-3f && Vec3::Distance(from, at) < 3.0f)
        pen_.Line(ViewThing::Cash, from, at, 0.18f, {150, 255, 150, 150}, 4);
    const float radius = std::max(0.22f, 9.0f / std::max(frame_.view.PixelsAt(at, 1.0f), 1e-3f));
    pen_.Circle(ViewThing::Cash, at, radius, {95, 215, 95, 255}, {15, 70, 25, 255});
    pen_.Circle(ViewThing::Cash, at, radius * 0.45f, {210, 255, 210, 255});
}

void PlayView::AddStation(const Behaviour& b, const UnlockableStation* s) {
    const std::optional<StationIdentity> id = IdentifyStation(b);
    if (!id) return;
    if (const auto* source = dynamic_cast<const ItemSource*>(&b)) DrawPlant(pen_, *source);
    ViewStation v;
    v.kind = id->kind;
    v.item = id->item;
    v.hires = id->hires;
    if (s && !s->Unlocked) {
        // For sale while its zone is open and not yet shrunk away by the purchase.
        const GameObject* zone = s->unlockTrig;
        if (!zone || !zone->ActiveInHierarchy() || std::fabs(zone->LossyScale().x) <= 0.05f) return;
        if (s->unlockTxt) {
            priceTexts_.insert(s->unlockTxt->gameObject);
            if (!s->unlockTxt->gameObject->ActiveInHierarchy()) return;
        }
        if (id->kind == StationKind::Hiring) DrawHiringSign(pen_, zone->Position(), id->hires);
        const Vec3 at = s->unlockTxt ? s->unlockTxt->gameObject->Position() : zone->Position() + Vec3{0, 1.0f, 0};
        v.forSale = true;
        v.group = nextGroup_++;
        pen_.Group(v.group);
        v.name = ForSaleName(*id);
        v.priceLeft = s->CashToUnlock();
        v.at = frame_.view.ToScreen(at) + Vec2{0, -kNameAbovePrice};
        pen_.Label(at, v.name, {0, -kNameAbovePrice}, kSaleBox);
        if (s->UnlockData()) pen_.Label(at, "$" + BaseClass::IntToComaString(v.priceLeft));
        if (s->unlockBar && s->unlockBar->shown && s->unlockBar->gameObject->ActiveInHierarchy()) {
            float k = std::fabs(zone->LossyScale().x);  // the zone shrinks away when bought
            pen_.Bar(s->unlockBar->gameObject->Position(), 1.6f * k, s->unlockBar->fillAmount, {250, 210, 50, 255},
                     {0, 16});
        }
        pen_.Group(0);
        frame_.stations.push_back(std::move(v));
        return;
    }
    // Working: a bought station whose model has grown in, or the start pile while it holds cash.
    switch (id->kind) {
        case StationKind::Hiring:
        case StationKind::BarStool: return;  // the hired staff and the stool show themselves
        case StationKind::CashPile:
            if (const auto* pile = dynamic_cast<const CashCollect*>(&b); !pile || pile->CashIndex <= 0) return;
            break;
        case StationKind::Bar:
            if (!dynamic_cast<const Table*>(&b)) return;  // a bought piece: the bar itself is named
            [[fallthrough]];
        default: {
            const auto* table = dynamic_cast<const Table*>(&b);
            const GameObject* model = table ? table->itemToAnim : nullptr;
            if (const auto* source = dynamic_cast<const ItemSource*>(&b)) model = source->itemToAnim;
            if (const auto* maker = dynamic_cast<const ItemMaker*>(&b)) {
                model = maker->itemToAnim;
                DrawMakerSign(pen_, *maker);
            }
            if (model && (!model->ActiveInHierarchy() || Largest(model->LossyScale()) < 0.3f)) return;
        }
    }
    const Vec3 at = NameSpot(b);
    v.name = id->name;
    v.at = frame_.view.ToScreen(at);
    pen_.Label(at, v.name, {}, kNameBox);
    frame_.stations.push_back(std::move(v));
}

void PlayView::AddItem(const GameObject& o, ItemName kind) {
    float k = Largest(o.LossyScale());
    if (k < 0.05f) return;  // hidden or still growing in
    // Never so small that a carried column or a maker's grid stops reading as its items.
    pen_.Icon(ViewThing::Item, o.Position(), (kind == ItemName::MixedBowl ? 0.26f : 0.22f) * k, kind, 6 * std::min(k, 1.0f));
}

// Customers don't go through AddPerson because their colour comes from their current work and they
// may carry an order bubble. The bubble is left out unless it is flagged as showing, active and
// grown past 0.05.
void PlayView::AddCustomer(const Customer& c) {
    const GameObject& o = *c.gameObject;
    if (Smallest(o.LossyScale()) < 1e-3f) return;
    frame_.people.push_back({ViewPersonKind::Customer, frame_.view.ToScreen(o.Position() + Vec3{0, kTorso, 0})});
    DrawPerson(pen_, ViewThing::Customer, o.Position() + Vec3{0, kTorso, 0}, FlatForward(o), ViewPersonKind::Customer,
               CustomerColor(c.currWork));
    // The speech bubble with the picture of the ordered item; its count is the bubble's own label.
    const GameObject* bubble = c.orderCanvas;
    if (!c.orderCanvShowing || !bubble || !bubble->ActiveInHierarchy()) return;
    float k = Largest(bubble->LossyScale());
    if (k < 0.05f) return;
    Vec3 at = bubble->Position();
    pen_.Circle(ViewThing::Customer, at, 0.46f * k, {250, 250, 250, 240}, kDarkEdge);
    // Disc and picture are both Customer shapes, so the extra hundredth of a metre places the
    // picture above the disc in Build's sort.
    if (c.myOrder) pen_.Icon(ViewThing::Customer, at + Vec3{0, 0.01f, 0}, 0.33f * k, c.myOrder->OrderName);
}

void PlayView::AddPerson(const GameObject& o, ViewPersonKind kind) {
    if (Smallest(o.LossyScale()) < 1e-3f) return;
    const Vec3 torso = o.Position() + Vec3{0, kTorso, 0};
    frame_.people.push_back({kind, frame_.view.ToScreen(torso)});
    // Player and chefs have kinds of their own in the drawing order; workers, waiters and
    // supervisors share one.
    DrawPerson(pen_, kind == ViewPersonKind::Player ? ViewThing::Player
                     : kind == ViewPersonKind::Chef ? ViewThing::Chef
                                                    : ViewThing::Staff,
               torso, FlatForward(o), kind, PersonBody(kind));
}

void PlayView::AddText(const GameObject& o, const std::string& text, const UnlockableStation* station) {
    if (text.empty() || Smallest(o.LossyScale()) < 0.05f) return;
    // An unlock zone's price is drawn with what it sells (AddStation), from the station's state.
    if (priceTexts_.contains(&o) || (station && station->unlockTxt && station->unlockTxt->gameObject == &o)) return;
    ViewLabel label;
    label.at = frame_.view.ToScreen(o.Position());
    label.text = text;
    // Only the player's label noted by Visit matches here; other labels keep the default box.
    if (&o == maxLabel_) label.box = {200, 40, 40, 230};
    frame_.labels.push_back(std::move(label));
}

void PlayView::FillHud() {
    ViewHud& h = frame_.hud;
    h = {};
    static const std::vector<ItemMaker*> noMakers;
    h.incomeAt = interface_.IncomeAt();
    if (const UIManager* ui = UIManager::inst) {
        h.wallet = ui->cashTxt ? ui->cashTxt->text : BaseClass::IntToComaString(ui->Currency1());
        // The running counter starts again at every report: the rate is what the report wrote.
        if (ui->map1IncomeTxt) h.income = ui->map1IncomeTxt->text;
        if (const MakerLvlupPanel* panel = MakerLvlupPanel::inst; panel && panel->MakerLvlupPanelShown()) {
            h.makerPanelShown = true;
            const KitchenManager* km = GameManager::KitchenManager();
            for (const ItemMaker* m : km ? km->itemMakers : noMakers) {
                if (!m || m->Id != panel->ShownMakerId()) continue;
                h.makerPanelTitle = m->machineName;
            }
        }
    }
    if (const TutorialManager* t = TutorialManager::inst) {
        h.tutorialStep = t->TutorialIndex;
        h.tutorialDone = t->TutorialIndex >= TutorialManager::kFinished;
    }
    if (const PlayerController* p = PlayerController::inst) h.maxShown = p->maxTxt && p->maxTxt->ActiveInHierarchy();
}

}  // namespace orc::app
