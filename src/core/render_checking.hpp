#pragma once
// Whether an object's drawn part is seen by a camera, told by the engine's visibility notices of
// its object (a VisibilityProbe on the same object gives them): others read IsVisible to skip
// visual work off screen, listen through Visible, and the objects of objs are switched on and
// off with the visibility.
#include <vector>

#include "platform/behaviour.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class GameObject;

class RenderChecking : public Behaviour {
public:
    std::vector<SmallFn<void(bool)>> Visible;  // told of every change
    bool IsVisible = false;                    // false until the first notice
    std::vector<GameObject*> objs;             // active while visible

    void ActOnStateChange(bool param);

    void OnBecameVisible() override { ActOnStateChange(true); }
    void OnBecameInvisible() override { ActOnStateChange(false); }
};

}  // namespace orc
