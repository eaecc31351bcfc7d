#pragma once
// A rest spot of the scene that one staff member at a time may reserve; one entry of an area
// manager's list. A manager's first free spot is the first entry, in list order, not in use.
#include <vector>

namespace orc {

class GameObject;

struct WaitPoint {
    GameObject* waitPoint = nullptr;  // the spot's position and facing
    bool Using = false;               // reserved by a staff member
};

// The first spot of `spots` not in use, or null.
inline WaitPoint* FirstFree(std::vector<WaitPoint>& spots) {
    for (WaitPoint& wp : spots) {
        if (!wp.Using) return &wp;
    }
    return nullptr;
}

}  // namespace orc
