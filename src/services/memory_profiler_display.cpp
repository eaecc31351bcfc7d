/*
 * Every two seconds, beginning at once, reads the device's memory figures and shows allocated and
 * reserved memory in the label, if one is set.
 */
#include "services/memory_profiler_display.hpp"

#include <cmath>

#include "platform/device.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "services/fps_display.hpp"

namespace orc {

void MemoryProfilerDisplay::Start() {
    InvokeRepeating("UpdateMemory", 0.0f, 2.0f, [this] { UpdateMemory(); });
}

void MemoryProfilerDisplay::UpdateMemory() {
    const MemoryFigures m = world->GetDevice().Memory();
    // A factor to multiply by, not a divisor: 157286400 bytes become 150.
    constexpr double kMiB = 1.0 / (1024.0 * 1024.0);
    m_allocatedRam = static_cast<float>(static_cast<double>(m.allocated) * kMiB);
    m_reservedRam = static_cast<float>(static_cast<double>(m.reserved) * kMiB);
    if (myText)
        myText->SetText(FPSDisplay::RoundedText(m_allocatedRam) + " / " + FPSDisplay::RoundedText(m_reservedRam) +
                        "MB");
}

}  // namespace orc
