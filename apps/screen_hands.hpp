#pragma once
// The bot's hands in the window: a thumb and a finger on the picture, as a person's. The stick is
// a press where a thumb rests (low on the screen, clear of every drawn widget) and a drag from
// there; a button is a click at a point of its drawn rectangle that the view's hit test gives to
// it. Both are pointer events given to the window's hand (window_hand.hpp), the way a person's
// mouse gives them, so a button that is not drawn, is covered or is drawn inert is not pressed,
// and a recording of the window holds the bot's hand as it holds a person's.
#include <optional>

#include "bot/bot_hands.hpp"
#include "person_input.hpp"

namespace orc::app {

class WindowHand;

class ScreenHands final : public BotHands {
public:
    explicit ScreenHands(WindowHand& hand) : hand_(hand) {}
    bool Push(Vec2 axes) override;
    void Release() override;
    bool Press(Button& button) override;

    // Where the thumb rests while it holds the stick, in drawing pixels.
    std::optional<Vec2> Thumb() const { return held_ ? std::optional<Vec2>(rest_) : std::nullopt; }

private:
    // The first place a thumb may rest that no drawn widget covers; none when all are covered.
    std::optional<Vec2> RestPoint();
    void Send(PointerEvent::Kind kind, Vec2 at);

    WindowHand& hand_;
    bool held_ = false;
    Vec2 rest_, at_;
    WindowInput input_;  // reused for every poll the hands give
};

}  // namespace orc::app
