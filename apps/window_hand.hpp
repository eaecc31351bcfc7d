#pragma once
// The one way the window's input reaches the game: a person's polls, the bot's hand on the screen
// (screen_hands.hpp) and a recording's replay all come through here, as pointer events in drawing
// pixels and keys. A press or a release is tested against the picture of the world as it is at
// that moment, at the window's size, by the view's own hit test: what a person could click there.
// That picture is a function of the world and the size alone (neither the drawing's pin nor its
// zoom), so a replay builds it again headless and the same events press the same buttons.
#include <vector>

#include "person_input.hpp"
#include "play_view.hpp"

namespace orc {
class World;
class Button;
}  // namespace orc

namespace orc::app {

class InputRecorder;

class WindowHand {
public:
    explicit WindowHand(World& world);
    WindowHand(const WindowHand&) = delete;
    WindowHand& operator=(const WindowHand&) = delete;
    ~WindowHand();

    // The window's drawing size, in pixels; given before the first poll. The game's camera takes
    // it: from the next frame on, what the game counts as on screen is what a window of this size
    // shows.
    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // One poll's pointer events and keys, to the stick or to the buttons under them. Returns the
    // buttons the poll pressed, valid until the next call.
    const std::vector<Button*>& Take(const WindowInput& input);
    // Right before each game frame: the stick and the touch for it.
    void Apply();
    // What the hit test sees now; built again only when the world may have changed since.
    const ViewFrame& Look();
    const PersonInput& Person() const { return person_; }
    // Every poll, size and frame from now on is written to `recorder` (none: nothing is).
    void Record(InputRecorder* recorder);

private:
    World& world_;
    PersonInput person_;
    PlayView view_;
    const ViewFrame* frame_ = nullptr;
    bool fresh_ = false;  // frame_ shows the world as it is
    int width_ = 0, height_ = 0;
    std::vector<Button*> pressed_;
    InputRecorder* recorder_ = nullptr;
};

}  // namespace orc::app
