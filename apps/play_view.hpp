#pragma once
// What the window shows, read from the world as it is: flat shapes, labels and bars in screen
// pixels, and the heads-up display's texts. It knows nothing of the window library, so the same
// picture can be checked headless.
//
// The map is read the way the scene is built: colliders are walls (solid) and zones (triggers,
// tinted by tag); a childless object with no components and a scale of its own is a box model
// (a counter, a table top, a seat, a bin, a cash bundle); items, customers, chefs, the player and
// the stations' unlock zones are read from their components. Whatever is inactive, or scaled to
// nothing (a locked station's body, a hidden bubble), is not drawn.
//
// The interface's widgets with a rectangle are placed on a screen kInterfaceHeight units high
// (as wide as the window's shape makes it), the height of a phone held upright.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/item_name.hpp"
#include "platform/math.hpp"
#include "view_transform.hpp"

namespace orc {
class World;
class GameObject;
class Collider;
class Customer;
class PlayerController;
class UnlockableStation;
class RectTransform;
class Button;
}  // namespace orc

namespace orc::app {

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// What a shape stands for. Shapes are drawn in this order, and by height within one kind.
enum class ViewThing : std::uint8_t { Floor, Zone, Wall, Prop, Station, Customer, Chef, Player, Item, Cash };

struct ViewShape {
    enum class Form : std::uint8_t { Quad, Triangle, Circle, Line };
    ViewThing thing = ViewThing::Prop;
    Form form = Form::Quad;
    Vec2 p[4];  // Quad: corners in turn; Triangle: the first three; Circle: p[0], the centre; Line: p[0] to p[1]
    float size = 0;   // Circle: radius; Line: width; pixels
    float height = 0;  // world height it stands for, the order within its kind
    Rgba fill;
    Rgba edge{0, 0, 0, 0};  // outline; none while transparent
};

struct ViewLabel {
    Vec2 at;  // centre, pixels
    std::string text;
    Rgba color;
    Rgba box{20, 20, 20, 170};  // background behind the text
};

struct ViewBar {
    Vec2 at;  // centre, pixels
    float width = 0, height = 0;
    float fill = 0;  // 0..1, from the left
    Rgba color;
};

// One widget of the interface with a rectangle, in drawing pixels, in the order drawn: its
// picture (an image, or a plain button), then its label over it.
struct ViewWidget {
    Vec2 p[4];  // corners: bottom left, bottom right, top right, top left of the widget (y down)
    bool image = false;
    Rgba fill;               // the image's colour, its canvas groups' alpha applied
    float fillAmount = 1;    // 0..1 of the width from the left edge
    std::string sprite;      // "arrow" is drawn as an arrow along the widget's own right
    std::string text;        // empty: no label
    Rgba textColor;
    Button* button = nullptr;  // what a click here presses: its own button or the one it sits on
    bool catchesClicks = false;  // a picture or a button: a click here reaches nothing below
};

// What lies under a point of the interface.
struct ViewHit {
    bool onWidget = false;     // a widget caught the point; it reaches neither the stick nor the map
    Button* button = nullptr;  // the button it presses, if any
};

// The heads-up display, from the widget state.
struct ViewHud {
    std::string wallet;   // the wallet label's text
    int tutorialStep = 0;  // 0: no tutorial in the scene
    bool tutorialDone = false;
    bool maxShown = false;  // the player's column is full
    bool makerPanelShown = false;
    std::string makerPanelTitle;  // the maker's name
    std::string makerPanelDetail;  // its levels
};

struct ViewFrame {
    ViewTransform view;
    std::vector<ViewShape> shapes;  // in drawing order
    std::vector<ViewLabel> labels;  // drawn over the shapes
    std::vector<ViewBar> bars;
    std::vector<ViewWidget> widgets;  // the interface, over everything else
    bool walletPlaced = false;        // the wallet's label is one of the widgets
    ViewHud hud;

    // The topmost widget under a drawing pixel that catches clicks. Its button stays valid until
    // the world runs on.
    ViewHit HitAt(Vec2 pixel) const;
};

class PlayView {
public:
    explicit PlayView(World& world);

    // Glides the view toward the player over `realSeconds` (onto it at the first call) and takes
    // the screen size and the player's stick turn.
    void Follow(float realSeconds, int width, int height);
    // Multiplies the zoom by `factor`, within limits.
    void Zoom(float factor);
    const ViewTransform& Transform() const { return frame_.view; }
    // Everything to draw of the world as it is now; valid until the next call.
    const ViewFrame& Build();

    static constexpr float kInterfaceHeight = 1920;  // interface units from the bottom to the top

    static Rgba ItemColor(ItemName kind);
    static Rgba ZoneColor(const std::string& tag);

private:
    // What the objects below a station, a cash bundle or the interface belong to.
    enum class Owner : std::uint8_t { None, Source, Maker, Table, Station, Cash, Canvas };
    struct Context {
        Owner owner = Owner::None;
        const UnlockableStation* station = nullptr;  // the nearest station above
    };

    void Walk(const GameObject& o, Context context);
    Context Below(const GameObject& o, Context context);  // what the object's children belong to
    void Visit(const GameObject& o, Context context);
    void AddCollider(const Collider& c, const UnlockableStation* station);
    void AddBox(const GameObject& o, Owner owner);
    void AddStation(const UnlockableStation& s);
    void AddItem(const GameObject& o, ItemName kind);
    void AddCustomer(const Customer& c);
    void AddPerson(const GameObject& o, ViewThing thing, float radius, Rgba body);
    void AddPlayer(const PlayerController& p);
    void AddText(const GameObject& o, const std::string& text);
    void AddWidget(const GameObject& o, const RectTransform& rect);
    // `underLabel`: moved down to clear a label standing at the same point.
    void AddBar(Vec3 at, float widthMetres, float fill, Rgba color, bool underLabel);
    void AddCircle(ViewThing thing, Vec3 at, float radiusMetres, Rgba fill, Rgba edge = {0, 0, 0, 0});
    void AddFootprint(ViewThing thing, Vec3 centre, Vec3 halfRight, Vec3 halfForward, Rgba fill, Rgba edge);
    void FillHud();

    World& world_;
    GameObject* floor_ = nullptr;
    GameObject* canvas_ = nullptr;  // the interface's root: its widgets are the heads-up display
    bool placed_ = false;
    float zoom_ = 1.0f;
    std::unordered_set<const GameObject*> cashSlots_;  // bundle slots of the cash stacks met so far
    const GameObject* maxLabel_ = nullptr;
    ViewFrame frame_;
};

}  // namespace orc::app
