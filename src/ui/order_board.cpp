#include "ui/order_board.hpp"

#include <algorithm>

#include "core/game_manager.hpp"
#include "farm/farm_manager.hpp"
#include "platform/animator.hpp"
#include "platform/log.hpp"
#include "platform/vertical_layout_group.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "ui/order_ui.hpp"

namespace orc {

void OrderBoard::Awake() {
    inst = this;
    // A line per kind at most, made now: a station bought in play shows its line without building one.
    if (world->HasTemplate(orderUiTemplate)) world->PreparePool(orderUiTemplate, kItemKindCount);
    orderUIs.reserve(kItemKindCount);
}

void OrderBoard::OnDestroy() {
    if (inst == this) inst = nullptr;
}

OrderUI* OrderBoard::Line(ItemName itemName) const {
    auto it = std::find_if(orderUIs.begin(), orderUIs.end(), [itemName](const OrderUI* l) { return l->ItemName == itemName; });
    return it == orderUIs.end() ? nullptr : *it;
}

void OrderBoard::AddNewOrderUI(ItemName itemName) {
    GameObject* copy = world->TakeFromPool(orderUiTemplate, orderUiParent);
    OrderUI* line = copy ? copy->GetComponent<OrderUI>() : nullptr;
    if (!line) {
        LogError("the order line template makes no OrderUI=> {}", orderUiTemplate);
        if (copy) world->Destroy(copy);
        return;
    }
    line->SetOpen(false);
    line->ItemName = itemName;
    orderUIs.push_back(line);
    if (line->itemImage) {
        const FarmManager* farm = GameManager::FarmManager();
        const std::string_view icon = farm ? farm->GetItemSpByName(itemName) : std::string_view{};
        line->itemImage->sprite.assign(icon.data(), icon.size());
    }
    line->ShowQty();
}

void OrderBoard::UpdateOrder(ItemName orderName, int orderVal) {
    OrderUI* line = Line(orderName);
    // Customers order only what the catalogue holds, and the catalogue adds its lines.
    if (!line) {
        LogWarning("no order line for=> {}", ToString(orderName));
        return;
    }
    // The change is signed: a count of 2 changed by -2 reaches 0 and closes the circle, while a
    // change of +3 gives 5, opens it and punches it.
    line->Qty += orderVal;
    line->ShowQty();
    if (line->Qty <= 0) {
        line->SetOpen(false);
        // This asks whether the line objects are active, not whether their counts are above 0;
        // SetOpen hides only the circle, so a line at 0 still counts.
        const bool anyActive =
            std::any_of(orderUIs.begin(), orderUIs.end(), [](const OrderUI* l) { return l->gameObject->ActiveInHierarchy(); });
        if (!anyActive) SetMargins(0);
    }
    if (orderVal > 0) {
        SetMargins(kOpenMargin);
        line->SetOpen(true);
        if (line->counterHolderCircle) line->counterHolderCircle->SetTrigger("Punch");
    }
}

void OrderBoard::SetMargins(int margin) {
    if (!orderUiParentVlg) return;
    orderUiParentVlg->paddingTop = margin;
    orderUiParentVlg->paddingBottom = margin;
}

}  // namespace orc
