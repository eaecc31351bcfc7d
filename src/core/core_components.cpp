// Content names of the core's components.
#include "content/component_registry.hpp"
#include "core/game_manager.hpp"
#include "core/game_version.hpp"
#include "core/item.hpp"
#include "core/render_checking.hpp"
#include "core/text_look_at_cam.hpp"
#include "platform/engine.hpp"

namespace orc {

// Each setup function copies content fields into a new component and reports unusable content
// through Fail. Numbers that pass the member's own value as second argument are optional and keep
// that default.
void RegisterCoreComponents(ComponentRegistry& r) {
    r.Add<GameManager>("GameManager", CreationRank::Registrations, [](GameManager& g, const Fields& f) {
        // Content without lvlNumber starts at level 1, the member's initial value.
        g.lvlNumber = f.Int("lvlNumber", g.lvlNumber);
        g.capacitySp = f.String("capacitySp");
        g.speedSp = f.String("speedSp");
        g.lvlupVfx = f.Object("lvlupVfx");
        g.lvlupTxtSr = f.Component<Image>("lvlupTxtSr");
        g.speedVfx = f.Object("speedVfx");
        g.capVfx = f.Object("capVfx");
        // The caption and the particles travel with the effect to its target.
        for (std::string_view key : {"lvlupTxtSr", "speedVfx", "capVfx"}) {
            if (!f.Object(key)->IsChildOf(g.lvlupVfx)) f.Fail(key, "an object inside lvlupVfx");
        }
        // ResetVfx parents the effect under the GameManager's object, which must not lie inside it.
        if (g.gameObject->IsChildOf(g.lvlupVfx)) f.Fail("lvlupVfx", "an object that does not hold the GameManager");
    });
    r.Add<Item>("Item", CreationRank::Default, [](Item& item, const Fields& f) {
        std::string name = f.String("itemName");
        auto kind = ItemNameFromString(name);
        // None is a real enum value but names no item, so it is refused like an unknown name. The
        // next line dereferences kind and relies on Fail not returning.
        if (!kind || *kind == ItemName::None) f.Fail("itemName", "an item kind (Apple, AppleGlass, Grape, GrapeGlass, MixedGlass or MixedBowl)");
        item.itemName = *kind;
        item.xOffset = f.Float("xOffset", item.xOffset);
        item.yOffset = f.Float("yOffset", item.yOffset);
        item.eatClipVal = f.Int("eatClipVal", item.eatClipVal);
    });
    r.Add<GameVersion>("GameVersion", CreationRank::Default, [](GameVersion& v, const Fields& f) {
        // An explicit txt path wins; without one the label is looked up on the component's own
        // object, and finding none there is a content error.
        v.txt = f.Has("txt") ? f.Component<Text>("txt") : v.gameObject->GetComponent<Text>();
        if (!v.txt) f.Fail("txt", "a path to a label (an object with a Text), or a Text on the same object");
    });
    // No setup function, as this component reads no fields from content.
    r.Add<TextLookAtCam>("TextLookAtCam", CreationRank::Default);
    r.Add<RenderChecking>("RenderChecking", CreationRank::Default, [](RenderChecking& c, const Fields& f) {
        // The probe is a sibling component rather than a field, so the failure is reported against
        // type.
        if (!c.gameObject->GetComponent<VisibilityProbe>())
            f.Fail("type", "a VisibilityProbe on the same object: it tells the object's visibility");
        // objs is optional; when absent, the list stays as constructed.
        if (f.Has("objs")) c.objs = f.Objects("objs");
    });
}

}  // namespace orc
