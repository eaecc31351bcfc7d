#pragma once
// Interface widgets as state only: the window front end draws them, tests and the bot read and
// press them.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.hpp"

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

}  // namespace orc
