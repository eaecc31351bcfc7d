#pragma once
// What every walker of the scene (customers, staff) reads alike: its character controller and the
// Seeker that finds its paths, each on its own object unless the content names another.
#include <string>

#include "content/fields.hpp"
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

}  // namespace orc
