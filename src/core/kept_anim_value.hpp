#pragma once
// One animator parameter set every frame by its one writer (a carrier's "Holding", a standing
// body's "MoveVal"): the value last set is remembered, and setting the same bits on the same
// animator again, which would change nothing, is skipped, sparing the parameter's look-up by name.
// The writer that owns the parameter says Forget whenever something else may have written it
// (a damped walk step), so that the next set goes through.
#include <string_view>

namespace orc {

class Animator;

class KeptAnimValue {
public:
    // The same as animator->SetBool(name, value) (nothing without an animator).
    void SetBool(Animator* animator, std::string_view name, bool value);
    // The same as animator->SetFloat(name, value), which also stops the parameter's damping.
    void SetFloat(Animator* animator, std::string_view name, float value);
    // The parameter may have changed behind this keeper's back: the next set is made.
    void Forget() { known_ = false; }

private:
    // Whether setting `value` on `animator` now would repeat the last set; remembers it otherwise.
    bool Repeats(const Animator* animator, float value);

    bool known_ = false;
    const Animator* animator_ = nullptr;
    float value_ = 0;
};

}  // namespace orc
