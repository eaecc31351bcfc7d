#pragma once
// Running totals of one play since the world started: what the player picked up and what the
// makers made (by item kind), how many customers paid and what they paid, the cash the player
// collected, the customers seated at the bar, the cash the supervisor dropped and what the staff
// delivered. The game never decides on them; the simulator's summary and the scenario tests read
// them.
#include <array>
#include <cstdint>

#include "core/item_name.hpp"

namespace orc {

struct PlayTally {
    std::array<int, kItemKindCount> picked{};
    std::array<int, kItemKindCount> made{};
    int customersServed = 0;
    std::int64_t cashEarned = 0;  // what the customers paid
    double cashCollected = 0;     // what the player picked up into the wallet (start pile included)
    int customersSeatedAtBar = 0; // customers given a bar stool
    double supervisorCash = 0;    // what the supervisor dropped into the wallet
    int ordersServedByWaiters = 0;  // orders whose last item a waiter handed over
    int itemsCarriedByStaff = 0;    // items a farm worker handed into a maker or a waiter to a customer

    static bool Counted(ItemName n) { return static_cast<int>(n) >= 0 && static_cast<int>(n) < kItemKindCount; }
    void Picked(ItemName n) {
        if (Counted(n)) ++picked[static_cast<std::size_t>(n)];
    }
    void Made(ItemName n) {
        if (Counted(n)) ++made[static_cast<std::size_t>(n)];
    }
    void Paid(int amount) {
        ++customersServed;
        cashEarned += amount;
    }
    void Collected(float amount) { cashCollected += amount; }
    void SeatedAtBar() { ++customersSeatedAtBar; }
    void SupervisorDropped(float amount) { supervisorCash += amount; }
    void ItemCarried() { ++itemsCarriedByStaff; }
};

}  // namespace orc
