#pragma once
// The picture the window draws, as plain data: flat shapes, item icons, labels and bars in screen
// pixels, the interface's widgets, the stations with their names, the people by kind, and the
// heads-up display's texts. PlayView fills it from the world; the window draws it; tests read it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/item_name.hpp"
#include "platform/math.hpp"
#include "view_color.hpp"
#include "view_transform.hpp"

namespace orc {
class Button;
}  // namespace orc

namespace orc::app {

// What a shape stands for. Shapes are drawn layer by layer (ShapeLayer), and within a layer from
// the farthest to the nearest, those of one object in the order they were put down.
enum class ViewThing : std::uint8_t { Floor, Zone, Wall, Prop, Station, Customer, Chef, Staff, Player, Item, Cash };

// The ground (the floor, then the zones on it), the walls, the stations and props, the people,
// the items, the cash: each drawn over the one before, so that nobody is lost behind a tree's
// crown or a counter, and what anyone carries shows over them.
constexpr int ShapeLayer(ViewThing t) {
    switch (t) {
        case ViewThing::Floor: return 0;
        case ViewThing::Zone: return 1;
        case ViewThing::Wall: return 2;
        case ViewThing::Prop:
        case ViewThing::Station: return 3;
        case ViewThing::Customer:
        case ViewThing::Chef:
        case ViewThing::Staff:
        case ViewThing::Player: return 4;
        case ViewThing::Item: return 5;
        case ViewThing::Cash: return 6;
    }
    return 3;
}

struct ViewShape {
    enum class Form : std::uint8_t { Polygon, Circle, Line, Icon };
    static constexpr int kMaxPoints = 8;
    ViewThing thing = ViewThing::Prop;
    Form form = Form::Polygon;
    std::uint8_t count = 0;  // Polygon: the corners in p, in turn (a convex polygon)
    // Polygon: corners; Circle and Icon: p[0], the centre; Line: p[0] to p[1]
    Vec2 p[kMaxPoints];
    float size = 0;                  // Circle: radius; Line: width; Icon: from the middle to each side; pixels
    ItemName icon = ItemName::None;  // Icon: the item kind pictured (item_icons.hpp)
    float depth = 0;                 // metres from the camera of what it belongs to: the order within its layer
    Rgba fill;
    Rgba edge{0, 0, 0, 0};  // outline; none while transparent
};

// Who a drawn person is; each kind has a look of its own (person_look.hpp).
enum class ViewPersonKind : std::uint8_t { Player, Customer, Chef, Worker, Waiter, Supervisor };

struct ViewLabel {
    Vec2 at;  // centre, pixels
    int group = 0;  // labels of one station, kept together when one must make way: 0 for none
    std::string text;
    Rgba color;
    Rgba box{20, 20, 20, 170};  // background behind the text
};

// What a station is, for its look and its name.
enum class StationKind : std::uint8_t { AppleTree, GrapeVine, Maker, Table, Bar, BarStool, Bin, CashPile, Hiring };

// A station as shown: working (its name over it) or for sale (its unlock zone open: the name of
// what paying there buys, and the price left).
struct ViewStation {
    StationKind kind = StationKind::Maker;
    std::string name;
    Vec2 at;                          // the name's centre, pixels
    ItemName item = ItemName::None;   // what a source grows or a maker makes
    NpcType hires = NpcType::Worker;  // Hiring: the kind of staff
    bool forSale = false;
    int priceLeft = 0;  // forSale: what is still to be paid, from the station's own price state
    int group = 0;      // its labels' group
};


struct ViewPerson {
    ViewPersonKind kind = ViewPersonKind::Customer;
    Vec2 at;  // the body's centre, pixels
};

struct ViewBar {
    Vec2 at;  // centre, pixels
    int group = 0;  // as ViewLabel::group
    float width = 0, height = 0;
    float fill = 0;  // 0..1, from the left
    Rgba color;
};

// How a widget's picture is drawn: the picture it names, as the window pictures it. Its colour is
// the picture's own tinted by the image's colour, as an engine tints a sprite.
enum class WidgetLook : std::uint8_t {
    Plain,       // a flat rectangle in its colour (no picture, a tab, a fill)
    Panel,       // a panel's background, with a rim
    Button,      // a buy button
    Close,       // a close button: a cross
    LevelBar,    // one level of a row
    LevelDot,    // a level the game does not offer yet
    Video,       // the badge of a level earned by a rewarded video: a play mark
    Skin,        // a skin card: the player's figure in that skin
    StaffIcon,   // the face of a member of staff (`staff` says which)
    Circle,      // a round count holder
    Cash,        // the wallet's note
    Arrow,       // the pointer arrow, along the widget's own right
    Item,        // an item's icon (`icon`)
    Maker,       // a maker's picture: its plate with the icon of what it makes (`icon`)
};

// One widget of the interface with a rectangle, in drawing pixels, in the order drawn: its
// picture (an image, or a plain button), then its label over it.
struct ViewWidget {
    Vec2 p[4];  // corners: bottom left, bottom right, top right, top left of the widget (y down)
    bool image = false;
    WidgetLook look = WidgetLook::Plain;
    ItemName icon = ItemName::None;  // Item and Maker looks
    ViewPersonKind staff = ViewPersonKind::Worker;  // StaffIcon look
    int skin = 0;                    // Skin look: which skin
    Rgba fill;             // the picture's colour, tinted and faded by its canvas groups
    float fillAmount = 1;  // 0..1 of the width from the left edge
    std::string sprite;    // the picture's name, as the content gives it
    std::string text;      // empty: no label
    Rgba textColor;
    float textPixels = 0;  // the label's height, at most; the window shrinks it to fit the width
    // Drawn as out of reach: a button (or its label) that a press would not run, a buy button whose
    // price the wallet cannot pay, or one that reads "MAX".
    bool greyed = false;
    Button* button = nullptr;    // the button it belongs to: its own or the one it sits on
    bool pressable = false;      // a press of `button` would run now (it and its groups are interactable)
    bool catchesClicks = false;  // a picture or a button: a click here reaches nothing below
};

// What lies under a pixel of the window: the topmost widget there that catches clicks decides,
// so a panel's overlay keeps every press off the stick, the map and the widgets it covers.
struct ViewHit {
    bool onWidget = false;     // a widget caught the point; it reaches neither the stick nor the map
    Button* button = nullptr;  // the button a click here presses; none over a picture or an inert button
    Button* shown = nullptr;   // the button drawn here, whether or not a press would run
};

// The heads-up display, from the widget state.
struct ViewHud {
    std::string wallet;    // the wallet label's text
    int tutorialStep = 0;  // 0: no tutorial in the scene
    bool tutorialDone = false;
    bool maxShown = false;  // the player's column is full (its label stands over the column)
    bool makerPanelShown = false;
    std::string makerPanelTitle;   // the maker's name
    std::string income;            // the earnings rate as the last minute's report wrote it, "1,240/Min"
    Vec2 incomeAt;                 // where it is drawn: its top left, beside the wallet, pixels
};

struct ViewFrame {
    ViewTransform view;
    std::vector<ViewShape> shapes;  // in drawing order
    std::vector<ViewLabel> labels;  // drawn over the shapes
    std::vector<ViewBar> bars;
    std::vector<ViewWidget> widgets;    // the interface, over everything else
    std::vector<ViewStation> stations;  // the stations shown, each with its name
    std::vector<ViewPerson> people;     // the player, customers, chefs and staff shown
    bool walletPlaced = false;          // the wallet's label is one of the widgets
    ViewHud hud;

    // What a press at a drawing pixel lands on: the one test of what a person, the bot or a
    // recording can press. Nothing outside the window is hit. Its buttons stay valid until the
    // world runs on.
    ViewHit HitAt(Vec2 pixel) const;
    // A pixel where a click presses `button`: the middle of its drawn rectangle when a click there
    // reaches it, else another point of it that does; none when no click can (not drawn, covered,
    // outside the window, or inert).
    std::optional<Vec2> ClickPoint(const Button* button) const;
};

}  // namespace orc::app
