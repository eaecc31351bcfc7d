#pragma once
// Interface widgets as state only: the window front end draws them, tests and the bot read and
// press them.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.hpp"
#include "platform/math.hpp"

namespace orc {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

class Text : public Behaviour {
public:
    std::string text;
    Color color;
    // Reuses the label's buffer, so an unchanged length never allocates.
    void SetText(std::string_view t) { text.assign(t.data(), t.size()); }
};

class Image : public Behaviour {
public:
    float fillAmount = 1.0f;  // 0..1
    Color color;
    std::string sprite;  // picture name
    bool shown = true;
};

// A button's press runs its handlers in the order they were added, when it and every canvas
// group above it are interactable and its object is active.
class Button : public Behaviour {
public:
    bool interactable = true;
    void AddListener(Action fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners();
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    bool CanPress() const;
    bool Press();  // false when the press was ignored

private:
    std::deque<Action> listeners_;  // a handler may add handlers while it runs
    bool pressing_ = false;
    std::size_t removeAfterPress_ = 0;  // handlers removed by a running handler
};

class CanvasGroup : public Behaviour {
public:
    bool interactable = true;
    float alpha = 1.0f;
};

// Where a widget sits on the screen, in interface units with y up and the screen's bottom left at
// (0, 0). The anchors are fractions of the rectangle above (the nearest ancestor with one, else the
// screen): equal anchors pin the widget to a point of it, apart they stretch it between them.
// `anchoredPosition` moves the pivot away from the anchors and `sizeDelta` is added to the
// stretched size (the whole size for pinned anchors). The object's local scale (x, y) and turn
// apply about the pivot, and carry to the widgets below.
class RectTransform : public Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};  // fraction of the rectangle that sits at the anchored position
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    RectTransform* ParentRect() const;
    // The size before scaling, on a screen `screen` units wide and high.
    Vec2 Size(Vec2 screen) const;
    // A point of the rectangle's own space (its pivot at the origin, unscaled) on the screen.
    Vec2 ToScreen(Vec2 local, Vec2 screen) const;
    // The corners on the screen: bottom left, bottom right, top right, top left.
    void Corners(Vec2 screen, Vec2 out[4]) const;
};

}  // namespace orc
