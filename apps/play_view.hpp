#pragma once
// What the window shows (a ViewFrame), read from the world as it is. It knows nothing of the
// window library, so the same picture can be checked headless.
//
// The map is read the way the scene is built: colliders are walls (solid) and zones (triggers,
// tinted by tag); a childless object with no components and a scale of its own is a box model
// (a counter, a table top, a seat, a bin, a cash bundle); items (each kind its icon), people
// (each kind its look), the stations (their looks and names) and their unlock zones (what they
// sell and the price left) are read from their components. Whatever is inactive, or scaled to
// nothing (a locked station's body, a hidden bubble), is not drawn.
//
// The world is seen through the game's own camera at the window's size (view_transform.hpp); the
// canvases' widgets are placed and stacked by InterfaceView (view_interface.hpp) on a screen
// kInterfaceHeight units high (as wide as the window's shape makes it), the height of a phone
// held upright.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/item_name.hpp"
#include "platform/math.hpp"
#include "view_frame.hpp"
#include "view_interface.hpp"
#include "view_pen.hpp"

namespace orc {
class World;
class GameObject;
class Collider;
class Customer;
class Cash;
class PlayerController;
class UnlockableStation;
class RectTransform;
class Button;
class Behaviour;
}  // namespace orc

namespace orc::app {

class PlayView {
public:
    explicit PlayView(World& world);

    // Takes the window's size in pixels and gives it to the game's camera, whose view of the
    // world the window shows: from the next game frame on, what the game counts as on screen is
    // what the window shows. `realSeconds` is kept for the callers that pace a view of their own.
    void Follow(float realSeconds, int width, int height);
    // Holds the view over a world point (x, z), seen as the game's camera sees its pivot, instead
    // of where the game's camera is: a look at an area, no longer the game's own framing.
    void Pin(Vec2 ground) { pinned_ = ground; }
    // The middle of an area's stations ("farm", "kitchen" or "dining"), where a view of it is
    // pinned; none for another name or an area without stations.
    static std::optional<Vec2> AreaCentre(std::string_view area);
    // Multiplies the distance of a pinned view by 1 / `factor`, within limits. The game's own
    // camera keeps its framing: without a pin the window shows what it frames.
    void Zoom(float factor);
    const ViewTransform& Transform() const { return frame_.view; }
    // Everything to draw of the world as it is now; valid until the next call.
    const ViewFrame& Build();

    static constexpr float kInterfaceHeight = InterfaceView::kInterfaceHeight;

    static Rgba ZoneColor(const std::string& tag);

private:
    // What the objects below a station, a cash bundle or the interface belong to.
    enum class Owner : std::uint8_t { None, Source, Maker, Table, Station, Cash };
    struct Context {
        Owner owner = Owner::None;
        const UnlockableStation* station = nullptr;  // the nearest station above
    };

    void Walk(const GameObject& o, Context context);
    Context Below(const GameObject& o, Context context);  // what the object's children belong to
    void Visit(const GameObject& o, Context context);
    void AddCollider(const Collider& c, const UnlockableStation* station);
    void AddBox(const GameObject& o, Owner owner);
    // A station or cash pile: its look, its name, and while it is for sale its price and fill.
    void AddStation(const Behaviour& b, const UnlockableStation* station);
    void AddBin(const Collider& zone);
    // A bundle of the cash pool in flight: its trail and the bundle, large enough to follow.
    void AddFlyingCash(const GameObject& o, const Cash& cash);
    ViewTransform CurrentView() const;
    void AddItem(const GameObject& o, ItemName kind);
    void AddCustomer(const Customer& c);
    void AddPerson(const GameObject& o, ViewPersonKind kind);
    void AddText(const GameObject& o, const std::string& text, const UnlockableStation* station);
    void FillHud();

    World& world_;
    GameObject* floor_ = nullptr;
    GameObject* canvas_ = nullptr;  // the interface's root: its widgets are the heads-up display
    int width_ = 1280, height_ = 720;
    std::optional<Vec2> pinned_;
    float zoom_ = 1.0f;
    std::unordered_set<const GameObject*> cashSlots_;  // bundle slots of the cash stacks met so far
    const GameObject* maxLabel_ = nullptr;
    ViewFrame frame_;
    ViewPen pen_{frame_};
    InterfaceView interface_{world_};
    int nextGroup_ = 1;  // the next station's label group
    std::unordered_set<const GameObject*> priceTexts_;  // the unlock zones' price labels met so far
};

}  // namespace orc::app
