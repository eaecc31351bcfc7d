// The game in a web page: what the page's script (page.js) calls. The page owns the loop (one
// call of orc_frame per animation frame), the canvas, the input events and the saves' storage;
// the game runs at a fixed 60 frames per game second as in the window, drawn from the same view.
//
// The data folder is the page's IndexedDB, mounted by the script before orc_start and written
// back after each save the game makes (orc_saves tells the script when) and when the page is hidden.
#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bot/bot.hpp"
#include "frame_codec.hpp"
#include "game_launch.hpp"
#include "person_input.hpp"
#include "platform/device.hpp"
#include "platform/log.hpp"
#include "platform/save_set.hpp"
#include "platform/world.hpp"
#include "play_view.hpp"
#include "run_game.hpp"
#include "screen_hands.hpp"
#include "services/fetch_web_request.hpp"
#include "services/fps_display.hpp"
#include "services/internet_check.hpp"
#include "window_hand.hpp"

// clang-format off
EM_JS(void, orc_page_open_url, (const char* url), { Module.page.openUrl(UTF8ToString(url)); });
EM_JS(void, orc_page_notice, (const char* text), { Module.page.notice(UTF8ToString(text)); });
// clang-format on

namespace orc::app {
namespace {

constexpr int kMaxStepsPerDraw = 5;  // game frames run for one drawn frame at most

// A phone's browser opens links itself and shows the game's short notices over the canvas.
class PageDevice : public Device {
public:
    void OpenURL(std::string_view url) override { orc_page_open_url(std::string(url).c_str()); }
    void ShowShortNotice(std::string_view message) override { orc_page_notice(std::string(message).c_str()); }
};

struct PageGame {
    std::string dataDir, probeAddress;
    std::uint64_t seed = 1;
    bool bot = false;
    LaunchedGame game;
    int width = 1, height = 1;        // the canvas, pixels
    // The one way the page's input reaches the game, a person's and the bot's alike: pointer
    // events tested against the view of the world at the canvas's size.
    std::unique_ptr<WindowHand> hand;
    std::unique_ptr<ScreenHands> screenHands;  // the bot's, on the same screen
    std::unique_ptr<Bot> player;               // the bot, with ?bot
    std::unique_ptr<PlayView> view;
    WindowInput input;  // what the person did since the last frame
    FrameCodec codec;
    std::size_t frameBytes = 0;  // of the last frame encoded
    double banked = 0;
    bool restart = false;  // the diagnostics' restart: the game is saved and built again on its saves
    bool paused = false;
};

PageGame* page = nullptr;

bool ParseSeed(const char* text, std::uint64_t& seed) {
    const std::string_view s(text);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), seed);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Builds the game on the data folder's saves; false (the reason logged) when it cannot.
bool Launch(PageGame& p) {
    int status = 0;
    p.game = LaunchGame("page", {.seed = p.seed, .dataDir = p.dataDir}, status);
    if (!p.game.world) return false;
    World& world = *p.game.world;
    world.SetDevice(std::make_unique<PageDevice>());
    world.GetDevice().display.refreshRate = 60;
    world.SetWebRequests(std::make_unique<FetchWebRequests>(world, FetchOptions{}));
    // A page may read the answers of its own origin only: the check probes the page's address.
    if (InternetCheck::inst && !p.probeAddress.empty()) InternetCheck::inst->probeAddress = p.probeAddress;
    p.hand = std::make_unique<WindowHand>(world);
    p.hand->Resize(p.width, p.height);
    p.screenHands = std::make_unique<ScreenHands>(*p.hand);
    p.player = p.bot ? std::make_unique<Bot>(world, *p.screenHands) : nullptr;
    p.view = std::make_unique<PlayView>(world);
    p.banked = 0;
    p.restart = false;
    if (FPSDisplay::inst) FPSDisplay::inst->reloadScene = [&p] { p.restart = true; };
    return true;
}

void End(PageGame& p) {
    if (!p.game.world) return;
    p.view.reset();
    p.player.reset();
    p.screenHands.reset();
    p.hand.reset();
    p.game.world->SetApplicationPause(true);  // leaving is a pause: the areas write their files
    p.game.world.reset();
    p.game.content.reset();
}

}  // namespace
}  // namespace orc::app

using orc::app::page;

