/*
 * Puts an order line's state on its widgets, the open flag on the animator and circle and the
 * count on the label, skipping widgets that are not set.
 */
#include "ui/order_ui.hpp"

#include <charconv>
#include <string_view>

#include "platform/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/widgets.hpp"

namespace orc {

void OrderUI::SetOpen(bool open) {
    if (anim) anim->SetBool("DoScale", open);
    if (counterHolderCircle) counterHolderCircle->gameObject->SetActive(open);
}

void OrderUI::ShowQty() {
    if (!countTxt) return;
    char buf[16];
    // to_chars writes no terminator, so the label's length is taken from the end pointer.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Qty);
    countTxt->SetText(std::string_view(buf, ec == std::errc{} ? static_cast<std::size_t>(end - buf) : 0));
}

bool OrderUI::CircleShown() const { return counterHolderCircle && counterHolderCircle->gameObject->ActiveSelf(); }

}  // namespace orc
