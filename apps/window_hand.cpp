#include "window_hand.hpp"

#include <algorithm>

#include "input_recording.hpp"
#include "platform/world.hpp"

namespace orc::app {

WindowHand::WindowHand(World& world) : world_(world), person_(world), view_(world) {
    // Presses made inside a frame or by a handler are the game's own and not seen here.
    world_.SetPressObserver([this](Button& b) { pressed_.push_back(&b); });
}

WindowHand::~WindowHand() { world_.SetPressObserver({}); }

void WindowHand::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    view_.Follow(0, width_, height_);
    fresh_ = false;
    if (recorder_) recorder_->WindowSize(width_, height_);
}

const ViewFrame& WindowHand::Look() {
    if (!fresh_) {
        frame_ = &view_.Build();
        fresh_ = true;
    }
    return *frame_;
}

const std::vector<Button*>& WindowHand::Take(const WindowInput& input) {
    pressed_.clear();
    // Only a press or a release asks what lies under the pointer.
    const bool hits = std::any_of(input.pointer.begin(), input.pointer.end(),
                                  [](const PointerEvent& e) { return e.kind != PointerEvent::Kind::Drag; });
    person_.Take(input, height_, hits ? &Look() : nullptr);
    fresh_ = false;
    if (recorder_) recorder_->Poll(input, pressed_);
    return pressed_;
}

void WindowHand::Apply() {
    person_.Apply();
    fresh_ = false;
    if (recorder_) recorder_->BeforeStep();
}

void WindowHand::Record(InputRecorder* recorder) {
    recorder_ = recorder;
    if (recorder_ && width_ > 0) recorder_->WindowSize(width_, height_);
}

}  // namespace orc::app
