#pragma once
// A vertical list of widgets as state only: the margins above and below its children and the gap
// between them, in interface units. The window stacks the children; the game sets the margins.
#include "platform/behaviour.hpp"

namespace orc {

class VerticalLayoutGroup : public Behaviour {
public:
    int paddingTop = 0;
    int paddingBottom = 0;
    float spacing = 0;
};

}  // namespace orc
