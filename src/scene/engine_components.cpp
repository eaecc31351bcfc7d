// Content names of the engine layer's own components.
#include "content/component_registry.hpp"
#include "content/widget_fields.hpp"
#include "platform/engine.hpp"
#include "platform/vertical_layout_group.hpp"

namespace orc {
namespace {
// The object's path from its root, as World::Find takes it.
std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    // Walks upwards, putting each parent's name in front: C under B under A gives "A/B/C".
    for (const GameObject* p = o.Parent(); p; p = p->Parent()) path = p->name + "/" + path;
    return path;
}

Vec2 ReadVec2(const Fields& f, std::string_view key, Vec2 def) {
    if (!f.Has(key)) return def;
    std::vector<float> v = f.Floats(key);
    // A missing key quietly gives def, but a key that is present must hold exactly two numbers;
    // one or three are reported through Fail.
    if (v.size() != 2) f.Fail(key, "an array of two numbers [x, y]");
    return {v[0], v[1]};
}
}  // namespace

void RegisterEngineComponents(ComponentRegistry& r) {
    r.Add<Camera>("Camera", CreationRank::Registrations, [](Camera& c, const Fields& f) {
        // A view of 0 or 180 degrees, or clip planes out of order, project nothing.
        c.fieldOfView = f.FloatIn("fieldOfView", c.fieldOfView, 1, 179, "degrees");
        c.nearClipPlane = f.FloatIn("nearClipPlane", c.nearClipPlane, 0.001f, 1000, "metres");
        c.farClipPlane = f.FloatIn("farClipPlane", c.farClipPlane, 0.001f, 1e6f, "metres");
        if (!(c.farClipPlane > c.nearClipPlane)) f.Fail("farClipPlane", "metres beyond nearClipPlane");
        c.pixelWidth = c.world->Options().screenWidth;
        c.pixelHeight = c.world->Options().screenHeight;
        if (f.Bool("main", true)) c.world->mainCamera = &c;
    });
    r.Add<VisibilityProbe>("VisibilityProbe", CreationRank::Default,
                           [](VisibilityProbe& p, const Fields& f) { p.radius = f.FloatIn("radius", p.radius, 0, 1000, "metres"); });
    r.Add<Text>("Text", CreationRank::Default, [](Text& t, const Fields& f) {
        t.text = f.String("text", "");
        t.color = ReadColor(f, "color", t.color);
    });
    r.Add<Image>("Image", CreationRank::Default, [](Image& i, const Fields& f) {
        i.fillAmount = f.FloatIn("fillAmount", 1.0f, 0, 1, "a fraction");
        i.sprite = f.String("sprite", "");
        // Room for any picture name the game gives an image in play ("icon_apple_glass").
        constexpr std::size_t kSpriteNameRoom = 32;
        i.sprite.reserve(kSpriteNameRoom);
        i.shown = f.Bool("shown", true);
        i.color = ReadColor(f, "color", i.color);
    });
    r.Add<Button>("Button", CreationRank::Default, [](Button& b, const Fields& f) {
        b.interactable = f.Bool("interactable", true);
        // What a press shows and hides, as a scene wires a panel's open and close buttons. The
        // object is found again at each press: it may have been destroyed since.
        for (const char* key : {"shows", "hides"}) {
            if (!f.Has(key)) continue;
            const bool show = key[0] == 's';
            for (GameObject* o : f.Objects(key)) {
                b.AddListener([&world = *b.world, path = PathOf(*o), show] {
                    if (GameObject* target = world.Find(path)) target->SetActive(show);
                });
            }
        }
    });
    r.Add<RectTransform>("RectTransform", CreationRank::Default, [](RectTransform& t, const Fields& f) {
        // "anchor" pins both anchors to one point; "anchorMin" and "anchorMax" stretch.
        Vec2 anchor = ReadVec2(f, "anchor", t.anchorMin);
        t.anchorMin = ReadVec2(f, "anchorMin", anchor);
        t.anchorMax = ReadVec2(f, "anchorMax", f.Has("anchor") ? anchor : t.anchorMax);
        t.pivot = ReadVec2(f, "pivot", t.pivot);
        t.anchoredPosition = ReadVec2(f, "anchoredPosition", t.anchoredPosition);
        t.sizeDelta = ReadVec2(f, "size", t.sizeDelta);
    });
    r.Add<CanvasGroup>("CanvasGroup", CreationRank::Default, [](CanvasGroup& g, const Fields& f) {
        g.interactable = f.Bool("interactable", true);
        g.alpha = f.FloatIn("alpha", 1.0f, 0, 1, "a fraction");
    });
    r.Add<VerticalLayoutGroup>("VerticalLayoutGroup", CreationRank::Default, [](VerticalLayoutGroup& g, const Fields& f) {
        // Interface units: the screen is 1920 high.
        g.paddingTop = f.IntIn("paddingTop", g.paddingTop, 0, 4000, "interface units");
        g.paddingBottom = f.IntIn("paddingBottom", g.paddingBottom, 0, 4000, "interface units");
        g.spacing = f.FloatIn("spacing", g.spacing, 0, 4000, "interface units");
    });
    r.Add<Animator>("Animator", CreationRank::Default,
                    [](Animator& a, const Fields& f) { a.SetController(f.Has("controller") ? f.Controller("controller") : nullptr); });
}

}  // namespace orc
