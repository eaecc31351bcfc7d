// orchardine_view_shots OUTDIR [NAME]: pictures of every panel the game shows, in a landscape and a
// portrait window, drawn by the window module (under any SDL video driver, offscreen included)
// from the view the game's own state gives. Each panel is opened as a person opens it where a
// person can: by a click at the point of the drawn frame that presses its button, or by standing
// in its zone; the pause, the lost connection and the ad break come from the game's own calls.
// A click that the drawn frame cannot reach is an error: the tool exits non-zero naming it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/content.hpp"
#include "core/game_manager.hpp"
#include "core/settings_keys.hpp"
#include "game_launch.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "person_input.hpp"
#include "platform/game_object.hpp"
#include "platform/settings.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"
#include "play_view.hpp"
#include "play_window.hpp"
#include "player/player_controller.hpp"
#include "scene/shipped_saves.hpp"
#include "services/simulated_ad_network.hpp"
#include "ui/player_upgrade_panel.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

namespace orc::app {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Size {
    const char* name;
    int width, height;
};

// One game in a window of its own size, with the hands of a person on it.
struct Game {
    LaunchedGame launched;
    std::unique_ptr<PlayView> view;
    std::unique_ptr<PersonInput> hands;
    int width = 0, height = 0;
    bool failed = false;

    World& world() { return *launched.world; }
    void Run(double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            hands->Apply();
            world().Step();
            view->Follow(1.0f / 60, width, height);
        }
    }
    // A click on the drawn frame where it presses `button`.
    void Click(const Button* button, const char* what) {
        const ViewFrame& frame = view->Build();
        const std::optional<Vec2> at = button ? frame.ClickPoint(button) : std::nullopt;
        if (!at) {
            std::cerr << "orchardine_view_shots: no click on the screen reaches " << what << "\n";
            failed = true;
            return;
        }
        WindowInput in;
        in.pointer = {{PointerEvent::Kind::Press, *at}, {PointerEvent::Kind::Release, *at}};
        hands->Take(in, height, &frame);
        Run(0.1);
    }
};

enum class Start { New, Full, Tutorial };

struct Shot {
    const char* name;
    Start start;
    int tutorialStep;  // Start::Tutorial: the saved step
    float wallet;      // money in the wallet at the start
    std::function<void(Game&)> act;
    double settle = 0.6;  // seconds run before the picture: the camera's zoom and the panels' fades
    int speedLvl = 1;     // the player's stored speed level
};

void WriteStart(const std::string& dir, const Shot& shot) {
    if (shot.start == Start::New) return;
    ShippedSaves saves = ShippedSaves::Read(Content::DefaultDir());
    saves.BuyEverything();
    if (shot.start == Start::Full) saves.HireEveryone();
    if (std::string e = saves.Write(dir); !e.empty()) throw std::runtime_error(e);
    if (std::string e = WriteTutorialDone(dir); !e.empty()) throw std::runtime_error(e);
    Settings settings(dir + "/settings.json");
    if (shot.start == Start::Tutorial) Set(settings, Keys::TutIndex, shot.tutorialStep);
    Set(settings, Keys::Currency_1, shot.wallet);
    Set(settings, Keys::PlayerSpeedLvl, shot.speedLvl);
    if (!settings.Flush()) throw std::runtime_error("cannot write the settings in " + dir);
}

Button* FindButton(World& w, const char* path) {
    GameObject* o = w.Find(path);
    return o ? o->GetComponent<Button>() : nullptr;
}

// Walks the player onto maker `index`'s level-up zone and waits for its panel.
void StandAtMakerLevelUp(Game& g, std::size_t index) {
    const KitchenManager* km = GameManager::KitchenManager();
    if (!km || index >= km->itemMakers.size() || !km->itemMakers[index]->upgradeTrig) {
        g.failed = true;
        return;
    }
    PlayerController::inst->gameObject->SetPosition(km->itemMakers[index]->upgradeTrig->Position());
    g.Run(1.5);
}

// Puts the player on the zone at `path` (a pick or cash zone) for `seconds`.
void StandAt(Game& g, const char* path, double seconds) {
    const GameObject* zone = g.world().Find(path);
    if (!zone) {
        std::cerr << "orchardine_view_shots: no " << path << "\n";
        g.failed = true;
        return;
    }
    PlayerController::inst->gameObject->SetPosition(zone->Position());
    g.Run(seconds);
}

void OpenPlayerTab(Game& g) {
    g.Click(PlayerUpgradePanel::inst->upgradeBtn, "the HUD's upgrade button");
    g.Click(FindButton(g.world(), "PlayerUpgrade/UpgradePanel/Tabs/PlayerTabBtn"), "the player tab");
}

