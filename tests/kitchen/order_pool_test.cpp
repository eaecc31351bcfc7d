// Orders come from reused storage: placing orders visit after visit makes no new memory, and an
// order someone still holds is never handed to another customer.
#include "kitchen/order_pool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "kitchen/order.hpp"

using namespace orc;

namespace {
// Stand-ins for customers: only their addresses are compared.
Customer* CustomerNo(int i) { return reinterpret_cast<Customer*>(static_cast<std::uintptr_t>(0x1000 + 16 * i)); }
}  // namespace

// Runs ten chunks' worth of visits, one order alive at a time. If even one block per visit failed
// to come back, the storage would have to grow and the closing count would differ.
TEST(OrderStorage, OrdersPlacedAndDroppedOneAfterAnotherReuseTheSameStorage) {
    OrderPtr first = MakeOrder(ItemName::AppleGlass, 2, CustomerNo(0));  // the storage has a chunk now
    first.reset();
    // Both counters belong to the storage as a whole, so they are read as a baseline here and
    // compared later, rather than expected to be fixed numbers.
    const std::size_t made = OrderStorage::BlocksMade();
    const std::size_t inUse = OrderStorage::BlocksInUse();
    for (int visit = 0; visit < 10 * static_cast<int>(OrderStorage::kChunkBlocks); ++visit) {
        // The order dies at the end of each pass, so its block is free again before the next
        // request. The quantity cycles 1, 2, 3, 4, 1, so a value left over from the previous visit
        // would not match.
        OrderPtr o = MakeOrder(ItemName::GrapeGlass, visit % 4 + 1, CustomerNo(visit));
        EXPECT_EQ(OrderStorage::BlocksInUse(), inUse + 1);
        ASSERT_EQ(o->Qty, visit % 4 + 1);
        ASSERT_EQ(o->MyCustomer, CustomerNo(visit));
        ASSERT_EQ(o->ServedQty, 0);
    }
    EXPECT_EQ(OrderStorage::BlocksMade(), made);
    EXPECT_EQ(OrderStorage::BlocksInUse(), inUse);
}

// The block must stay taken until the last holder lets go, not just until the first one does.
TEST(OrderStorage, AnOrderStillHeldKeepsItsPlaceAndItsCustomerWhateverIsOrderedAfter) {
    OrderPtr kept = MakeOrder(ItemName::MixedBowl, 3, CustomerNo(1));
    kept->ServedQty = 1;
    // A weak pointer does not keep the order alive, so it can tell at the end whether the last
    // holder's release really ended it.
    std::weak_ptr<Order> watcher = kept;
    OrderPtr waiter = kept;  // a second holder, as a waiter that claimed it
    kept.reset();            // the customer left
    for (int i = 0; i < 3 * static_cast<int>(OrderStorage::kChunkBlocks); ++i) {
        // Customer numbers start at 2, so none equals the kept order's customer 1 and an
        // overwritten order would show up in the checks below.
        OrderPtr other = MakeOrder(ItemName::Apple, 1, CustomerNo(2 + i));
        ASSERT_NE(other.get(), waiter.get());
    }
    EXPECT_EQ(waiter->OrderName, ItemName::MixedBowl);
    EXPECT_EQ(waiter->Qty, 3);
    EXPECT_EQ(waiter->ServedQty, 1);
    EXPECT_EQ(waiter->MyCustomer, CustomerNo(1));
    waiter.reset();
    EXPECT_TRUE(watcher.expired());
}

// Covers growth over several chunks, then a second round of the same size that has to live on the
// freed blocks alone.
TEST(OrderStorage, ManyOrdersAtOnceGrowTheStorageAndAllOfItIsFreeAgainAfterwards) {
    const std::size_t inUse = OrderStorage::BlocksInUse();
    const std::size_t n = 3 * OrderStorage::kChunkBlocks + 5;
    std::vector<OrderPtr> open;
    for (std::size_t i = 0; i < n; ++i)
        open.push_back(MakeOrder(ItemName::AppleGlass, 1, CustomerNo(static_cast<int>(i))));
    std::set<const Order*> distinct;
    for (const OrderPtr& o : open) {
        // Two live orders sharing a block would collapse into one entry, leaving the set smaller
        // than n.
        distinct.insert(o.get());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(o.get()) % alignof(Order), 0u);
    }
    EXPECT_EQ(distinct.size(), n);
    EXPECT_EQ(OrderStorage::BlocksInUse(), inUse + n);
    // Taken while all n orders are open, so it records the peak that the second round must not
    // exceed.
    const std::size_t made = OrderStorage::BlocksMade();
    open.clear();
    EXPECT_EQ(OrderStorage::BlocksInUse(), inUse);
    for (std::size_t i = 0; i < n; ++i) open.push_back(MakeOrder(ItemName::GrapeGlass, 2, CustomerNo(0)));
    EXPECT_EQ(OrderStorage::BlocksMade(), made) << "the second round fits in the storage of the first";
}

// The three held orders already use blocks, so room for n has to be counted from the free blocks,
// not from all blocks made.
TEST(OrderStorage, PreparedRoomTakesThatManyOrdersOnTopOfTheHeldOnesWithoutGrowing) {
    std::vector<OrderPtr> held;
    for (int i = 0; i < 3; ++i) held.push_back(MakeOrder(ItemName::AppleGlass, 1, CustomerNo(i)));
    const std::size_t inUse = OrderStorage::BlocksInUse();
    const std::size_t n = 2 * OrderStorage::kChunkBlocks + 1;
    OrderStorage::Prepare(n);
    const std::size_t made = OrderStorage::BlocksMade();
    // Blocks made minus blocks in use is the free room.
    EXPECT_GE(made - OrderStorage::BlocksInUse(), n);
    OrderStorage::Prepare(n);  // room already there: nothing more is made
    EXPECT_EQ(OrderStorage::BlocksMade(), made);
    std::vector<OrderPtr> more;
    for (std::size_t i = 0; i < n; ++i) more.push_back(MakeOrder(ItemName::GrapeGlass, 1, CustomerNo(0)));
    EXPECT_EQ(OrderStorage::BlocksMade(), made);
    EXPECT_EQ(OrderStorage::BlocksInUse(), inUse + n);
}
