/*
 * Wraps one callable in a fixed buffer, with the callable's type erased behind two function
 * pointers. The constructor places the callable in the buffer and sets both pointers, one to call
 * it and one to move or destroy it. Moving carries the callable and the pointers over and leaves
 * the source empty, so each callable has one owner that destroys it.
 */
#pragma once
// A callable stored inline (no heap): timed calls, tween callbacks and animation events keep
// these in reused slots, so scheduling work in a steady frame allocates nothing.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace orc {

template <class Sig, std::size_t Capacity = 48>
class SmallFn;

template <class R, class... Args, std::size_t Capacity>
class SmallFn<R(Args...), Capacity> {
public:
    SmallFn() = default;
    SmallFn(std::nullptr_t) {}
    // The condition keeps this template from taking a SmallFn of the same type, so copying a
    // non-const one reaches the deleted copy constructor instead of nesting it in itself.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SmallFn>>>
    SmallFn(F&& f) {  // NOLINT: implicit on purpose, like std::function
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= Capacity, "callable too large for SmallFn: capture less or raise Capacity");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "callable over-aligned for SmallFn");
        // The move operations are noexcept, so a callable that threw while moving would end the
        // program.
        static_assert(std::is_nothrow_move_constructible_v<Fn>, "callable must be nothrow movable");
        new (storage_) Fn(std::forward<F>(f));
        invoke_ = [](void* p, Args... a) -> R { return (*static_cast<Fn*>(p))(std::forward<Args>(a)...); };
        manage_ = [](void* dst, void* src, bool destroyOnly) {
            if (destroyOnly) {
                static_cast<Fn*>(src)->~Fn();
            } else {
                new (dst) Fn(std::move(*static_cast<Fn*>(src)));
                static_cast<Fn*>(src)->~Fn();
            }
        };
    }
    SmallFn(SmallFn&& o) noexcept { MoveFrom(o); }
    SmallFn& operator=(SmallFn&& o) noexcept {
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    SmallFn(const SmallFn&) = delete;
    SmallFn& operator=(const SmallFn&) = delete;
    ~SmallFn() { Reset(); }

    explicit operator bool() const { return invoke_ != nullptr; }
    // Must hold a callable: an empty one has a null invoke_, so test with operator bool first.
    R operator()(Args... a) { return invoke_(storage_, std::forward<Args>(a)...); }
    void Reset() {
        if (manage_) manage_(nullptr, storage_, true);
        invoke_ = nullptr;
        manage_ = nullptr;
    }

private:
    // Expects this object to be empty, since storage_ is overwritten without destroying what it
    // held.
    void MoveFrom(SmallFn& o) {
        if (o.manage_) {
            o.manage_(storage_, o.storage_, false);
            invoke_ = o.invoke_;
            manage_ = o.manage_;
            o.invoke_ = nullptr;
            o.manage_ = nullptr;
        }
    }
    alignas(std::max_align_t) unsigned char storage_[Capacity];
    R (*invoke_)(void*, Args...) = nullptr;
    void (*manage_)(void*, void*, bool) = nullptr;
};

using Action = SmallFn<void()>;

}  // namespace orc
