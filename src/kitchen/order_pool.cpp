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

}  // namespace

void* OrderStorage::Take() {
    Storage& s = TheStorage();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.free.empty()) {
        auto* chunk = static_cast<unsigned char*>(
            ::operator new(kBlockSize * kChunkBlocks, std::align_val_t{kBlockAlign}));
        s.free.reserve(s.made + kChunkBlocks);
        // Highest address first on the list, so blocks are handed out in address order.
        for (std::size_t i = kChunkBlocks; i-- > 0;) s.free.push_back(chunk + i * kBlockSize);
        s.made += kChunkBlocks;
    }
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
