#pragma once
// What the areas ask of the interface: the map and upgrade buttons' slide, the maker level-up
// panel, the order board's counts, the staff tab's rows, and the inactivity clock every reaction
// to the player resets.
// The interface implements it (UIManager) and registers as Hud::inst; without one the requests go
// nowhere.
#include <string_view>

#include "core/item_name.hpp"

namespace orc {

class Hud {
public:
    static inline thread_local Hud* inst = nullptr;
    // Seconds since the player last did something; every reaction to the player resets it.
    static inline thread_local float noActivityTimer = 0.0f;
    static void ResetInactivity() { noActivityTimer = 0.0f; }

    virtual ~Hud() = default;
    // Slides the map and upgrade buttons in (true) or out (false); while out they cannot be
    // pressed. Of two slides asked in one frame the last one counts.
    virtual void UI_Map_Anim(bool In) = 0;
    // Opens the maker level-up panel for maker `Id` (the player stands still in its zone).
    virtual void ShowMakerLvlup(int Id, std::string_view makerSprite, std::string_view makerName) = 0;
    // The player left the level-up zone.
    virtual void UI_Maker_LvlupExit() = 0;
    virtual void HideMakerLvlupPanel() = 0;
    // The order board: a line for an item that joined the order catalogue, and a change of the
    // count of a kind's open orders (the quantity when a customer orders, -1 per served item).
    virtual void AddNewOrderUI(ItemName /*itemName*/) {}
    virtual void UpdateOrder(ItemName /*orderName*/, int /*orderVal*/) {}
    // A farm worker or waiter was hired: the upgrade panel's staff tab makes its rows again.
    virtual void MapStaffRows() {}
};

}  // namespace orc
