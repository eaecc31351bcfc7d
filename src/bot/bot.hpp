#pragma once
// A player of the game that uses the on-screen stick like a person: it looks at what the screen
// shows (cash on tables, orders, stocks, open unlock zones), chooses the next errand, walks there
// along the navigation mesh and stands in the station's zone until the errand is done. It never
// calls a station's operations itself: everything happens through the zones, as for a person.
// Its hands (bot_hands.hpp) are the only way it acts: the stick and the presses of buttons.
// Used by `orchardine sim`, by `orchardine play --bot` and by the scenario tests.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/item_name.hpp"
#include "platform/math.hpp"
#include "platform/path_finder.hpp"

namespace orc {

class World;
class GameObject;
class Joystick;
class UnlockableStation;
class CashCollect;
class SimulatedAdNetwork;
class ItemMaker;
class WorkerUnlockUI;
class Button;
class Text;
class BotHands;
class GameHands;

class Bot {
public:
    enum class Errand : std::uint8_t {
        None, TouchScreen, CollectStartCash, CollectTableCash, Unlock, PickAtSource, DropAtMaker, PickAtMaker,
        Serve, Bin, Wander, LevelUpMaker, CollectStoolCash, ServeStool
    };
    static std::string_view ErrandName(Errand e);

    // What the bot is saving up for or about to buy next: one station, or one level of the player,
    // a maker or a staff member, for cash or for a rewarded video. During the tutorial it is what
    // the tutorial asks for; afterwards the bot's own choice (see ChooseTarget). None when nothing
    // is on offer: the bot then just keeps earning.
    struct Target {
        enum class Kind : std::uint8_t { None, Station, MakerSpeed, MakerCap, PlayerSpeed, PlayerCap, StaffSpeed, StaffCap };
        Kind kind = Kind::None;
        int price = 0;       // cash; 0 for a video level
        bool video = false;  // bought by watching a rewarded video
        UnlockableStation* station = nullptr;  // the station, or the maker whose level it is
        int staffId = 0;       // the member of a staff level, from 1
        bool worker = false;   // a farm worker's level, else a waiter's
        // "maker MixedBowl for $1,200", "player speed level 4 for a video", ...
        std::string Describe() const;
        bool SameAs(const Target& o) const {
            return kind == o.kind && station == o.station && staffId == o.staffId && worker == o.worker && video == o.video;
        }
    };

    struct Stats {
        double metresWalked = 0;
        int errands = 0;
        int pathFailures = 0;
    };

    // With hands of its own on the game's stick and buttons.
    explicit Bot(World& world);
    // With `hands`, which outlive the bot.
    Bot(World& world, BotHands& hands);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Looks, decides and sets the stick for the coming frame. Call before every World::Step.
    void Tick();
    // An idle player keeps its hands off the stick and the panels, so the staff run the place
    // alone; it still comes back to a game paused for inactivity.
    void SetIdle(bool idle) { idle_ = idle; }
    Errand Current() const { return errand_; }
    const Stats& GetStats() const { return stats_; }
    const Target& NextTarget() const { return target_; }
    // True while the bot waits for a rewarded video it asked for (it keeps its hands off the game).
    bool WatchingVideo() const { return watch_.active; }
    // What the bot last wanted to press, or the stick, and could not ("the upgrade panel's
    // capacity button", "the stick"); empty once a press, or a push of the stick, goes through.
    const std::string& Unreached() const { return unreached_; }

private:
    Bot(World& world, std::unique_ptr<GameHands> own, BotHands* hands);

    struct Choice {
        Errand errand = Errand::None;
        GameObject* zone = nullptr;
        const void* station = nullptr;  // what the errand is about, to tell when it is done
    };
    Choice Decide();
    bool ErrandDone();
    void Begin(const Choice& c);
    void Steer();
    void SetStick(Vec3 worldDirection);
    void ReleaseStick();
    // Pushes the stick by `axes` through the hands (a push of zero rests a thumb on it).
    void PushStick(Vec2 axes);
    // Presses `button` through the hands; `what` names it for the status line when it cannot.
    bool Press(Button* button, std::string_view what);
    // Presses `button` when its label shows a price the wallet can pay.
    bool PressWhenAffordable(Button* button, const Text* label, std::string_view what);
    // Presses the button that buys the target, when it takes a press and, with a price `label`,
    // the wallet pays what it shows; named by the target when it cannot be reached.
    bool PressTargetButton(Button* button, const Text* label);
    void NoteUnreached(std::string_view what);
    void RequestPath();
    // True while the game is paused for inactivity: the bot presses resume and does nothing else.
    bool PressResumeWhenPaused();
    // True while the no-internet panel shows: the bot waits and presses retry now and then.
    bool PressRetryWhenNoInternet();
    // Presses a person makes on the screen, without walking: the tutorial's buttons, a buy button
    // of the open maker panel, a player upgrade through the upgrade panel. One press a frame.
    bool PressScreenButtons();
    bool PressTutorialButton();
    bool BuyInMakerPanel();
    bool BuyPlayerUpgrade();
    // A shown ad holds the bot as it holds a person: a video watched to its end, then closed; an
    // interstitial closed after a short look (bot_ads.cpp).
    bool WatchAds();

