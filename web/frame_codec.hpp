#pragma once
// A drawn frame (ViewFrame) as bytes the page's script draws on a 2-D canvas: a list of records,
// each a one-byte kind and its fields, little-endian, floats as 32 bits, colours as four bytes
// (r, g, b, a), texts as a 32-bit length and UTF-8. Shapes are drawn in the order they come.
// Item icons come as their parts; everything else as the view has it. The page decodes them in
// page.js (decodeFrame), which follows the kinds below.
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
        kView = 1,     // width, height (int32), centre (world x, z), up heading, pixels per metre
        kPolygon = 2,  // count (u8), fill, edge, count points
        kCircle = 3,   // centre, radius, fill, edge
        kBar = 4,      // centre, width, height, fill amount, colour
        kLabel = 5,    // centre, colour, box, text
        kWidget = 6,   // 4 corners, flags (1 image, 2 arrow, 4 button, 8 catches clicks), fill, fill amount, text colour, text
        kHud = 7,      // flags (1 wallet placed, 2 max shown, 4 maker panel shown), tutorial step (int32), wallet,
                       // income, income at, panel title, panel detail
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

    std::vector<std::uint8_t> out_;
};

}  // namespace orc::app
