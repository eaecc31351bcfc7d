#include "services/fps_display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine.hpp"
#include "services/memory_profiler_display.hpp"
#include "support/temp_folder.hpp"
#include "support/test_world.hpp"

using namespace orc;
using orc::test::TestWorld;

namespace {

constexpr const char* kScene = R"({
  "objects": [
    {"name": "Diagnostics",
     "components": [{"type": "FPSDisplay", "fpsTxt": "./Fps", "cpuTxt": "./Cpu", "restartBtn": "./Restart"},
                    {"type": "MemoryProfilerDisplay", "myText": "./Memory"}],
     "children": [
       {"name": "Fps", "components": [{"type": "Text"}]},
       {"name": "Cpu", "components": [{"type": "Text"}]},
       {"name": "Memory", "components": [{"type": "Text"}]},
       {"name": "Restart", "components": [{"type": "Button"}]}]}
  ]
})";

// A device with the figures a test gives.
struct FixedDevice : Device {
    HardwareFigures hardware;
    MemoryFigures memory;
    int collections = 0;
    HardwareFigures Hardware() override { return hardware; }
    MemoryFigures Memory() override { return memory; }
    void CollectGarbage() override { ++collections; }
};

struct Diagnostics : ::testing::Test {
    TestWorld tw;
    FixedDevice* device = nullptr;

    void SetUp() override { tw.Scene("scene/diagnostics.json", kScene); }
    World& Launch(HardwareFigures hardware = {}, int refreshRate = 60) {
        World& w = tw.Build();
        auto d = std::make_unique<FixedDevice>();
        d->hardware = hardware;
        d->display.refreshRate = refreshRate;
        device = d.get();
        w.SetDevice(std::move(d));
        return w;
    }
    FPSDisplay& fps() { return *FPSDisplay::inst; }
    const std::string& Label(const char* name) {
        return tw.world().Find(std::string("Diagnostics/") + name)->GetComponent<Text>()->text;
    }
};

}  // namespace

TEST_F(Diagnostics, FramesOfASixtiethForHalfASecondShow60And17AndCapTheRate) {
    World& w = Launch();
    w.RunFor(0.5);
    EXPECT_FLOAT_EQ(fps().currentFPS, 60.0f);
    EXPECT_EQ(Label("Fps"), "60");
    EXPECT_EQ(Label("Cpu"), "17");
    EXPECT_EQ(device->display.targetFrameRate, 60);
}

// While the game is paused its frames still take their time: the rate stays a number.
TEST_F(Diagnostics, PausedFramesAreMeasuredByTheirRealDuration) {
    World& w = Launch();
    w.Step();
    w.time.timeScale = 0;
    w.RunFor(1.0);
    EXPECT_FLOAT_EQ(fps().currentFPS, 60.0f);
    EXPECT_EQ(Label("Fps"), "60");
    EXPECT_EQ(Label("Cpu"), "17");
}

TEST_F(Diagnostics, TheFrontEndsFrameTimeIsMeasuredInsteadOfTheWorlds) {
    World& w = Launch();
    w.Step();
    fps().SetFrameTime(1.0f / 24.0f);
    w.RunFor(0.6);
    EXPECT_FLOAT_EQ(fps().currentFPS, 24.0f);
    EXPECT_EQ(Label("Fps"), "24");
    EXPECT_EQ(Label("Cpu"), "42");  // 41.67
}

TEST(FPSDisplayText, WholeNumbersHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{16.67, "17"}, {16.5, "16"}, {17.5, "18"},  {59.49, "59"},
                          {0.5, "0"},    {1.5, "2"},   {212.0, "212"}};
    for (const Case& c : cases) EXPECT_EQ(FPSDisplay::RoundedText(c.value), c.text) << c.value;
}

