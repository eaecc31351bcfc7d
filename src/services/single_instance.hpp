#pragma once
// The services that live once for the whole run (ads, the two analytics senders): the first object
// created becomes the kind's `inst`; a later copy destroys its own object at creation and stays out.
#include "platform/engine.hpp"

namespace orc {

// True when `self` is (now) the one instance; false when another holds the place, in which case
// `self`'s object is destroyed.
template <class T>
bool ClaimSingleInstance(T*& inst, T& self) {
    if (inst && inst != &self) {
        self.world->Destroy(self.gameObject);
        return false;
    }
    inst = &self;
    return true;
}

}  // namespace orc
