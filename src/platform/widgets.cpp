#include "platform/widgets.hpp"

namespace orc {

bool Button::CanPress() const {
    if (!interactable || !gameObject->ActiveInHierarchy()) return false;
    for (const GameObject* o = gameObject; o; o = o->Parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    }
    return true;
}

void Button::RemoveAllListeners() {
    if (pressing_) {
        removeAfterPress_ = listeners_.size();  // never destroy the handler that is running
        return;
    }
    listeners_.clear();
}

bool Button::Press() {
    if (!CanPress() || pressing_) return false;
    pressing_ = true;
    std::size_t count = listeners_.size();  // handlers added by a handler wait for the next press
    for (std::size_t i = 0; i < count && i >= removeAfterPress_; ++i) listeners_[i]();
    pressing_ = false;
    if (removeAfterPress_ > 0) {
        listeners_.erase(listeners_.begin(), listeners_.begin() + static_cast<std::ptrdiff_t>(removeAfterPress_));
        removeAfterPress_ = 0;
    }
    return true;
}

}  // namespace orc
