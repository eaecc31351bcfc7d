#include "platform/device.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log.hpp"
#include "platform/world.hpp"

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