extern "C" {

// Starts the game on `dataDir` (mounted and read by the page), on a canvas `width` x `height`
// pixels; 0 when it cannot (the log says why).
// `start` "full" first writes a game with everything bought, everyone hired and the tutorial over,
// as `sim --start full` does, into a data folder that holds no game; a folder that holds one is
// played as it is (and 2 returned).
EMSCRIPTEN_KEEPALIVE int orc_start(const char* dataDir, const char* seed, int bot, const char* probeAddress,
                                   const char* start, int width, int height) {
    orc::SetLogLevel("warning");
    auto p = std::make_unique<orc::app::PageGame>();
    p->width = std::max(width, 1);
    p->height = std::max(height, 1);
    p->dataDir = dataDir;
    p->probeAddress = probeAddress;
    p->bot = bot != 0;
    if (!orc::app::ParseSeed(seed, p->seed)) {
        orc::LogError("page=> not a seed: {}", seed);
        return 0;
    }
    const bool full = std::string_view(start) == "full";
    const bool held = orc::app::HoldsGame(p->dataDir);
    if (full && !held) {
        orc::app::RunOptions o;
        o.seed = p->seed;
        o.dataDir = p->dataDir;
        int status = 0;
        if (const std::string error = orc::app::StartFull("page", o, status); !error.empty()) {
            orc::LogError("page=> cannot write the full start: {}", error);
            return 0;
        }
    }
    if (!orc::app::Launch(*p)) return 0;
    delete page;
    page = p.release();
    return full && held ? 2 : 1;
}

// A press (0), drag (1) or release (2) of the stick's finger or the mouse, in canvas pixels.
EMSCRIPTEN_KEEPALIVE void orc_pointer(int kind, float x, float y) {
    if (!page || kind < 0 || kind > 2) return;
    page->input.pointer.push_back({static_cast<orc::app::PointerEvent::Kind>(kind), {x, y}});
}

// The keys' push of the stick (WASD or the arrows), each axis -1, 0 or 1, y up.
EMSCRIPTEN_KEEPALIVE void orc_keys(float x, float y) {
    if (page) page->input.keyStick = {std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f)};
}

// Runs the game frames due after `realSeconds` of real time and draws the view on a canvas of
// `width` x `height` pixels; the frame's bytes (FrameCodec) are at the pointer, orc_frame_size long.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* orc_frame(double realSeconds, int width, int height) {
    using namespace orc::app;
    if (!page || !page->game.world) return nullptr;
    PageGame& p = *page;
    orc::World& world = *p.game.world;
    p.width = std::max(width, 1);
    p.height = std::max(height, 1);
    p.hand->Resize(p.width, p.height);
    if (!p.bot) p.hand->Take(p.input);
    p.input.pointer.clear();

    const double step = 1.0 / world.Options().framesPerSecond;
    realSeconds = std::clamp(realSeconds, 0.0, 1.0);
    p.banked = std::min(p.banked + realSeconds, kMaxStepsPerDraw * step);
    if (orc::FPSDisplay::inst) orc::FPSDisplay::inst->SetFrameTime(static_cast<float>(realSeconds));
    while (!p.paused && p.banked >= step && !world.QuitRequested() && !p.restart) {
        if (p.player) p.player->Tick();
        p.hand->Apply();
        world.Step();
        p.banked -= step;
    }
    if (p.restart) {
        End(p);
        if (!Launch(p)) return nullptr;
        return orc_frame(0, p.width, p.height);
    }

    p.view->Follow(static_cast<float>(realSeconds), p.width, p.height);
    PageOverlay overlay;
    if (p.player) {
        overlay.note = "bot: " + std::string(orc::Bot::ErrandName(p.player->Current()));
        if (!p.player->Unreached().empty()) overlay.note += "; cannot reach " + p.player->Unreached();
    }
    const PersonInput& hands = p.hand->Person();
    overlay.stickShown = hands.StickHeld();
    overlay.stickOrigin = hands.StickOrigin();
    overlay.stickKnob = hands.StickKnob();
    overlay.stickRange = hands.StickRange();
    if (world.QuitRequested()) overlay.note = "The game has ended: reload the page to play again";
    const std::vector<std::uint8_t>& bytes = p.codec.Encode(p.view->Build(), overlay);
    p.frameBytes = bytes.size();
    return bytes.data();
}

EMSCRIPTEN_KEEPALIVE int orc_frame_size() { return page ? static_cast<int>(page->frameBytes) : 0; }

// Saves handed to the disk so far, failed ones included: the page writes the data folder back
// to its storage when this changes.
EMSCRIPTEN_KEEPALIVE int orc_saves() {
    if (!page || !page->game.world) return 0;
    orc::SaveSet& saves = page->game.world->GetSaves();
    return saves.Saves() + saves.FailedSaves();
}

// The page hidden (1) or shown again (0): as a phone's application pause, the game saves and
// stops until it is shown again. 0 when the save failed.
EMSCRIPTEN_KEEPALIVE int orc_pause(int paused) {
    if (!page || !page->game.world) return 1;
    page->paused = paused != 0;
    page->banked = 0;
    page->game.world->SetApplicationPause(page->paused);
    return page->game.world->GetSaves().LastSaveFailed() ? 0 : 1;
}

// Plays a new game headless in `dataDir` (an empty folder of its own) for `seconds` simulated
// seconds with the bot, as `orchardine sim --json` does, and returns its summary as JSON.
EMSCRIPTEN_KEEPALIVE const char* orc_sim(double seconds, const char* seed, const char* dataDir) {
    static std::string summary;
    orc::SetLogLevel("warning");
    orc::app::RunOptions o;
    if (!orc::app::ParseSeed(seed, o.seed) || !(seconds >= 0 && seconds <= 31536000)) {
        summary = R"({"error": "sim needs SECONDS from 0 to 31536000 and a whole SEED"})";
        return summary.c_str();
    }
    o.seconds = seconds;
    o.dataDir = dataDir;
    o.lastOfProcess = true;
    orc::app::GameResult r = orc::app::RunGame(o);
    if (r.status == 1 || r.status == 2) {
        nlohmann::ordered_json error;
        error["error"] = r.error;
        summary = error.dump();
    } else {
        summary = orc::app::SummaryJson(r, o.seed).dump();
    }
    return summary.c_str();
}

}  // extern "C"
