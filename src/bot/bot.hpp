#pragma once
// A player of the game that uses the on-screen stick like a person: it looks at what the screen
// shows (cash on tables, orders, stocks, open unlock zones), chooses the next errand, walks there
// along the navigation mesh and stands in the station's zone until the errand is done. It never
// calls a station's operations itself: everything happens through the zones, as for a person.
// Used by `orchardine sim` and by the scenario tests.
#include <cstdint>
#include <span>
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

class Bot {
public:
    enum class Errand : std::uint8_t {
        None, TouchScreen, CollectStartCash, CollectTableCash, Unlock, PickAtSource, DropAtMaker, PickAtMaker,
        Serve, Bin, Wander, LevelUpMaker, CollectStoolCash, ServeStool
    };
    static std::string_view ErrandName(Errand e);

    struct Stats {
        double metresWalked = 0;
        int errands = 0;
        int pathFailures = 0;
    };

    explicit Bot(World& world);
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

private:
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
    int WantedOf(ItemName kind) const;    // items of a kind the open orders still need, minus carried
    int CarriedOf(ItemName kind) const;
    bool MakerTakesAnyCarried() const;

    World& world_;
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
    double nextUpgradeLook_ = 0;  // game time of the next look at the player's upgrades
    bool idle_ = false;
    double nextRetryPress_ = 0;  // real time of the next press of the no-internet panel's retry
};

}  // namespace orc
