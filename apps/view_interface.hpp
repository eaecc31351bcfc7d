#pragma once
// The interface as the window draws it: every active widget with a rectangle under the screen's
// canvases (the heads-up display, the upgrade and maker panels, the order board, the diagnostics,
// the ads), each where its rectangle says on a screen kInterfaceHeight units high (as wide as the
// window's shape makes it), with its picture, its label and the button a click on it presses.
//
// The canvases are drawn in a fixed order, as an engine's sort orders would stack them: the
// heads-up display, the board and the diagnostics; the upgrade and maker panels over them; the
// tutorial's step objects over those, so that a step's own button (the player tab of step 21)
// shows over the panel it guides through; the notices that stop the game (pause, no internet,
// the ad break, the splash) over all of them; the ads on top. So a notice is never hidden
// behind a panel, and its button stays within reach.
//
// The children of a vertical layout are stacked from its top, by its margins and its gap, as the
// engine's layout would place them. A buy button whose label asks a price ("$1,200") that the
// wallet cannot pay, or reads "MAX", is greyed, its label too.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.hpp"
#include "view_frame.hpp"

namespace orc {
class World;
class GameObject;
class Button;
struct Color;
}  // namespace orc

namespace orc::app {

// A widget's colour (0..1 a channel) in the window's bytes.
Rgba FromColor(const Color& c);

class InterfaceView {
public:
    static constexpr float kInterfaceHeight = 1920;  // interface units from the bottom to the top

    explicit InterfaceView(World& world) : world_(world) {}

    // Starts a frame on a window of `view`'s size.
    void Begin(const ViewTransform& view);
    // Every active widget under the canvas `root`, in the order it is drawn within it.
    void Add(const GameObject& root);
    // Puts the widgets into `frame` in drawing order, with the earnings rate `income` (the text
    // the last report wrote, empty for none) beside the wallet, and moves the world's labels that
    // the tutorial's banner would hide to just below it (a station's labels together).
    void Finish(ViewFrame& frame, const std::string& income);

    bool WalletPlaced() const { return walletPlaced_; }
    // Where the earnings rate goes, beside the wallet's panel: its top left, pixels.
    Vec2 IncomeAt() const { return incomeAt_; }

private:
    enum Layer { kHud, kPanels, kTutorial, kNotices, kAds, kLayers };
    struct Place {
        Vec2 shift;            // interface units a layout moved this part of the tree by
        float alpha = 1;       // of the canvas groups above
        Layer layer = kHud;
        bool banner = false;   // part of the tutorial's banner
    };

    void Walk(const GameObject& o, Place place);
    Layer LayerOf(const GameObject& o, Layer above) const;
    void AddWidget(const GameObject& o, const Place& place);
    // Where a vertical layout puts each of its active children: their shifts.
    void LayOut(const GameObject& group, Vec2 shift);
    void Look(ViewWidget& w, const std::string& sprite) const;
    bool Greyed(const Button& b);
    Vec2 ToPixels(Vec2 units) const;

    World& world_;
    float pixelsPerUnit_ = 1;
    Vec2 screen_;      // the screen in interface units
    int heightPixels_ = 0;
    std::vector<ViewWidget> layers_[kLayers];
    std::vector<std::pair<Vec2, Vec2>> banners_;  // the banner's rectangles, pixels: low and high corners
    std::unordered_map<const GameObject*, Vec2> laidOut_;  // a layout's child: its shift
    std::unordered_map<const Button*, bool> greyed_;       // worked out once per frame
    bool walletPlaced_ = false;
    static constexpr float kIncomeHeight = 50;  // interface units
    Vec2 incomeAt_{230, 30};
};

}  // namespace orc::app
