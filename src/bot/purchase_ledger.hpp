#pragma once
// Everything the live world offers to buy, and when each was bought: every station (item sources,
// makers, dining tables, bar pieces with their stools, hiring zones), every upgrade rung of the
// player, of each maker and of each staff member (cash and video rungs alike). Observe() after a
// frame notices what that frame bought; it reads stations and levels in place, only after a frame
// in which the game saved (every purchase is saved at the end of its frame), and allocates
// nothing unless something was bought.
//
//   PurchaseLedger ledger(world);   // after the world is built
//   for (...) { bot.Tick(); world.Step(); ledger.Observe(); }
//   ledger.Timeline(); ledger.BoughtShare(); ledger.Left();
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orc {

class World;
class UnlockableStation;
struct WorkerUpgrade;

class PurchaseLedger {
public:
    enum class Kind : std::uint8_t { Source, Maker, Table, Bar, Hire, PlayerLevel, MakerLevel, StaffLevel };
    static std::string_view KindName(Kind k);

    // One purchase of this run, at the simulated time of the frame that completed it.
    struct Bought {
        double time = 0;   // simulated seconds
        std::string what;  // e.g. "AppleSource1", "Maker2 speed level 3", "Worker 1 capacity level 2"
        Kind kind = Kind::Source;
        int price = 0;  // cash paid; 0 for a video rung
        bool video = false;
    };
    // Something still to buy, and what keeps it from being bought now.
    struct Open {
        std::string what;
        Kind kind = Kind::Source;
        std::string why;  // "price $1,200", "video", "locked behind Maker2", "after level 2", ...
    };

    explicit PurchaseLedger(World& world);

    // Notices the purchases completed since the last call (at the world's current time) and the
    // end of the tutorial.
    void Observe();

    const std::vector<Bought>& Timeline() const { return timeline_; }
    // Simulated time the tutorial ended in this run; 0 when it was over at the start; none yet.
    std::optional<double> TutorialEndedAt() const { return tutorialEndedAt_; }
    // Share of the purchasable things bought, counted one each (0..1; 1 when there are none).
    double BoughtShare() const;
    int Total() const { return static_cast<int>(entries_.size()); }
    int BoughtCount() const { return boughtCount_; }
    bool Done() const { return boughtCount_ == Total(); }
    // Simulated time of the latest purchase of this run (the start of the run before any).
    double LastPurchaseAt() const { return lastPurchaseAt_; }
    std::vector<Open> Left() const;

    // Raises every level of what is bought or hired to the top of its ladder in the live records
    // and settings (saved with the game's next save): a start with everything bought.
    void RaiseEveryLevel();

private:
    enum class Owner : std::uint8_t { Station, Player, Maker, Worker, Waiter };
    enum class Row : std::uint8_t { Speed, Capacity };
    struct Entry {
        Kind kind;
        Owner owner;
        Row row = Row::Speed;
        int index = 0;                         // maker, worker or waiter slot from 0; the bar piece from 0
        int level = 0;                         // the level a rung gives (from 2)
        UnlockableStation* station = nullptr;  // the station itself, or the rung's owner's station or hiring zone
        std::string what;
        bool bought = false;
    };

    void AddStations();
    void AddRungs();
    void AddLadder(Owner owner, int index, UnlockableStation* ownerStation, const std::string& name,
                   const std::vector<WorkerUpgrade>* speed, const std::vector<WorkerUpgrade>* capacity, Kind kind);
    bool IsBought(const Entry& e) const;
    int LevelOf(Owner owner, Row row, int index) const;
    // Where a staff member's or maker's level lives in its area's record; null when it has none.
    std::int32_t* LevelSlot(Owner owner, Row row, int index) const;
    const WorkerUpgrade* RungOf(const Entry& e) const;
    std::string Why(const Entry& e) const;

    World& world_;
    std::vector<Entry> entries_;
    std::vector<Bought> timeline_;
    std::optional<double> tutorialEndedAt_;
    int boughtCount_ = 0;
    double lastPurchaseAt_ = 0;
    int savesSeen_ = -1;  // the game's saves (made or failed) when the stations were last read
};

}  // namespace orc
