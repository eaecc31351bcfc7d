#pragma once
// Storage for orders. A customer places an order every visit, and the order is shared (order.hpp),
// so each one is a block holding the order and its shared count together. The blocks come from a
// free list that grows in chunks and never gives memory back, so that placing an order in steady
// play allocates nothing. A block returns to the list only when the last holder of its order lets
// go: a holder keeps its order whole, whatever is ordered after.
//
// The storage is shared by every thread (one world each) behind a lock, and lives until the
// program ends, so no order can outlive the memory it sits in.
#include <cstddef>
#include <new>

namespace orc {

class OrderStorage {
public:
    static constexpr std::size_t kBlockSize = 64;   // bytes: an order with its shared count fits
    static constexpr std::size_t kBlockAlign = 16;  // bytes
    static constexpr std::size_t kChunkBlocks = 64;  // blocks added when the list runs dry

    static void* Take();
    static void Give(void* block) noexcept;
    // Makes room for `blocks` orders more than are held now (in whole chunks), so that a game
    // that holds at most that many allocates nothing for its orders once it plays.
    static void Prepare(std::size_t blocks);

    // Blocks made since the program started, and how many of them hold an order now.
    static std::size_t BlocksMade();
    static std::size_t BlocksInUse();
};

// The allocator std::allocate_shared uses for orders: single objects of up to kBlockSize bytes
// come from OrderStorage, anything else from the heap.
template <class T>
struct OrderAllocator {
    using value_type = T;

    OrderAllocator() = default;
    template <class U>
    OrderAllocator(const OrderAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (Pooled(n)) return static_cast<T*>(OrderStorage::Take());
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{alignof(T)}));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (Pooled(n)) OrderStorage::Give(p);
        else ::operator delete(p, std::align_val_t{alignof(T)});
    }
    template <class U>
    bool operator==(const OrderAllocator<U>&) const noexcept {
        return true;
    }

private:
    static constexpr bool Pooled(std::size_t n) {
        return n == 1 && sizeof(T) <= OrderStorage::kBlockSize && alignof(T) <= OrderStorage::kBlockAlign;
    }
};

}  // namespace orc
