#pragma once
// One customer's order. Never saved. The customer, the kitchen's order lists and the waiters
// that claimed it all hold the same order, so it is shared: a customer that leaves (and drops
// its order) cannot leave a waiter holding a dangling one. Orders are made with MakeOrder, from
// storage that is reused once the last holder lets go (order_pool.hpp).
#include <memory>

#include "core/item_name.hpp"
#include "kitchen/order_pool.hpp"

namespace orc {

class Customer;

struct Order {
    ItemName OrderName = ItemName::None;  // the ordered item
    int Qty = 0;                          // how many
    int ServedQty = 0;                    // delivered so far
    Customer* MyCustomer = nullptr;       // who placed it (pooled, lives as long as the scene)

    Order() = default;
    Order(ItemName foodName, int quantity, Customer* customer)
        : OrderName(foodName), Qty(quantity), MyCustomer(customer) {}

    bool Outstanding() const { return ServedQty < Qty; }
    int OutstandingQty() const { return Qty - ServedQty; }
};

using OrderPtr = std::shared_ptr<Order>;

// A new order of `quantity` items of `foodName` placed by `customer`.
inline OrderPtr MakeOrder(ItemName foodName, int quantity, Customer* customer) {
    return std::allocate_shared<Order>(OrderAllocator<Order>{}, foodName, quantity, customer);
}

}  // namespace orc
