#pragma once
// A drawn frame (ViewFrame) as bytes the page's script draws on a 2-D canvas: a list of records,
// each a one-byte kind and its fields, little-endian, floats as 32 bits, colours as four bytes
// (r, g, b, a), texts as a 32-bit length and UTF-8, in the order the window draws: the shapes,
// the bars, the labels, the stick, the heads-up display, the widgets (each its picture, then its
// label), the note. Item icons and the widgets' pictures come as the polygons and circles the
// window fills for them (widget_look.hpp). The page decodes them in page.js (decodeFrame).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.hpp"
#include "view_frame.hpp"

namespace orc::app {

// Drawn over the frame: what the page knows and the view does not.
struct PageOverlay {
    bool stickShown = false;  // a finger or the mouse holds the stick
    Vec2 stickOrigin, stickKnob;
    float stickRange = 120;
    std::string note;  // bottom line: what the bot is doing
};

class FrameCodec {
public:
    enum Kind : std::uint8_t {
        kView = 1,     // width, height (int32), the camera's eye (x, y, z) and field of view, whether the
                       // middle of the picture shows the ground (u8) and where (world x, z)
        kPolygon = 2,  // count (u8), fill, edge, count points
        kCircle = 3,   // centre, radius, fill, edge
        kBar = 4,      // centre, width, height, fill amount, colour
        kLabel = 5,    // centre, colour, box, text
        kWidget = 6,   // 4 corners, flags (1 image, 2 greyed, 4 button, 8 catches clicks, 16 pressable),
                       // look (u8), text colour, text pixels, text; after the polygons and circles of its picture
        kHud = 7,      // flags (1 wallet placed, 2 max shown, 4 maker panel shown, 8 tutorial done),
                       // tutorial step (int32), wallet, income, income at, maker panel title
        kStick = 8,    // origin, knob, range
        kNote = 9,     // text
        kPerson = 10,  // kind (u8), centre: who is drawn where
        kStation = 11  // kind (u8), flags (1 for sale), price left (int32), centre, name
    };

    // The bytes of `frame` with `overlay`, valid until the next call.
    const std::vector<std::uint8_t>& Encode(const ViewFrame& frame, const PageOverlay& overlay);

private:
    void Byte(std::uint8_t v) { out_.push_back(v); }
    void Int(std::int32_t v);
    void Float(float v);
    void Point(Vec2 p) {
        Float(p.x);
        Float(p.y);
    }
    void Color(Rgba c);
    void Text(std::string_view s);
    void Polygon(const Vec2* p, int count, Rgba fill, Rgba edge);
    void Circle(Vec2 centre, float radius, Rgba fill, Rgba edge);
    void Shape(const ViewShape& s);
    void Icon(ItemName kind, Vec2 centre, float half);
    void WidgetPicture(const ViewWidget& w);

    std::vector<std::uint8_t> out_;
};

}  // namespace orc::app
