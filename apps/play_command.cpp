// `orchardine play`: the default game in a desktop window. The game runs at a fixed 60 frames per
// game second whatever the drawing rate: real time is banked and the world steps as many frames
// as are due, at most a few per drawn frame, so a slow moment slows the game instead of making
// it catch up in a burst. With --fast it steps as many frames as the machine can and draws at
// most 60 pictures a real second.
//
// Everything a person or the bot does reaches the game through the window's hand (pointer events
// on the picture, keys), and a recording keeps that hand.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "bot/bot.hpp"
#include "bot/purchase_ledger.hpp"
#include "command_checks.hpp"
#include "commands.hpp"
#include "frame_times.hpp"
#include "game_launch.hpp"
#include "input_recording.hpp"
#include "network_choice.hpp"
#include "platform/device.hpp"
#include "platform/log.hpp"
#include "platform/paths.hpp"
#include "platform/world.hpp"
#include "play_view.hpp"
#include "play_window.hpp"
#include "run_game.hpp"
#include "screen_hands.hpp"
#include "services/fps_display.hpp"
#include "window_hand.hpp"

namespace orc::app {
namespace {

constexpr int kMaxStepsPerDraw = 5;     // game frames run for one drawn frame at most
constexpr double kFastDrawEvery = 1.0 / 60;  // --fast: real seconds between two pictures at least
constexpr double kFpsWindow = 0.5;      // real seconds over which the drawing rate is averaged
constexpr double kDoneCap = 86400;      // --until done without --seconds: a simulated day, as sim
constexpr double kStallSeconds = 1800;  // --until done: no purchase for this long while something is left
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct PlayOptions {
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string contentDir;
    std::string logLevel = "warning";
    bool bot = false;
    bool fast = false;
    long long frames = 0;  // 0: no limit of its own
    double seconds = 0;
    bool secondsGiven = false;
    std::string until = "time";
    std::string start = "new";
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

// The frame at which the game stops of its own (--frames, --seconds, or the cap of --until done);
// none: when the window closes.
long long FrameLimit(const PlayOptions& o, int framesPerSecond) {
    long long limit = o.frames > 0 ? o.frames : std::numeric_limits<long long>::max();
    const double seconds = o.secondsGiven ? o.seconds : o.until == "done" ? kDoneCap : 0;
    if (seconds > 0 || o.secondsGiven)
        limit = std::min(limit, static_cast<long long>(seconds * framesPerSecond + 0.5));
    return limit;
}

std::string StatusLine(const Bot& bot) {
    std::string line = "bot: " + std::string(Bot::ErrandName(bot.Current()));
    if (!bot.Unreached().empty()) line += "; cannot reach " + bot.Unreached();
    return line;
}

// One game in the window; `restart` is set when the game asked for its scene to be reloaded.
// `first` is the command's first game: the later ones continue its saves, unrecorded.
// `folderLock` is the data folder's, taken by the first game and held across restarts.
int RunPlayOnce(const PlayOptions& o, FileLock& folderLock, bool first, bool& restart) {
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
    const std::string dataDir = o.dataDir.empty() ? DefaultDataFolder() : o.dataDir;
    int status = 0;
    if (!folderLock.Held() && !LockDataFolder(dataDir, folderLock, error)) {
        std::cerr << "orchardine play: " << error << "\n";
        return 1;
    }
    if (first && o.start == "full") {
        RunOptions full;
        full.seed = o.seed;
        full.dataDir = dataDir;
        full.contentDir = o.contentDir;
        if (std::string why = StartFull("play", full, status); !why.empty()) {
            std::cerr << "orchardine play: " << why << "\n";
            return status;
        }
    }
    InputRecorder recorder;
    std::string recordError;
    if (first && !o.record.empty() &&
        !recorder.Begin(o.record,
                        {.seed = o.seed,
                         .contentDir = o.contentDir.empty() ? Content::DefaultDir() : o.contentDir,
                         .dataDir = dataDir,
                         .player = o.bot ? "bot" : "person",
                         .network = PlayedNetwork(o.network),
                         .window = true},
                        recordError)) {
        std::cerr << "orchardine play: cannot record: " << recordError << "\n";
        return 1;
    }
    LaunchedGame game = LaunchGame("play", {.seed = o.seed, .dataDir = dataDir, .contentDir = o.contentDir}, status);
    if (!game.world) return status;
    World& world = *game.world;
    world.SetDevice(std::make_unique<TerminalDevice>());
    InstallPlayNetwork(world, o.network, recorder.Active() ? &recorder : nullptr);
    world.GetDevice().display.refreshRate = window.RefreshRate();

    int width = 0, height = 0;
    window.OutputSize(width, height);
    WindowHand hand(world);
    hand.Resize(width, height);
    hand.Record(recorder.Active() ? &recorder : nullptr);
    ScreenHands screenHands(hand);
    std::unique_ptr<Bot> bot = o.bot ? std::make_unique<Bot>(world, screenHands) : nullptr;
    PurchaseLedger ledger(world);
    PlayView view(world);
    if (!o.area.empty()) {
        if (auto centre = PlayView::AreaCentre(o.area)) view.Pin(*centre);
        view.Zoom(0.6f);  // most of the area in view
    }
    FrameTimes frameTimes;
    WindowInput input;
    PlayOverlay overlay;
    if (!bot) overlay.note = "Drag (mouse or finger) or WASD / the arrows to walk; wheel, pinch or +/- to zoom; Esc quits";

    const int fps = world.Options().framesPerSecond;
    const double step = 1.0 / fps;
    const long long frameLimit = FrameLimit(o, fps);
    const bool untilDone = o.until == "done";
    const double wallStart = PlayWindow::Now();
    long long frames = 0, framesSinceDraw = 0;
    double realPerFrame = step;  // --fast: real seconds a game frame took between the last two pictures
    double banked = 0, last = wallStart;
    double lastDraw = wallStart, fpsSince = wallStart;
    int fpsDraws = 0;
    bool running = frames < frameLimit;
    std::string stopped = "closed";
    // The restart button: the game is saved and this loop ends; a new game is built on the saves.
    if (FPSDisplay::inst) FPSDisplay::inst->reloadScene = [&restart, &running, &stopped] {
        restart = true;
        running = false;
        stopped = "restart";
    };
    // One game frame: the bot's hand (or the person's, taken at the poll), then the world.
    auto playFrame = [&] {
        if (bot) bot->Tick();
        hand.Apply();
        world.Step();
        ledger.Observe();
        ++frames;
        ++framesSinceDraw;
        if (frames >= frameLimit) {
            running = false;
            stopped = "time";
        } else if (untilDone && ledger.Done()) {
            running = false;
            stopped = "done";
        } else if (untilDone && world.time.unscaledTime - ledger.LastPurchaseAt() >= kStallSeconds) {
            running = false;
            stopped = "stalled";
        } else if (world.QuitRequested()) {
            running = false;
            stopped = "quit";
        }
    };
    auto draw = [&](double now) {
        view.Follow(static_cast<float>(now - lastDraw), width, height);
        if (bot) overlay.note = StatusLine(*bot);
        const PersonInput& hands = hand.Person();
        overlay.stickShown = hands.StickHeld();
        overlay.stickOrigin = hands.StickOrigin();
        overlay.stickKnob = hands.StickKnob();
        overlay.stickRange = hands.StickRange();
        ++fpsDraws;
        if (now - fpsSince >= kFpsWindow) {
            overlay.framesPerSecond = fpsDraws / (now - fpsSince);
            fpsDraws = 0;
            fpsSince = now;
        }
        window.Draw(view.Build(), overlay);
        if (framesSinceDraw > 0) realPerFrame = (now - lastDraw) / static_cast<double>(framesSinceDraw);
        lastDraw = now;
        framesSinceDraw = 0;
    };
    while (running) {
        const double frameStart = PlayWindow::Now();
        window.Poll(input);
        if (input.quit) break;
        window.OutputSize(width, height);
        hand.Resize(width, height);
        if (!bot) hand.Take(input);
        view.Zoom(input.zoom);

        double now = PlayWindow::Now();
        // The diagnostics measure the real time of a game frame: of a drawn one, or with --fast
        // of one of the frames stepped between the last two pictures.
        if (FPSDisplay::inst) FPSDisplay::inst->SetFrameTime(static_cast<float>(o.fast ? realPerFrame : now - lastDraw));
        if (o.fast) {
            do playFrame();
            while (running && PlayWindow::Now() - lastDraw < kFastDrawEvery);
        } else {
            banked = std::min(banked + (now - last), kMaxStepsPerDraw * step);
            last = now;
            for (; banked >= step && running; banked -= step) playFrame();
        }
        if (!running) break;  // the last picture is drawn below
        now = PlayWindow::Now();
        draw(now);
        if (!o.fast) frameTimes.Add(PlayWindow::Now() - frameStart);
        // Without a vertical sync to wait on, sleep until the next game frame is due.
        if (!o.fast) PlayWindow::Sleep(step - banked - (PlayWindow::Now() - now));
    }
    // The picture of the game as it was left, kept when asked for, however the game ended.
    if (!o.screenshot.empty()) window.CaptureNextDraw(o.screenshot);
    draw(PlayWindow::Now());
    const double wallSeconds = PlayWindow::Now() - wallStart;
    const bool recording = recorder.Active();
    // Leaving the game is an application pause: the areas write their save files.
    world.SetApplicationPause(true);
    const bool saved = !world.GetSaves().LastSaveFailed();
    // The recording ends with what the game came to, saved.
    GameOutcome outcome;
    const bool recorded = (!recording || OutcomeOf(world, ledger, dataDir, outcome, recordError)) &&
                          recorder.Finish(bot ? bot->GetStats() : Bot::Stats{}, outcome, recordError);
    std::printf("orchardine play: simulated %s (%lld frames) in %.1f s wall time, stopped at %s; %zu bought, %d%% of "
                "everything\n",
                Clock(world.time.unscaledTime).c_str(), frames, wallSeconds, stopped.c_str(), ledger.Timeline().size(),
                static_cast<int>(ledger.BoughtShare() * 100 + 0.5));
    if (frameTimes.Count() > 0) {
        std::printf("orchardine play: median frame time %.2f ms over %zu frames at %dx%d (%.0f fps possible)\n",
                    frameTimes.Median() * 1000, frameTimes.Count(), width, height,
                    1 / std::max(frameTimes.Median(), 1e-6));
    }
    std::fflush(stdout);
    if (restart && recording)
        std::cerr << "orchardine play: the recording " << o.record << " ends at the restart\n";
    if (!recorded) {
        std::cerr << "orchardine play: " << recordError << "\n";
        return 1;
    }
    if (!saved) {
        std::cerr << "orchardine play: the game could not be saved in " << dataDir << " (the log says why)\n";
        return 3;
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
    bool first = true;
    do {
        status = RunPlayOnce(o, folderLock, first, restart);
        first = false;
    } while (restart && status == 0);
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
    play->add_flag("--bot", opts->bot, "Let the built-in bot play, to watch: it uses the screen as a person does");
    play->add_flag("--fast", opts->fast,
                   "Play game frames as fast as the machine can, drawing at most 60 pictures a second");
    play->add_option("--frames", opts->frames, "Quit after this many game frames (0: when the window closes)")
        ->check(FiniteNumber(0, 31536000.0 * 60));  // a simulated year of frames at most, as for sim
    // A simulated year at most, as for sim.
    play->add_option("--seconds", opts->seconds, "Quit after this many simulated seconds")
        ->check(FiniteNumber(0, 31536000))
        ->each([opts](const std::string&) { opts->secondsGiven = true; })
        ->default_str("none, until the window closes; with --until done, a day");
    play->add_option("--until", opts->until,
                     "time: play until the window closes (or --seconds, --frames); done: quit once nothing is "
                     "left to buy")
        ->check(CLI::IsMember({"time", "done"}));
    play->add_option("--start", opts->start,
                     "new: the game in the data folder (a new one if empty); full: everything bought and every staff "
                     "member hired, into an empty data folder")
        ->check(CLI::IsMember({"new", "full"}));
    play->add_option("--width", opts->width, "Window width in pixels")->check(CLI::Range(200, 8192));
    play->add_option("--height", opts->height, "Window height in pixels")->check(CLI::Range(200, 8192));
    play->add_option("--screenshot", opts->screenshot, "Write the last picture drawn to this PNG file at the end")
        ->check(NonEmptyPath());
    play->add_option("--record", opts->record, "Write the game's inputs to this file, for orchardine replay")
        ->check(NonEmptyPath());
    play->add_option("--area", opts->area, "Keep the view on one area instead of the player: farm, kitchen or dining")
        ->check(CLI::IsMember({"farm", "kitchen", "dining"}));
    AddPlayNetworkOptions(*play, opts->network);
    play->callback([opts, &status] { status = RunPlay(*opts); });
}

}  // namespace orc::app