TEST(FPSDisplayScale, TheDeviceClassByGraphicsProcessorAndSystemMemory) {
    struct Case {
        HardwareFigures h;
        std::optional<float> scale;
    };
    const Case cases[] = {
        {{2001, 5001, 5001}, 1.0f},        {{2000, 5001, 5001}, 0.8f},  // g not above 2000
        {{1501, 3001, 4001}, 0.8f},        {{1501, 3000, 4001}, 0.75f},
        {{1024, 2001, 3001}, 0.75f},       {{1024, 1800, 3500}, 0.7f},  // f not above 2000
        {{1001, 1001, 2001}, 0.7f},        {{1001, 1001, 2000}, std::nullopt},
        {{900, 9000, 9000}, std::nullopt},  // g 900: no change whatever the rest
        {{0, 0, 0}, std::nullopt},          // a device that says nothing
        {{4000, 0, 8000}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FPSDisplay::RenderScaleFor(c.h), c.scale)
            << c.h.graphicsMemorySize << " " << c.h.processorFrequency << " " << c.h.systemMemorySize;
    }
}

// Five seconds after start the render scale is lowered once on a device that cannot keep up,
// and never touched on one that can, nor on a 120 Hz screen that the capped game cannot match.
TEST_F(Diagnostics, TheRenderScaleIsDecidedOnceFiveSecondsAfterStart) {
    struct Case {
        const char* name;
        HardwareFigures h;
        int refresh;
        float frameTime;  // 0: the world's 1/60 s
        float scale;
    };
    const Case cases[] = {
        {"slow mid device", {1024, 1800, 3500}, 60, 1.0f / 30, 0.7f},
        {"slow weak device", {900, 1800, 3500}, 60, 1.0f / 30, 1.0f},
        {"keeps up", {1024, 1800, 3500}, 60, 0, 1.0f},
        {"keeps up with a 120 Hz screen", {1024, 1800, 3500}, 120, 0, 1.0f},
        {"slow on a 120 Hz screen", {1024, 2500, 3500}, 120, 1.0f / 40, 0.75f},
        {"screen rate unknown (headless)", {1024, 1800, 3500}, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World& w = Launch(c.h, c.refresh);
        w.Step();
        if (c.frameTime > 0) fps().SetFrameTime(c.frameTime);
        w.RunFor(4.9);
        EXPECT_EQ(device->display.renderScale, 1.0f) << "not before 5 s";
        w.RunFor(0.2);
        EXPECT_FLOAT_EQ(device->display.renderScale, c.scale);
        // Decided once: a later call changes nothing.
        device->hardware = {4000, 6000, 8000};
        fps().SetFrameTime(1.0f / 10);
        w.RunFor(1.0);
        fps().SetRenderScale();
        EXPECT_FLOAT_EQ(device->display.renderScale, c.scale);
    }
}

TEST_F(Diagnostics, MemoryIsHandedBackEveryMinuteAndShownEveryTwoSeconds) {
    World& w = Launch();
    device->memory = {static_cast<std::uint64_t>(212.5 * 1048576), static_cast<std::uint64_t>(340.6 * 1048576)};
    w.Step();
    EXPECT_EQ(Label("Memory"), "212 / 341MB") << "at once";
    device->memory.allocated = 213 * 1048576 + 1048576 / 2;
    w.RunFor(1.9);
    EXPECT_EQ(Label("Memory"), "212 / 341MB");
    w.RunFor(0.2);
    EXPECT_EQ(Label("Memory"), "214 / 341MB");  // 213.5 to the even neighbour
    w.RunFor(57.8);                             // to 59.9 s
    EXPECT_EQ(device->collections, 0);
    w.RunFor(0.2);
    EXPECT_EQ(device->collections, 1);
    w.RunFor(60);
    EXPECT_EQ(device->collections, 2);
}

// Restart saves the game first, then hands the reload to the front end.
TEST_F(Diagnostics, RestartSavesAndThenReloads) {
    World& w = Launch();
    w.Step();
    w.GetSettings().SetInt("TestKey", 7);
    const auto settingsFile = std::filesystem::path(tw.DataDir()) / "settings.json";
    bool savedBeforeReload = false;
    int reloads = 0;
    fps().reloadScene = [&] {
        ++reloads;
        savedBeforeReload = test::ReadText(settingsFile.string()).find("TestKey") != std::string::npos;
    };
    ASSERT_TRUE(w.Find("Diagnostics/Restart")->GetComponent<Button>()->Press());
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(savedBeforeReload);
}
