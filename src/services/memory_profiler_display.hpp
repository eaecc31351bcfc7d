#pragma once
// Shows the memory the game has allocated and what the process holds for it, every 2 s.
#include "platform/behaviour.hpp"

namespace orc {

class Text;

class MemoryProfilerDisplay : public Behaviour {
public:
    Text* myText = nullptr;    // may be absent
    float m_allocatedRam = 0;  // MiB
    float m_reservedRam = 0;   // MiB

    void UpdateMemory();

    void Start() override;
};

}  // namespace orc