std::vector<Shot> Shots() {
    return {
        {"tutorial", Start::New, 0, 0, [](Game& g) { g.Run(4); }},
        {"upgrade_staff", Start::Full, 0, 2500,
         [](Game& g) { g.Click(PlayerUpgradePanel::inst->upgradeBtn, "the HUD's upgrade button"); }},
        {"upgrade_player", Start::Full, 0, 2500, OpenPlayerTab},
        {"upgrade_poor", Start::Full, 0, 120, OpenPlayerTab},
        {"maker_panel", Start::Full, 0, 400, [](Game& g) { StandAtMakerLevelUp(g, 1); }},
        {"maker_forced", Start::Tutorial, 18, 5000, [](Game& g) { StandAtMakerLevelUp(g, 0); }},
        {"upgrade_forced", Start::Tutorial, 20, 5000,
         [](Game& g) {
             g.Run(2.5);
             g.Click(FindButton(g.world(), "UI/MainCanvas/TutorialTexts/Step20/UpgradeBtn"), "step 20's button");
             g.Click(FindButton(g.world(), "UI/MainCanvas/TutorialTexts/Step21/PlayerTabBtn"), "step 21's button");
         }},
        {"order_board", Start::Full, 0, 0, [](Game& g) { g.Run(40); }},
        // The player's speed level 4 is a rewarded video's: its button shows the badge.
        {"video_badge", Start::Full, 0, 2500, OpenPlayerTab, 0.6, 3},
        {"video", Start::Full, 0, 2500,
         [](Game& g) {
             OpenPlayerTab(g);
             const auto* ads = g.world().Find("AdsManager")->GetComponent<SimulatedAdNetwork>();
             for (int tries = 0; tries < 8 && !ads->Showing(AdFormat::Rewarded); ++tries) {
                 g.Run(3);
                 g.Click(PlayerUpgradePanel::inst->playerSpeedUpBtn, "the video button");
             }
             g.Run(2);
         },
         0.6, 3},
        {"interstitial", Start::Full, 0, 0,
         [](Game& g) {
             const auto* ads = g.world().Find("AdsManager")->GetComponent<SimulatedAdNetwork>();
             // A player at work all along (no pause for want of activity) until the paced ad shows.
             for (int f = 0; f < 60 * 200 && !ads->Showing(AdFormat::Interstitial); ++f) {
                 UIManager::noActivityTimer = 0;
                 g.Run(1.0 / 60);
             }
         }},
        {"carrying", Start::Full, 0, 0, [](Game& g) { StandAt(g, "Farm/AppleSource1/PickZone", 6); }},
        {"cash_flight", Start::New, 0, 0, [](Game& g) { StandAt(g, "StartCash/CashZone", 0.15); }, 0},
        {"map", Start::Full, 0, 0, [](Game& g) { g.Click(FindButton(g.world(), "UI/MainCanvas/MapBtn"), "the map button"); }},
        {"pause", Start::Full, 0, 0, [](Game& g) { g.Run(61); }},
        {"no_internet", Start::Full, 0, 0, [](Game&) { UIManager::inst->InternetResul(false); }},
        {"ad_break", Start::Full, 0, 0, [](Game& g) {
             UIManager::inst->CheckAdbreakObj();
             g.Run(1.2);
         }},
    };
}

int Main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: orchardine_view_shots OUTDIR [NAME]  (NAME: only the pictures whose name starts so)\n";
        return 2;
    }
    const std::string only = argc == 3 ? argv[2] : "";
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    int status = 0;
    for (const Size size : {Size{"landscape", 1280, 720}, Size{"portrait", 540, 960}}) {
        for (const Shot& shot : Shots()) {
            if (!std::string_view(shot.name).starts_with(only)) continue;
            std::string error;
            std::unique_ptr<PlayWindow> window = PlayWindow::Load(error);
            if (!window || !window->Open("Orchardine", size.width, size.height, kFont, error)) {
                std::cerr << "orchardine_view_shots: " << error << "\n";
                return 1;
            }
            char folder[] = "/tmp/orchardine_shots_XXXXXX";
            if (!mkdtemp(folder)) return 1;
            WriteStart(folder, shot);
            Game g;
            int launch = 0;
            g.launched = LaunchGame("view_shots", {.seed = 1, .dataDir = folder, .contentDir = {}}, launch);
            if (!g.launched.world) return launch;
            World& w = g.world();
            window->OutputSize(g.width, g.height);
            g.view = std::make_unique<PlayView>(w);
            g.hands = std::make_unique<PersonInput>(w);
            g.view->Follow(0, g.width, g.height);
            g.Run(2);  // past the splash
            shot.act(g);
            g.Run(shot.settle);
            const std::string path = (out / (std::string(shot.name) + "_" + size.name + ".png")).string();
            window->CaptureNextDraw(path);
            window->Draw(g.view->Build(), PlayOverlay{});
            if (window->CaptureFailed() || g.failed) {
                std::cerr << "orchardine_view_shots: " << path << (g.failed ? " shows a failed step" : " not written")
                          << "\n";
                status = 1;
            } else {
                std::printf("%s\n", path.c_str());
            }
            g.launched.world.reset();
            std::filesystem::remove_all(folder);
        }
    }
    return status;
}

}  // namespace
}  // namespace orc::app

int main(int argc, char** argv) { return orc::app::Main(argc, argv); }
