#pragma once
// What every walker of the scene (customers, staff) reads alike: its character controller and the
// Seeker that finds its paths, each on its own object unless the content names another; and what
// every staff member that carries items reads alike besides.
#include <cmath>
#include <string>

#include "content/fields.hpp"
#include "platform/animator.hpp"
#include "platform/character_controller.hpp"
#include "platform/seeker.hpp"

namespace orc {

// `what` names the walker in the error of a missing Seeker ("customer", "worker").
template <class Walker>
void ReadWalkerParts(Walker& w, const Fields& f, const std::string& what) {
    w.controller = f.ComponentOr<CharacterController>("controller", *w.gameObject);
    w.seeker = f.ComponentOr<Seeker>("seeker", *w.gameObject);
    if (!w.seeker) f.Fail("seeker", "a Seeker on the " + what + " (or the object named here) to find its paths");
}

// A staff member that carries a stack: the walker's parts, its animator, the stack's base, the
// level-up camera point and effect anchor, and the seconds between two picks or drops.
template <class Member>
void ReadCarrierParts(Member& m, const Fields& f, const std::string& what) {
    ReadWalkerParts(m, f, what);
    m.animator = f.OptionalComponent<Animator>("animator");
    m.pickedParent = f.Object("pickedParent");
    m.lvlupCamPoint = f.OptionalObject("lvlupCamPoint");
    m.lvlupVfxPoint = f.OptionalObject("lvlupVfxPoint");
    m.pickDropGap = f.Seconds("pickDropGap", m.pickDropGap, false);
}

}  // namespace orc
