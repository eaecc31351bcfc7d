#include "platform/device.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log.hpp"
#include "platform/world.hpp"
#include "support/app_path.hpp"

using namespace orc;

namespace {
struct RecordingDevice : Device {
    std::vector<std::string>* seen = nullptr;
    void OpenURL(std::string_view url) override { seen->push_back("link " + std::string(url)); }
    void ShowShortNotice(std::string_view message) override { seen->push_back("notice " + std::string(message)); }
};
}  // namespace

// Without a front end's device the requests are logged; an installed one gets them instead, and
// installing nothing keeps the one there is.
TEST(Device, AWorldLogsWhatItIsAskedUntilAFrontEndInstallsItsOwn) {
    World w;
    {
        LogCapture log;
        w.GetDevice().OpenURL("mailto:a@b.example");
        w.GetDevice().ShowShortNotice("saved");
        EXPECT_EQ(log.Count("open link=> mailto:a@b.example"), 1);
        EXPECT_EQ(log.Count("notice=> saved"), 1);
    }
    std::vector<std::string> seen;
    auto device = std::make_unique<RecordingDevice>();
    device->seen = &seen;
    w.SetDevice(std::move(device));
    w.SetDevice(nullptr);
    LogCapture log;
    w.GetDevice().OpenURL("https://example.org");
    w.GetDevice().ShowShortNotice("hello");
    EXPECT_EQ(seen, (std::vector<std::string>{"link https://example.org", "notice hello"}));
    EXPECT_TRUE(log.Lines().empty());
}

// The Linux figure files are read strictly: a figure that does not parse counts as not known.
TEST(LinuxFigures, MemoryAndProcessorFiguresAreReadStrictly) {
    EXPECT_EQ(LinuxFigures::MemTotalMB("MemTotal:       16314328 kB\nMemFree:  1000 kB\n"), 15931);
    EXPECT_EQ(LinuxFigures::MemTotalMB("MemFree: 1000 kB\n"), 0);
    EXPECT_EQ(LinuxFigures::MemTotalMB("MemTotal: lots kB\n"), 0);
    EXPECT_EQ(LinuxFigures::MemTotalMB("MemTotal: 99999999999999999999999 kB\n"), 0);
    EXPECT_EQ(LinuxFigures::MemTotalMB("MemTotal: 4096000\n"), 0) << "no unit";
    EXPECT_EQ(LinuxFigures::FastestCpuMHz("processor\t: 0\ncpu MHz\t\t: 2399.998\n\nprocessor\t: 1\ncpu MHz\t\t: 3600.125\n"), 3600);
    EXPECT_EQ(LinuxFigures::FastestCpuMHz("processor\t: 0\nmodel name\t: some arm core\n"), 0);
}

// The machine the tests run on is a Linux one: it reports its memory, and the allocator's figures
// follow what the game holds (but for a sanitizer's build, whose allocator is its own).
TEST(LinuxFigures, TheDefaultDeviceReadsThisMachine) {
    Device d;
    EXPECT_GT(d.Hardware().systemMemorySize, 0);
    EXPECT_EQ(d.Hardware().graphicsMemorySize, 0) << "not known on Linux";
    const MemoryFigures before = d.Memory();
    EXPECT_GE(before.reserved, before.allocated);
    if (!test::RunningSanitized()) {  // the sanitizer keeps its own heap
        constexpr std::uint64_t kHeld = 8 << 20;
        auto held = std::make_unique<char[]>(kHeld);
        static_cast<volatile char*>(held.get())[kHeld - 1] = 1;  // the block is used: it cannot be left out
        const MemoryFigures holding = d.Memory();
        EXPECT_GE(holding.allocated, before.allocated + kHeld);
        EXPECT_GE(holding.reserved, holding.allocated);
        held.reset();
        EXPECT_LE(d.Memory().allocated + kHeld, holding.allocated);
    }
    d.CollectGarbage();
}
