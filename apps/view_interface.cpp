#include "view_interface.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/game_manager.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/vertical_layout_group.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "services/simulated_ad_network.hpp"
#include "ui/maker_lvlup_panel.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"
#include "view_transform.hpp"

namespace orc::app {

Rgba FromColor(const Color& c) {
    auto f = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

namespace {

// A picture's own colour tinted by an image's colour, channel by channel.
Rgba Tint(Rgba base, Rgba tint) {
    auto m = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
    return {m(base.r, tint.r), m(base.g, tint.g), m(base.b, tint.b), m(base.a, tint.a)};
}

Rgba Faded(Rgba c, float alpha) {
    return WithAlpha(c, static_cast<std::uint8_t>(static_cast<float>(c.a) * alpha + 0.5f));
}

// The price a buy button's label asks: "$" and grouped digits; none for any other label.
std::optional<long long> AskedPrice(std::string_view label) {
    if (label.size() < 2 || label.front() != '$') return std::nullopt;
    long long price = 0;
    for (char c : label.substr(1)) {
        if (c == ',') continue;
        if (c < '0' || c > '9' || price > 1'000'000'000'000LL) return std::nullopt;
        price = price * 10 + (c - '0');
    }
    return price;
}

// The label of a button: its own, else the first of its children's.
const Text* LabelOf(const Button& b) {
    if (const auto* t = b.GetComponent<Text>()) return t;
    for (const GameObject* child : b.gameObject->Children()) {
        if (const auto* t = child->GetComponent<Text>(); t && child->ActiveSelf()) return t;
    }
    return nullptr;
}

}  // namespace

void InterfaceView::Begin(const ViewTransform& view) {
    heightPixels_ = view.height;
    pixelsPerUnit_ = static_cast<float>(view.height) / kInterfaceHeight;
    screen_ = {static_cast<float>(view.width) / pixelsPerUnit_, kInterfaceHeight};
    for (auto& layer : layers_) layer.clear();
    banners_.clear();
    laidOut_.clear();
    greyed_.clear();
    walletPlaced_ = false;
    incomeAt_ = {230, 30};
}

Vec2 InterfaceView::ToPixels(Vec2 units) const {
    return {units.x * pixelsPerUnit_, static_cast<float>(heightPixels_) - units.y * pixelsPerUnit_};
}

void InterfaceView::Add(const GameObject& root) {
    Place place;
    place.layer = LayerOf(root, kHud);
    Walk(root, place);
}

InterfaceView::Layer InterfaceView::LayerOf(const GameObject& o, Layer above) const {
    Layer layer = above;
    auto is = [&o](const GameObject* g) { return g == &o; };
    if (const UIManager* ui = UIManager::inst) {
        if (is(ui->pausedPanel) || is(ui->noInterPanel) || is(ui->adbreakObj) || is(ui->splashPanel))
            layer = std::max(layer, kNotices);
    }
    if (const PlayerUpgradePanel* p = PlayerUpgradePanel::inst; p && is(p->upgradePanel)) layer = std::max(layer, kPanels);
    if (const MakerLvlupPanel* p = MakerLvlupPanel::inst; p && p->makerLvlupPanel && is(p->makerLvlupPanel->gameObject))
        layer = std::max(layer, kPanels);
    if (o.GetComponent<SimulatedAdNetwork>()) layer = kAds;
    return layer;
}

void InterfaceView::Walk(const GameObject& o, Place place) {
    if (!o.ActiveInHierarchy()) return;
    place.layer = LayerOf(o, place.layer);
    if (auto found = laidOut_.find(&o); found != laidOut_.end()) place.shift = place.shift + found->second;
    if (const auto* group = o.GetComponent<CanvasGroup>()) place.alpha *= Mathf::Clamp01(group->alpha);
    if (const TutorialManager* t = TutorialManager::inst) {
        for (std::size_t i = 1; i < t->tutorialSteps.size(); ++i) {
            if (t->tutorialSteps[i] != &o) continue;
            place.banner = true;
            place.layer = std::max(place.layer, kTutorial);
        }
    }
    if (const auto* rect = o.GetComponent<RectTransform>(); rect && rect->Enabled()) AddWidget(o, place);
    if (o.GetComponent<VerticalLayoutGroup>() && o.GetComponent<RectTransform>()) LayOut(o, place.shift);
    for (const GameObject* child : o.Children()) Walk(*child, place);
}

void InterfaceView::LayOut(const GameObject& group, Vec2 shift) {
    const auto& layout = *group.GetComponent<VerticalLayoutGroup>();
    Vec2 corners[4];
    group.GetComponent<RectTransform>()->Corners(screen_, corners);
    // From the top left of the group's rectangle down, each child's top left at the next place.
    const Vec2 topLeft = corners[3] + shift;
    float down = static_cast<float>(layout.paddingTop);
    for (const GameObject* child : group.Children()) {
        const auto* rect = child->GetComponent<RectTransform>();
        if (!child->ActiveSelf() || !rect) continue;
        Vec2 own[4];
        rect->Corners(screen_, own);
        const Vec2 at{topLeft.x, topLeft.y - down};
        laidOut_[child] = at - (own[3] + shift);
        down += std::fabs(own[3].y - own[0].y) + layout.spacing;
    }
}

void InterfaceView::AddWidget(const GameObject& o, const Place& place) {
    const auto& rect = *o.GetComponent<RectTransform>();
    ViewWidget w;
    Vec2 units[4];
    rect.Corners(screen_, units);
    for (int i = 0; i < 4; ++i) w.p[i] = ToPixels(units[i] + place.shift);
    // Scaled to nothing (the arrow while it is off, a button shrunk away): nothing to see or hit.
    const Vec2 across = w.p[1] - w.p[0], up = w.p[3] - w.p[0];
    if (std::fabs(across.x * up.y - across.y * up.x) < 0.25f) return;
    const auto* button = o.GetComponent<Button>();
    if (const auto* image = o.GetComponent<Image>(); image && image->Enabled() && image->shown) {
        w.image = true;
        w.sprite = image->sprite;
        Look(w, image->sprite);
        w.fill = Faded(Tint(w.fill, FromColor(image->color)), place.alpha);
        w.fillAmount = Mathf::Clamp01(std::isfinite(image->fillAmount) ? image->fillAmount : 0.0f);
    } else if (button) {
        w.image = true;  // a button without a picture of its own still shows where to press
        w.fill = Faded({60, 130, 230, 255}, place.alpha);
    }
    const float heightUnits = std::fabs(units[3].y - units[0].y);
    if (const auto* text = o.GetComponent<Text>(); text && text->Enabled()) {
        w.text = text->text;
        w.textColor = Faded(FromColor(text->color), place.alpha);
        w.textPixels = std::clamp(heightUnits * 0.55f, 24.0f, 96.0f) * pixelsPerUnit_;
    }
    w.catchesClicks = w.image;
    // A click on a button's label or picture presses the button.
    for (const GameObject* g = &o; g; g = g->Parent()) {
        if (auto* b = g->GetComponent<Button>()) {
            w.button = b;
            w.pressable = b->CanPress();
            w.greyed = !w.pressable || Greyed(*b);
            break;
        }
        if (g->GetComponent<VerticalLayoutGroup>()) break;  // a list's rows are pressed one by one
    }
    if (!w.image && w.text.empty()) return;
    if (place.banner && w.image) {
        Vec2 lo = w.p[0], hi = w.p[0];
        for (const Vec2& p : w.p) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        banners_.emplace_back(lo, hi);
    }
    if (UIManager::inst && UIManager::inst->cashTxt && &o == UIManager::inst->cashTxt->gameObject) {
        walletPlaced_ = true;
        // The earnings rate goes under the wallet's panel (the label's parent, when it has one).
        const GameObject* panel = o.Parent() && o.Parent()->GetComponent<RectTransform>() ? o.Parent() : &o;
        Vec2 corners[4];
        panel->GetComponent<RectTransform>()->Corners(screen_, corners);
        // Beside the panel, level with its bottom edge: under it a banner may stand.
        incomeAt_ = ToPixels(corners[1] + place.shift + Vec2{16, kIncomeHeight});
    }
    layers_[place.layer].push_back(std::move(w));
}

bool InterfaceView::Greyed(const Button& b) {
    if (auto found = greyed_.find(&b); found != greyed_.end()) return found->second;
    bool greyed = false;
    if (const Text* label = LabelOf(b)) {
        if (label->text == "MAX") greyed = true;
        else if (std::optional<long long> price = AskedPrice(label->text); price && UIManager::inst)
            greyed = *price > UIManager::inst->Currency1();
    }
    greyed_[&b] = greyed;
    return greyed;
}

void InterfaceView::Look(ViewWidget& w, const std::string& sprite) const {
    w.fill = {255, 255, 255, 255};
    if (sprite.empty()) return;
    struct Named {
        std::string_view name;
        WidgetLook look;
        Rgba base;
    };
    static constexpr Named kNamed[] = {
        {"panel_bg", WidgetLook::Panel, {34, 38, 50, 240}},
        {"btn_green", WidgetLook::Button, {70, 185, 90, 255}},
        {"btn_close", WidgetLook::Close, {215, 70, 60, 255}},
        {"lvlup_bar", WidgetLook::LevelBar, {255, 255, 255, 255}},
        {"lvlup_dot", WidgetLook::LevelDot, {255, 255, 255, 255}},
        {"icon_video", WidgetLook::Video, {225, 50, 60, 255}},
        {"count_circle", WidgetLook::Circle, {225, 55, 50, 255}},
        {"cash", WidgetLook::Cash, {255, 255, 255, 255}},
        {"arrow", WidgetLook::Arrow, {255, 255, 255, 255}},
        {"tab", WidgetLook::Plain, {255, 255, 255, 255}},
    };
    for (const Named& n : kNamed) {
        if (sprite == n.name) {
            w.look = n.look;
            w.fill = n.base;
            return;
        }
    }
    if (sprite.starts_with("skin_")) {
        w.look = WidgetLook::Skin;
        std::from_chars(sprite.data() + 5, sprite.data() + sprite.size(), w.skin);
        return;
    }
    if (const PlayerUpgradePanel* p = PlayerUpgradePanel::inst) {
        if (sprite == p->workerSp || sprite == p->waiterSp) {
            w.look = WidgetLook::StaffIcon;
            w.staff = sprite == p->workerSp ? ViewPersonKind::Worker : ViewPersonKind::Waiter;
            w.fill = {235, 225, 205, 255};
            return;
        }
    }
    if (const FarmManager* farm = GameManager::FarmManager()) {
        for (int k = 0; k < static_cast<int>(ItemName::None); ++k) {
            if (farm->GetItemSpByName(static_cast<ItemName>(k)) == sprite) {
                w.look = WidgetLook::Item;
                w.icon = static_cast<ItemName>(k);
                w.fill = {250, 248, 240, 255};
                return;
            }
        }
    }
    if (const KitchenManager* kitchen = GameManager::KitchenManager()) {
        for (const ItemMaker* m : kitchen->itemMakers) {
            if (m && m->machineSprite == sprite) {
                w.look = WidgetLook::Maker;
                w.icon = m->madeItem;
                w.fill = {95, 115, 150, 255};
                return;
            }
        }
    }
}

void InterfaceView::Finish(ViewFrame& frame, const std::string& income) {
    if (!income.empty()) {
        // The earnings rate of the last minute, on the heads-up display beside the wallet: drawn
        // with it, under any panel.
        ViewWidget w;
        const float height = kIncomeHeight * pixelsPerUnit_,
                    width = height * 0.42f * static_cast<float>(income.size() + 1) + height * 0.4f;
        const Vec2 at = incomeAt_;
        w.p[0] = {at.x, at.y + height};
        w.p[1] = {at.x + width, at.y + height};
        w.p[2] = {at.x + width, at.y};
        w.p[3] = at;
        w.image = true;
        w.fill = {12, 14, 18, 175};
        w.text = "$" + income;
        w.textColor = {170, 240, 170, 255};
        w.textPixels = height;
        layers_[kHud].push_back(std::move(w));
    }
    frame.widgets.clear();
    for (auto& layer : layers_) {
        for (ViewWidget& w : layer) frame.widgets.push_back(std::move(w));
    }
    frame.walletPlaced = walletPlaced_;
    if (banners_.empty()) return;
    // A world label under the banner goes just below it; the others of its station go along,
    // so that the station's name still stands over its price.
    constexpr float kHalfLabel = 11, kGap = 4;
    auto bannerOver = [&](Vec2 at) {  // the lowest edge of a banner covering a label there; 0 for none
        float bottom = 0;
        for (const auto& [lo, hi] : banners_) {
            if (at.x >= lo.x && at.x <= hi.x && at.y + kHalfLabel >= lo.y && at.y - kHalfLabel <= hi.y)
                bottom = std::max(bottom, hi.y);
        }
        return bottom;
    };
    struct Group {
        float top = 1e30f;    // the highest label's centre
        float bottom = 0;     // the lowest edge of the banners over any of its labels
    };
    std::unordered_map<int, Group> groups;
    for (ViewLabel& l : frame.labels) {
        const float bottom = bannerOver(l.at);
        if (l.group == 0) {
            if (bottom > 0) l.at.y = bottom + kHalfLabel + kGap;
            continue;
        }
        Group& g = groups[l.group];
        g.top = std::min(g.top, l.at.y);
        g.bottom = std::max(g.bottom, bottom);
    }
    std::unordered_map<int, float> moveGroup;
    for (const auto& [id, g] : groups) {
        if (g.bottom > 0) moveGroup[id] = g.bottom + kHalfLabel + kGap - g.top;
    }
    if (moveGroup.empty()) return;
    for (ViewLabel& l : frame.labels) {
        if (auto m = moveGroup.find(l.group); l.group != 0 && m != moveGroup.end()) l.at.y += m->second;
    }
    for (ViewBar& b : frame.bars) {
        if (auto m = moveGroup.find(b.group); b.group != 0 && m != moveGroup.end()) b.at.y += m->second;
    }
    for (ViewStation& s : frame.stations) {
        if (auto m = moveGroup.find(s.group); s.group != 0 && m != moveGroup.end()) s.at.y += m->second;
    }
}

}  // namespace orc::app