    Choice FindCashErrand() const;
    Choice FindServeErrand() const;
    Choice FindStoolCashErrand() const;
    Choice FindStoolServeErrand() const;
    Choice FindUnlockErrand(bool partial) const;
    Choice FindFullUnlockErrand() const { return FindUnlockErrand(false); }
    Choice FindPartialUnlockErrand() const { return FindUnlockErrand(true); }
    Choice FindMakerErrand() const;
    Choice FindSourceErrand() const;
    Choice FindBinErrand() const;
    Choice FindLevelUpErrand() const;

    // Choosing and buying the next target (bot_shopping.cpp).
    void UpdateTarget();
    Target ChooseTarget();
    void OfferedStations(std::vector<Target>& out) const;
    void OfferedLevels(std::vector<Target>& out) const;
    bool OnCooldown(const Target& t) const;
    // The target's current level (stations: 0 unpaid, 1 paid), to tell when a purchase landed.
    int LevelOf(const Target& t) const;
    WorkerUnlockUI* StaffRow(const Target& t) const;
    // Presses the target's button on the upgrade panel (player and staff levels); the maker
    // panel's button while it shows the target's maker.
    bool BuyTargetOnUpgradePanel();
    bool BuyTargetInMakerPanel();
    // After a press of a video button: waits, hands off, until the level rises or the wait runs
    // out (then that level is left for a while before the next try).
    void StartWatching(const Target& t);
    bool KeepWatching();
    bool TargetAffordable() const;
    int WantedOf(ItemName kind) const;    // items of a kind the open orders still need, minus carried
    int CarriedOf(ItemName kind) const;
    bool MakerTakesAnyCarried() const;

    World& world_;
    std::unique_ptr<GameHands> ownHands_;
    BotHands* hands_;
    std::string unreached_;
    Joystick* joystick_ = nullptr;
    CashCollect* pile_ = nullptr;  // the start cash pile, if the scene has one
    GameObject* bin_ = nullptr;
    Errand errand_ = Errand::None;
    GameObject* zone_ = nullptr;
    const void* station_ = nullptr;
    double errandStart_ = 0;
    double arrivedAt_ = -1;  // game time the player reached the zone, -1 while walking
    std::vector<Vec3> path_;
    std::size_t pathIndex_ = 0;
    PathRequestId request_;
    double lastProgressTime_ = 0;
    Vec3 lastProgressPos_;
    Vec3 lastPos_;
    bool havePos_ = false;
    Stats stats_;
    double nextUpgradeLook_ = 0;  // game time of the next visit to the upgrade panel
    Target target_;
    double nextTargetLook_ = 0;
    struct Watch {
        bool active = false;
        Target target;
        int levelBefore = 0;
        double until = 0;
    } watch_;
    // A video level that did not pay out: its row (whatever its price), how many times in a row
    // it failed, and the game time of the next try. Few rows; kept in a list found by row.
    struct VideoRetry {
        Target row;
        int failures = 0;
        double retryAt = 0;
    };
    std::vector<VideoRetry> videoRetries_;
    const VideoRetry* FindVideoRetry(const Target& t) const;
    // Scratch lists reused by every decision, so deciding allocates nothing once they have grown.
    std::vector<Target> offers_;
    mutable std::vector<ItemName> needs_;
    bool idle_ = false;
    SimulatedAdNetwork* adNetwork_ = nullptr;  // found with the stick
    double adSeenAt_ = -1;                    // real time the shown interstitial was first seen
    double nextRetryPress_ = 0;  // real time of the next press of the no-internet panel's retry
};

}  // namespace orc
