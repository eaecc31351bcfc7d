#include "kitchen/order_pool.hpp"

#include <mutex>
#include <vector>

namespace orc {
namespace {

struct Storage {
    std::mutex lock;
    std::vector<void*> free;  // capacity kept at least at `made`, so giving back never allocates
    std::size_t made = 0;
};

// Made on first use and never destroyed: orders held by objects that outlive static
// destruction still sit in valid memory.
Storage& TheStorage() {
    static Storage* s = new Storage;
    return *s;
}

// Adds a chunk of blocks to the free list (the caller holds the lock).
void AddChunk(Storage& s) {
    constexpr std::size_t kChunkBytes = OrderStorage::kBlockSize * OrderStorage::kChunkBlocks;
    auto* chunk =
        static_cast<unsigned char*>(::operator new(kChunkBytes, std::align_val_t{OrderStorage::kBlockAlign}));
    s.free.reserve(s.made + OrderStorage::kChunkBlocks);
    // Highest address first on the list, so blocks are handed out in address order.
    for (std::size_t i = OrderStorage::kChunkBlocks; i-- > 0;) s.free.push_back(chunk + i * OrderStorage::kBlockSize);
    s.made += OrderStorage::kChunkBlocks;
}

}  // namespace

void* OrderStorage::Take() {
    Storage& s = TheStorage();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.free.empty()) AddChunk(s);
    void* block = s.free.back();
    s.free.pop_back();
    return block;
}

void OrderStorage::Give(void* block) noexcept {
    if (!block) return;
    Storage& s = TheStorage();
    std::lock_guard<std::mutex> guard(s.lock);
    s.free.push_back(block);
}

void OrderStorage::Prepare(std::size_t blocks) {
    Storage& s = TheStorage();
    std::lock_guard<std::mutex> guard(s.lock);
    while (s.free.size() < blocks) AddChunk(s);
}

std::size_t OrderStorage::BlocksMade() {
    Storage& s = TheStorage();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.made;
}

std::size_t OrderStorage::BlocksInUse() {
    Storage& s = TheStorage();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.made - s.free.size();
}

}  // namespace orc
