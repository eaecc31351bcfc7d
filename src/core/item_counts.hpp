#pragma once
// A count per item kind, kept in the kinds' order like an ordered map, in fixed storage: the
// stations' queries refill one on every call without touching the heap. One entry per kind; the
// interface is the part of std::map the game uses.
#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "core/item_name.hpp"

namespace orc {

class ItemCounts {
public:
    using value_type = std::pair<ItemName, int>;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    ItemCounts() = default;
    ItemCounts(std::initializer_list<value_type> entries) {
        for (const value_type& e : entries) (*this)[e.first] = e.second;
    }

    iterator begin() { return entries_.data(); }
    iterator end() { return entries_.data() + size_; }
    const_iterator begin() const { return entries_.data(); }
    const_iterator end() const { return entries_.data() + size_; }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }

    iterator find(ItemName kind) {
        iterator it = LowerBound(kind);
        return it != end() && it->first == kind ? it : end();
    }
    const_iterator find(ItemName kind) const { return const_cast<ItemCounts*>(this)->find(kind); }
    std::size_t count(ItemName kind) const { return find(kind) != end() ? 1 : 0; }

    // The count of `kind`, added as 0 when missing. A kind beyond the storage (only a value outside
    // the enumeration could be) is counted in a spare slot that the entries never show.
    int& operator[](ItemName kind) {
        iterator it = LowerBound(kind);
        if (it != end() && it->first == kind) return it->second;
        if (size_ == entries_.size()) {
            spare_ = 0;
            return spare_;
        }
        std::move_backward(it, end(), end() + 1);
        *it = {kind, 0};
        ++size_;
        return it->second;
    }
    void erase(iterator it) {
        std::move(it + 1, end(), it);
        --size_;
    }
    std::size_t erase(ItemName kind) {
        iterator it = find(kind);
        if (it == end()) return 0;
        erase(it);
        return 1;
    }

    bool operator==(const ItemCounts& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

private:
    iterator LowerBound(ItemName kind) {
        return std::lower_bound(begin(), end(), kind, [](const value_type& e, ItemName k) { return e.first < k; });
    }

    std::array<value_type, kItemKindCount + 1> entries_{};  // the kinds and None
    std::size_t size_ = 0;
    int spare_ = 0;
};

}  // namespace orc
