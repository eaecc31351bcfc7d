// Content names of the engine layer's own components.
#include "content/component_registry.hpp"
#include "content/widget_fields.hpp"
#include "platform/engine.hpp"
#include "platform/vertical_layout_group.hpp"

namespace orc {

void RegisterEngineComponents(ComponentRegistry& r) {
    r.Add<Camera>("Camera", CreationRank::Registrations, [](Camera& c, const Fields& f) {
        c.fieldOfView = f.Float("fieldOfView", c.fieldOfView);
        c.nearClipPlane = f.Float("nearClipPlane", c.nearClipPlane);
        c.farClipPlane = f.Float("farClipPlane", c.farClipPlane);
        c.pixelWidth = c.world->Options().screenWidth;
        c.pixelHeight = c.world->Options().screenHeight;
        if (f.Bool("main", true)) c.world->mainCamera = &c;
    });
    r.Add<VisibilityProbe>("VisibilityProbe", CreationRank::Default,
                           [](VisibilityProbe& p, const Fields& f) { p.radius = f.Float("radius", p.radius); });
    r.Add<Text>("Text", CreationRank::Default, [](Text& t, const Fields& f) {
        t.text = f.String("text", "");
        t.color = ReadColor(f, "color", t.color);
    });
    r.Add<Image>("Image", CreationRank::Default, [](Image& i, const Fields& f) {
        i.fillAmount = f.Float("fillAmount", 1.0f);
        i.sprite = f.String("sprite", "");
        i.shown = f.Bool("shown", true);
        i.color = ReadColor(f, "color", i.color);
    });
    r.Add<Button>("Button", CreationRank::Default,
                  [](Button& b, const Fields& f) { b.interactable = f.Bool("interactable", true); });
    r.Add<CanvasGroup>("CanvasGroup", CreationRank::Default, [](CanvasGroup& g, const Fields& f) {
        g.interactable = f.Bool("interactable", true);
        g.alpha = f.Float("alpha", 1.0f);
    });
    r.Add<VerticalLayoutGroup>("VerticalLayoutGroup", CreationRank::Default, [](VerticalLayoutGroup& g, const Fields& f) {
        g.paddingTop = f.Int("paddingTop", g.paddingTop);
        g.paddingBottom = f.Int("paddingBottom", g.paddingBottom);
        g.spacing = f.Float("spacing", g.spacing);
    });
    r.Add<Animator>("Animator", CreationRank::Default,
                    [](Animator& a, const Fields& f) { a.controller = f.Has("controller") ? f.Controller("controller") : nullptr; });
}

}  // namespace orc
