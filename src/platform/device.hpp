#pragma once
// What the game asks of the device it runs on besides the engine: opening a link with the
// device's own handler (a mailto: link starts the mail application), a short notice over the
// game (a phone's toast), the hardware and memory figures the diagnostics read, and the display
// settings they steer (frame cap, render scale). A world starts with this default, which has no
// device to hand links and notices to and logs them, and reads the figures of the Linux machine
// it runs on; a front end installs its own with World::SetDevice, tests one with fixed figures.
#include <cstdint>
#include <string_view>

namespace orc {

// Figures in MB and MHz, as a phone's system information gives them; 0 where the device does
// not say.
struct HardwareFigures {
    int graphicsMemorySize = 0;  // MB of graphics memory
    int processorFrequency = 0;  // MHz, the fastest core
    int systemMemorySize = 0;    // MB of main memory
};

// The game's own memory, in bytes: what it holds now, and what the process has taken from the
// system for it.
struct MemoryFigures {
    std::uint64_t allocated = 0;
    std::uint64_t reserved = 0;
};

// The screen and how the game draws on it.
struct DisplaySettings {
    int refreshRate = 0;       // of the current display mode, per second; 0: not known (headless)
    int targetFrameRate = -1;  // the frame-rate cap the game asked for; -1: none
    float renderScale = 1.0f;  // the fraction of the screen's resolution the 3D scene is drawn at
};

class Device {
public:
    virtual ~Device() = default;
    virtual void OpenURL(std::string_view url);
    virtual void ShowShortNotice(std::string_view message);
    // Linux: /proc/meminfo, /proc/cpuinfo; graphics memory is not known there (0).
    virtual HardwareFigures Hardware();
    // Linux: the allocator's figures (mallinfo2): what it has handed out, and what it holds from
    // the system (its heap and the blocks it mapped). No system call: asked during play.
    virtual MemoryFigures Memory();
    // Hands memory the allocator keeps but nobody uses back to the system.
    virtual void CollectGarbage();

    DisplaySettings display;
};

// The readers of the Linux figure files, strict and bounded (a figure that does not parse is 0).
namespace LinuxFigures {
int MemTotalMB(std::string_view meminfo);     // "MemTotal:  16314328 kB" -> 15931
int FastestCpuMHz(std::string_view cpuinfo);  // the largest "cpu MHz" line, rounded down
}  // namespace LinuxFigures

}  // namespace orc
