// `orchardine play`: the default game in a desktop window. The game runs at a fixed 60 frames per
// game second whatever the drawing rate: real time is banked and the world steps as many frames
// as are due, at most a few per drawn frame, so a slow moment slows the game instead of making
// it catch up in a burst.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "bot/bot.hpp"
#include "command_checks.hpp"
#include "commands.hpp"
#include "frame_times.hpp"
#include "game_launch.hpp"
#include "input_recording.hpp"
#include "network_choice.hpp"
#include "person_input.hpp"
#include "platform/device.hpp"
#include "platform/log.hpp"
#include "platform/paths.hpp"
#include "platform/world.hpp"
#include "play_view.hpp"
#include "play_window.hpp"
#include "services/fps_display.hpp"

namespace orc::app {
namespace {

constexpr int kMaxStepsPerDraw = 5;  // game frames run for one drawn frame at most
constexpr double kFpsWindow = 0.5;   // real seconds over which the drawing rate is averaged
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct PlayOptions {
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string contentDir;
    std::string logLevel = "warning";
    bool bot = false;
    long long frames = 0;  // 0: until the window is closed
    int width = 1280, height = 720;
    std::string screenshot;  // PNG file of the last frame drawn, for automated runs
    std::string record;      // file of the game's inputs, for `orchardine replay`
    std::string area;        // farm, kitchen or dining: the view stays on it; empty: it follows the player
    NetworkChoice network;
};

// A desktop has no phone's mail application or short notice: the person at the terminal reads
// the link the game opens and the notice it shows.
class TerminalDevice : public Device {
public:
    void OpenURL(std::string_view url) override { std::cout << "orchardine play: open " << url << std::endl; }
    void ShowShortNotice(std::string_view message) override {
        std::cout << "orchardine play: " << message << std::endl;
    }
};

// One game in the window; `restart` is set when the game asked for its scene to be reloaded.
// `folderLock` is the data folder's, taken by the first game and held across restarts.
int RunPlayOnce(const PlayOptions& o, FileLock& folderLock, bool& restart) {
    restart = false;
    // The window first: without a display nothing of the game is loaded or written.
    std::string error;
    std::unique_ptr<PlayWindow> loaded = PlayWindow::Load(error);
    if (!loaded) {
        std::cerr << "orchardine play: cannot open a window: " << error << "\n";
        return 1;
    }
    PlayWindow& window = *loaded;
    if (!window.Open("Orchardine", o.width, o.height, kFont, error)) {
        std::cerr << "orchardine play: cannot open a window: " << error << "\n";
        return 1;
    }
    int status = 0;
    const std::string dataDir = o.dataDir.empty() ? DefaultDataFolder() : o.dataDir;
    if (!folderLock.Held() && !LockDataFolder(dataDir, folderLock, error)) {
        std::cerr << "orchardine play: " << error << "\n";
        return 1;
    }
    InputRecorder recorder;
    std::string recordError;
    if (!o.record.empty() &&
        !recorder.Begin(o.record,
                        {o.seed, o.contentDir.empty() ? Content::DefaultDir() : o.contentDir,
                         dataDir, o.bot ? "bot" : "person",
                         // A replay runs on the simulated network, online: a window game whose real
                         // probes failed goes another way in it.
                         NetworkChoice{}},
                        recordError)) {
        std::cerr << "orchardine play: cannot record: " << recordError << "\n";
        return 1;
    }
    LaunchedGame game = LaunchGame("play", {.seed = o.seed, .dataDir = dataDir, .contentDir = o.contentDir}, status);
    if (!game.world) return status;
    World& world = *game.world;
    world.SetDevice(std::make_unique<TerminalDevice>());
    InstallPlayNetwork(world, o.network);
    world.GetDevice().display.refreshRate = window.RefreshRate();
    std::unique_ptr<Bot> bot = o.bot ? std::make_unique<Bot>(world) : nullptr;
    recorder.Attach(world);
    PersonInput person(world);
    PlayView view(world);
    if (!o.area.empty()) {
        if (auto centre = PlayView::AreaCentre(o.area)) view.Pin(*centre);
        view.Zoom(0.6f);  // most of the area in view
    }
    FrameTimes frameTimes;
    WindowInput input;
    PlayOverlay overlay;
    const ViewFrame* shown = nullptr;  // the picture last drawn: where the person's clicks land
    if (!bot) overlay.note = "Drag (mouse or finger) or WASD / the arrows to walk; wheel, pinch or +/- to zoom; Esc quits";

    const double step = 1.0 / world.Options().framesPerSecond;
    long long frames = 0;
    double banked = 0, last = PlayWindow::Now();
    double lastDraw = last, fpsSince = last;
    int fpsDraws = 0;
    bool running = true;
    // The restart button: the game is saved and this loop ends; a new game is built on the saves.
    if (FPSDisplay::inst) FPSDisplay::inst->reloadScene = [&restart, &running] {
        restart = true;
        running = false;
    };
    while (running) {
        const double frameStart = PlayWindow::Now();
        window.Poll(input);
        if (input.quit) break;
        int width = 0, height = 0;
        window.OutputSize(width, height);
        if (!bot) person.Take(input, height, shown);
        view.Zoom(input.zoom);

        double now = PlayWindow::Now();
        banked = std::min(banked + (now - last), kMaxStepsPerDraw * step);
        last = now;
        // The diagnostics measure the frames the window draws, not the game's fixed step.
        if (FPSDisplay::inst) FPSDisplay::inst->SetFrameTime(static_cast<float>(now - lastDraw));
        while (banked >= step && running) {
            if (bot) bot->Tick();
            else person.Apply();
            recorder.BeforeStep();
            world.Step();
            banked -= step;
            if (o.frames > 0 && ++frames >= o.frames) running = false;
        }

        view.Follow(static_cast<float>(now - lastDraw), width, height);
        lastDraw = now;
        if (bot) overlay.note = "bot: " + std::string(Bot::ErrandName(bot->Current()));
        else {
            overlay.stickShown = person.StickHeld();
            overlay.stickOrigin = person.StickOrigin();
            overlay.stickKnob = person.StickKnob();
            overlay.stickRange = person.StickRange();
        }
        ++fpsDraws;
        if (now - fpsSince >= kFpsWindow) {
            overlay.framesPerSecond = fpsDraws / (now - fpsSince);
            fpsDraws = 0;
            fpsSince = now;
        }
        if (!running && !o.screenshot.empty()) window.CaptureNextDraw(o.screenshot);
        shown = &view.Build();
        window.Draw(*shown, overlay);
        frameTimes.Add(PlayWindow::Now() - frameStart);
        // Without a vertical sync to wait on, sleep until the next game frame is due.
        PlayWindow::Sleep(step - banked - (PlayWindow::Now() - now));
    }
    const bool recorded = recorder.Finish(bot ? bot->GetStats() : Bot::Stats{}, recordError);
    // Leaving the game is an application pause: the areas write their save files.
    world.SetApplicationPause(true);
    if (!recorded) {
        std::cerr << "orchardine play: " << recordError << "\n";
        return 1;
    }
    if (frameTimes.Count() > 0) {
        int width = 0, height = 0;
        window.OutputSize(width, height);
        std::printf("orchardine play: median frame time %.2f ms over %zu frames at %dx%d (%.0f fps possible)\n",
                    frameTimes.Median() * 1000, frameTimes.Count(), width, height,
                    1 / std::max(frameTimes.Median(), 1e-6));
    }
    if (window.CaptureFailed()) {
        std::cerr << "orchardine play: cannot write the screenshot " << o.screenshot << "\n";
        return 1;
    }
    return 0;
}

int RunPlay(const PlayOptions& o) {
    SetLogLevel(o.logLevel);
    bool restart = false;
    int status = 0;
    FileLock folderLock;
    do status = RunPlayOnce(o, folderLock, restart);
    while (restart && status == 0);
    return status;
}

}  // namespace

void AddPlayCommand(CLI::App& app, int& status) {
    auto opts = std::make_shared<PlayOptions>();
    auto* play = app.add_subcommand("play", "Play the default game in a desktop window");
    play->add_option("--seed", opts->seed, "Seed of the world's random generator")->check(SeedNumber());
    play->add_option("--data-dir", opts->dataDir,
                     "Folder of the save files and settings (default: the user's data folder)")
        ->check(NonEmptyPath());
    play->add_option("--content", opts->contentDir, "Content folder (default: the shipped content)")
        ->check(NonEmptyPath());
    play->add_option("--log-level", opts->logLevel, "Lowest log level on standard error: info, warning, error, off")
        ->check(LogLevelName());
    play->add_flag("--bot", opts->bot, "Let the built-in bot play, to watch");
    play->add_option("--frames", opts->frames, "Quit after this many game frames (0: when the window closes)")
        ->check(FiniteNumber(0, 31536000.0 * 60));  // a simulated year of frames at most, as for sim
    play->add_option("--width", opts->width, "Window width in pixels")->check(CLI::Range(200, 8192));
    play->add_option("--height", opts->height, "Window height in pixels")->check(CLI::Range(200, 8192));
    play->add_option("--screenshot", opts->screenshot, "With --frames: write the last frame drawn to this PNG file")
        ->check(NonEmptyPath());
    play->add_option("--record", opts->record, "Write the game's inputs to this file, for orchardine replay")
        ->check(NonEmptyPath());
    play->add_option("--area", opts->area, "Keep the view on one area instead of the player: farm, kitchen or dining")
        ->check(CLI::IsMember({"farm", "kitchen", "dining"}));
    AddPlayNetworkOptions(*play, opts->network);
    play->callback([opts, &status] { status = RunPlay(*opts); });
}

}  // namespace orc::app
