#pragma once
// The order board: a vertical list on the screen with one line per item kind customers may
// order, each with the count of that kind's items ordered and not yet served. The kitchen adds a
// line when an item joins the order catalogue; a customer's order counts up, each served item
// counts down. Rebuilt at every start; nothing of it is saved. The lines are copies of the line
// template prepared at start-up, one per item kind.
//
// The list's top and bottom margins open (10) when orders arrive and close (0) once no line of
// the board is active in the scene; lines are never hidden by the board itself, so as the board
// stands the margins close only while the whole board is hidden.
#include <string>
#include <vector>

#include "core/item_name.hpp"
#include "platform/behaviour.hpp"

namespace orc {

class OrderUI;
class VerticalLayoutGroup;

class OrderBoard : public Behaviour {
public:
    static inline thread_local OrderBoard* inst = nullptr;
    static constexpr int kOpenMargin = 10;  // interface units above and below the lines while orders are open

    std::string orderUiTemplate;  // the line template
    GameObject* orderUiParent = nullptr;  // the list
    VerticalLayoutGroup* orderUiParentVlg = nullptr;  // the list's layout
    std::vector<OrderUI*> orderUIs;  // in the order they were added

    // A new line for `itemName`, showing "0" with its circle hidden.
    void AddNewOrderUI(ItemName itemName);
    // Changes the count of `orderName`'s line by `orderVal`; an increase pops its circle.
    void UpdateOrder(ItemName orderName, int orderVal);
    // The first line of the kind; null when there is none.
    OrderUI* Line(ItemName itemName) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void SetMargins(int margin);
};

}  // namespace orc
