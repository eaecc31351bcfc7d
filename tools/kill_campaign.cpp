// orchardine_kill_campaign: plays the default game in child processes, kills each one with
// SIGKILL (as a phone ends an app it no longer shows), and checks what the kill left in the data
// folder: every file the game owns must still read, the player's value must never fall, nothing
// paid for may be at level 0, what a restart reads must be one save round whole (exactly the
// value the game held when it handed that round over: no payment counted both in an area and in
// the wallet), and a restart from that folder must go on playing. The kills come at a random
// moment, between a round's area files and its settings (the writer placing it), right after a
// purchase's round went to the save journal (before the writer placed any of it), or right after
// a purchase's round, before the next one's settings. What a restart reads is looked at as a
// restart does: the journal's newest round put in place first.
//
// Every World lives in a forked child, so the parent never forks with game state (or its threads)
// of its own, and a child that crashes is reported rather than taking the campaign with it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "bot/bot.hpp"
#include "core/data.hpp"
#include "core/game_manager.hpp"
#include "core/save_records.hpp"
#include "core/settings_keys.hpp"
#include "dining/dining_manager.hpp"
#include "farm/farm_manager.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/log.hpp"
#include "platform/save_journal.hpp"
#include "platform/save_set.hpp"
#include "platform/world.hpp"
#include "content/content.hpp"
#include "content/fields.hpp"
#include "scene/scene_builder.hpp"
#include "ui/tutorial_manager.hpp"

#if defined(__SANITIZE_ADDRESS__)
// The price reader and the checks run in the parent, the games in forked children; this macro
// reaches both through one binary, and it only changes the two wall-clock defaults built on
// kSlowdown.
#define ORC_KC_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test is nested instead of being joined to the #elif above, because a compiler without
// __has_feature could not parse the call with its argument even behind a defined() check.
#define ORC_KC_SANITIZED 1
#endif
#endif

namespace fs = std::filesystem;

namespace orc::kc {
namespace {

// The game runs several times slower under the sanitizers, so the same wall-clock window would
// only ever reach the opening seconds of a game.
#ifdef ORC_KC_SANITIZED
constexpr int kSlowdown = 6;
#else
// The factor stretches only wall-clock defaults. Here the longest delay is 150 ms and the time-out
// 120 s; with a factor of 6 they become 900 ms and 720 s. Options counted in simulated seconds
// stay as they are.
constexpr int kSlowdown = 1;
#endif

// Exit codes of the children, beside the ordinary 0.
constexpr int kChildRanOut = 3;      // played all its frames without being killed
// Spawn also starts from this code, so a body that throws before it returns a value still ends
// with it.
constexpr int kChildException = 4;   // the game threw
constexpr int kChildNoTarget = 5;    // the preparation never reached its purchase
constexpr int kChildContent = 6;     // the content did not build

// The same tolerance decides three things: whether a fall in value counts as a loss, whether a
// rise counts as progress after a restart, and whether Money prints an amount without decimals.
constexpr double kValueTolerance = 1e-3;  // the wallet is a float in the settings file

struct Options {
    int kills = 20;
    std::uint64_t seed = 1;
    std::string from = "both";
    int afterPurchase = 4;
    int minDelayMs = 0;
    int maxDelayMs = 150 * kSlowdown;
    int checkEvery = 1;
    double goesOnSeconds = 240;
    double childSeconds = 3600;
    double prepSeconds = 1800;
    double timeoutSeconds = 120 * kSlowdown;  // wall time of a game that is not killed
    std::string dataDir;
    bool keep = false;
    std::string contentDir;
    std::string logLevel = "error";
    std::string placement = "mixed";
};

// Where a kill lands.
enum class Placement {
    Time,      // a random moment: the delay after the launch
    Commit,    // between the area files of a save round and its settings (a random one of the first few)
    Purchase,  // right after the save round of a purchase (an unlock paid in full), before the next
    Journal,   // right after a purchase's round was copied into the save journal, on the game's thread
};

const char* PlacementName(Placement p) {
    switch (p) {
        case Placement::Time: return "time";
        case Placement::Commit: return "commit";
        case Placement::Purchase: return "purchase";
        case Placement::Journal: return "journal";
    }
    return "?";
}

// ---------------------------------------------------------------------------------------------
// What the campaign needs to know of the content: the area files and the price of every rung of
// the upgrade ladders. Read straight from the JSON so that the parent never builds a world.

using Ladder = std::vector<std::int64_t>;  // price per rung; rung 0 is level 1

// An absent ladder is not the same as a free one: AddLevel reports a level on an absent ladder as
// unpriced, while a rung with price 0 is simply added as 0.
struct LadderPair {
    std::optional<Ladder> speed;
    std::optional<Ladder> cap;
};

struct AreaFile {
    std::string fileName;  // e.g. "FarmData.Tovra"
    // It stays -1 when the asset carries none of the known record keys. Look then accepts whatever
    // kind of record the file holds.
    int recordIndex = -1;  // the AnyRecord alternative it must hold
};

// The vectors are matched to the records by position: entry i prices the levels of worker, maker
// or waiter i. An entry that is left out would shift the prices of those behind it.
struct ContentFacts {
    std::string dir;
    std::vector<AreaFile> areas;
    std::vector<LadderPair> farmWorkers;
    std::vector<LadderPair> makers;
    std::vector<LadderPair> waiters;
    LadderPair player;
    LadderPair supervisor;
};

// A file that cannot be opened gives an empty string, not an error. The JSON parser then rejects
// the empty text, so callers still see a failure, though a less telling one.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

nlohmann::json ReadJsonFile(const fs::path& p) {
    std::error_code ec;
    // Checked first so that a missing file is named as such; ReadText would hand the parser an
    // empty text and the message would speak of a syntax error.
    if (!fs::is_regular_file(p, ec)) throw std::runtime_error("cannot open " + p.string());
    try {
        return nlohmann::json::parse(ReadText(p));
    } catch (const std::exception& e) {
        throw std::runtime_error(p.string() + ": " + e.what());
    }
}

// Returns nothing when the key is absent or not an array. A rung without a whole-number price is
// kept at 0 and a negative price is raised to 0, because dropping a rung would move the later ones
// to the wrong level.
std::optional<Ladder> ReadLadder(const nlohmann::json& asset, const char* key) {
    if (!asset.is_object() || !asset.contains(key) || !asset[key].is_array()) return std::nullopt;
    Ladder ladder;
    for (const auto& rung : asset[key]) {
        std::int64_t price = 0;
        if (rung.is_object() && rung.contains("price") && rung["price"].is_number_integer())
            price = std::max<std::int64_t>(0, rung["price"].get<std::int64_t>());
        ladder.push_back(price);
    }
    return ladder;
}

// Every JSON object under `node` (components included) whose "type" is `type`.
void FindByType(const nlohmann::json& node, std::string_view type, std::vector<const nlohmann::json*>& out) {
    if (node.is_object()) {
        auto it = node.find("type");
        // The pointers lead into the tree that was passed in, so that tree must outlive `out` and
        // stay unchanged. The search goes on inside a match, so nested objects of the same type
        // are found too.
        if (it != node.end() && it->is_string() && it->get<std::string>() == type) out.push_back(&node);
        for (const auto& [k, v] : node.items()) FindByType(v, type, out);
    } else if (node.is_array()) {
        for (const auto& v : node) FindByType(v, type, out);
    }
}

// Throws when a file named by game.json is missing or does not parse, or when no area is found.
// The assets are loaded before the scenes are searched, since the scene components refer to
// ladders by asset name.
ContentFacts ReadContent(const std::string& dir) {
    ContentFacts facts;
    facts.dir = dir;
    const fs::path root(dir);
    nlohmann::json game = ReadJsonFile(root / "game.json");
    std::map<std::string, nlohmann::json> assets;
    if (game.contains("assets") && game["assets"].is_object()) {
        for (const auto& [name, file] : game["assets"].items()) {
            if (file.is_string()) assets[name] = ReadJsonFile(root / file.get<std::string>());
        }
    }
    // An asset with a datName is an area's default record; the key beside it says which record.
    static const std::pair<const char*, int> kRecordKeys[] = {{"inventoryData", 0}, {"kitchenData", 1}, {"diningData", 2}};
    // The map is walked in name order, which fixes the order of facts.areas. Look keeps that order
    // in its snapshots, and FileProblems relies on it when it compares two of them by index.
    for (const auto& [name, a] : assets) {
        if (!a.is_object() || !a.contains("datName") || !a["datName"].is_string()) continue;
        AreaFile area{a["datName"].get<std::string>() + ".Tovra", -1};
        for (const auto& [key, index] : kRecordKeys) {
            if (a.contains(key)) area.recordIndex = index;
        }
        facts.areas.push_back(area);
    }
    // Without an area there would be no record to check, and the campaign could pass while looking
    // at the settings alone.
    if (facts.areas.empty()) throw std::runtime_error("no asset in " + dir + " names an area file (datName)");

    std::vector<nlohmann::json> scenes;
    if (game.contains("scene") && game["scene"].is_array()) {
        for (const auto& f : game["scene"]) {
            if (f.is_string()) scenes.push_back(ReadJsonFile(root / f.get<std::string>()));
        }
    }
    // Collects the ladder pairs named by an array field of each component of the given type, in
    // scene order. The speed and capacity keys are parameters because the makers keep their speed
    // ladder under another key than the workers.
    auto ladders = [&](const char* type, const char* field, const char* speedKey, const char* capKey) {
        std::vector<LadderPair> out;
        std::vector<const nlohmann::json*> found;
        for (const auto& s : scenes) FindByType(s, type, found);
        for (const nlohmann::json* c : found) {
            if (!c->contains(field) || !(*c)[field].is_array()) continue;
            for (const auto& name : (*c)[field]) {
                LadderPair pair;
                if (name.is_string()) {
                    auto it = assets.find(name.get<std::string>());
                    if (it != assets.end()) pair = {ReadLadder(it->second, speedKey), ReadLadder(it->second, capKey)};
                }
                // Pushed even when the name is not a string or leads to no asset: the empty pair
                // holds the place, so that the next name keeps its index.
                out.push_back(pair);
            }
        }
        return out;
    };
    facts.farmWorkers = ladders("FarmManager", "workersLvlupSos", "speedUpgrades", "capacityUpgrades");
    facts.makers = ladders("KitchenManager", "makersLvlupSo", "bakingUpgrades", "capacityUpgrades");
    facts.waiters = ladders("KitchenManager", "workersLvlupSos", "speedUpgrades", "capacityUpgrades");
    // One ladder asset named by a single field of a component.
    auto single = [&](const char* type, const char* field) {
        // The first component whose field names a known asset decides. If there is none, the pair
        // stays empty and levels above 1 are later listed as unpriced.
        std::vector<const nlohmann::json*> found;
        for (const auto& sc : scenes) FindByType(sc, type, found);
        for (const nlohmann::json* c : found) {
            if (!c->contains(field) || !(*c)[field].is_string()) continue;
            auto it = assets.find((*c)[field].get<std::string>());
            if (it != assets.end()) return LadderPair{ReadLadder(it->second, "speedUpgrades"), ReadLadder(it->second, "capacityUpgrades")};
        }
        return LadderPair{};
    };
    facts.player = single("PlayerUpgradePanel", "playerLvlupSo");
    facts.supervisor = single("DiningManager", "supervisorLvlupSo");
    return facts;
}

// ---------------------------------------------------------------------------------------------
// The records' unlock entries and levels.

template <class F>
void ForEachUnlock(const InventoryData& r, F&& f) {
    // Arrays and their entries may be null in a record, so each is tested before use. The ports
    // hold their own lists of unlock prices; the workers share one flat list.
    if (r.inventPorts)
        for (const auto& port : *r.inventPorts)
            if (port && port->unlockPrices)
                for (const auto& u : *port->unlockPrices)
                    if (u) f(*u);
    if (r.workersUnlock)
        for (const auto& u : *r.workersUnlock)
            if (u) f(*u);
}

// Each maker carries its own unlock entry inside its data, unlike the waiters, whose entries stand
// in one list of the record.
template <class F>
void ForEachUnlock(const KitchenData& r, F&& f) {
    if (r.makersData)
        for (const auto& m : *r.makersData)
            if (m && m->unlockData) f(*m->unlockData);
    if (r.workersUnlock)
        for (const auto& u : *r.workersUnlock)
            if (u) f(*u);
}

// The supervisor is a single entry and not a list, so it is visited at most once.
template <class F>
void ForEachUnlock(const DiningData& r, F&& f) {
    if (r.tablesUnlockPrice)
        for (const auto& u : *r.tablesUnlockPrice)
            if (u) f(*u);
    if (r.barUnlockPrices)
        for (const auto& u : *r.barUnlockPrices)
            if (u) f(*u);
    if (r.supervisorUnlock) f(*r.supervisorUnlock);
}

// An entry with price 0 is fully paid from the start. PreparePurchaseSave therefore counts
// purchases as a difference from the first count and not from zero.
bool FullyPaid(const UnlockPriceData& u) { return u.paidAmount >= u.unlockPrice; }

template <class R>
int CountPaid(const R& r) {
    int n = 0;
    ForEachUnlock(r, [&](const UnlockPriceData& u) { n += FullyPaid(u) ? 1 : 0; });
    return n;
}

// Fully paid entries of the records as the area managers hold them in this process.
int PaidInMemory() {
    // Must run in the child while its World lives, since it reads the managers through
    // GameManager. A manager that is not there adds nothing.
    int n = 0;
    if (FarmManager* f = GameManager::FarmManager()) n += CountPaid(f->GetInventoryData());
    if (KitchenManager* k = GameManager::KitchenManager()) n += CountPaid(k->GetKitchenData());
    if (DiningManager* d = GameManager::DiningManager()) n += CountPaid(d->GetDiningData());
    return n;
}

struct Worth {
    std::int64_t paid = 0;    // what went into unlocks, each capped at its price
    std::int64_t levels = 0;  // what the levels above 1 cost along their ladders
    int paidCount = 0;
    std::set<std::string> unpriced;  // levels whose price could not be found, counted 0
    std::vector<std::string> levelZero;  // things paid in full whose levels are still 0
};

std::int32_t LevelIn(const Array<std::int32_t>& levels, std::size_t i) {
    return levels && i < levels->size() ? (*levels)[i] : 0;
}

// A staff member or maker paid for must hold the levels its purchase gives.
void CheckLevels(const std::optional<UnlockPriceData>& u, std::int64_t speed, std::int64_t cap, const std::string& who, Worth& w) {
    if (u && u->paidAmount >= u->unlockPrice && (speed < 1 || cap < 1))
        w.levelZero.push_back(who + " paid for at speed level " + std::to_string(speed) + ", capacity level " + std::to_string(cap));
}

void CheckStaffLevels(const ObjectArray<UnlockPriceData>& hires, const Array<std::int32_t>& speed,
                      const Array<std::int32_t>& cap, const std::string& who, Worth& w) {
    if (!hires) return;
    for (std::size_t i = 0; i < hires->size(); ++i)
        CheckLevels((*hires)[i], LevelIn(speed, i), LevelIn(cap, i), who + " " + std::to_string(i + 1), w);
}

void AddUnlocks(const UnlockPriceData& u, Worth& w) {
    // A part payment counts because the money has already left the wallet. Paying 25 of 60 adds
    // 25, an overpaid 75 of 60 adds 60, and a negative amount adds 0. The sum is kept in 64 bits,
    // so many large prices do not overflow it.
    w.paid += std::clamp<std::int64_t>(std::min(u.paidAmount, u.unlockPrice), 0, INT32_MAX);
    if (FullyPaid(u)) ++w.paidCount;
}

// Level L stands on rung L - 1, so reaching it bought rungs 1 to L - 1 (level 1 comes with the
// unlock).
void AddLevel(const std::optional<Ladder>& ladder, std::int64_t level, const std::string& what, Worth& w) {
    // Level 1 costs nothing, and a level of 0 or below is treated the same way. Returning before
    // the ladder test keeps a member at level 1 without a ladder out of the unpriced list.
    if (level <= 1) return;
    if (!ladder) {
        w.unpriced.insert(what + " level " + std::to_string(level) + " (no ladder in the content)");
        return;
    }
    // With the ladder {0, 60, 240, 960}, level 3 adds rungs 1 and 2, so 300. Level 5 adds 60 + 240
    // + 960 = 1260, then finds no rung 4 and is noted as unpriced; the 1260 already added stays.
    for (std::int64_t rung = 1; rung < level; ++rung) {
        if (rung >= static_cast<std::int64_t>(ladder->size())) {
            w.unpriced.insert(what + " level " + std::to_string(level) + " (above its ladder of " +
                              std::to_string(ladder->size()) + " rungs)");
            return;
        }
        w.levels += (*ladder)[static_cast<std::size_t>(rung)];
    }
}

// Returns a reference, so an index beyond the ladders needs an object that outlives the call: the
// static empty ladder. Records may thus hold more members than the content names.
const std::optional<Ladder>& LadderOf(const std::vector<LadderPair>& v, std::size_t i, bool speed) {
    static const std::optional<Ladder> none;
    if (i >= v.size()) return none;
    return speed ? v[i].speed : v[i].cap;
}

// A null level array adds nothing. The number in the label starts at 1, so index 0 is reported as
// "farm worker 1".
void AddLevels(const Array<std::int32_t>& levels, const std::vector<LadderPair>& ladders, bool speed,
               const std::string& who, Worth& w) {
    if (!levels) return;
    for (std::size_t i = 0; i < levels->size(); ++i)
        AddLevel(LadderOf(ladders, i, speed), (*levels)[i], who + " " + std::to_string(i + 1) + (speed ? " speed" : " capacity"), w);
}

void AddWorth(const InventoryData& r, const ContentFacts& c, Worth& w) {
    ForEachUnlock(r, [&](const UnlockPriceData& u) { AddUnlocks(u, w); });
    AddLevels(r.laboursSpeedLvl, c.farmWorkers, true, "farm worker", w);
    AddLevels(r.laboursCapLvl, c.farmWorkers, false, "farm worker", w);
    CheckStaffLevels(r.workersUnlock, r.laboursSpeedLvl, r.laboursCapLvl, "farm worker", w);
}

void AddWorth(const KitchenData& r, const ContentFacts& c, Worth& w) {
    ForEachUnlock(r, [&](const UnlockPriceData& u) { AddUnlocks(u, w); });
    if (r.makersData) {
        for (std::size_t i = 0; i < r.makersData->size(); ++i) {
            const auto& m = (*r.makersData)[i];
            if (!m) continue;
            const std::string who = "maker " + std::to_string(i + 1);
            AddLevel(LadderOf(c.makers, i, true), m->speedLvl, who + " speed", w);
            AddLevel(LadderOf(c.makers, i, false), m->capLvl, who + " capacity", w);
            CheckLevels(m->unlockData, m->speedLvl, m->capLvl, who, w);
        }
    }
    AddLevels(r.waitersSpeedLvl, c.waiters, true, "waiter", w);
    AddLevels(r.waitersCapLvl, c.waiters, false, "waiter", w);
    CheckStaffLevels(r.workersUnlock, r.waitersSpeedLvl, r.waitersCapLvl, "waiter", w);
}

void AddWorth(const DiningData& r, const ContentFacts& c, Worth& w) {
    ForEachUnlock(r, [&](const UnlockPriceData& u) { AddUnlocks(u, w); });
    AddLevel(c.supervisor.speed, r.supervisorSpeedLvl, "supervisor speed", w);
    AddLevel(c.supervisor.cap, r.supervisorCapLvl, "supervisor capacity", w);
    CheckLevels(r.supervisorUnlock, r.supervisorSpeedLvl, r.supervisorCapLvl, "the supervisor", w);
}

// ---------------------------------------------------------------------------------------------
// The settings file, read by the rules of the settings store but without its habit of setting
// an unreadable file aside: the campaign only looks.

struct SettingValue {
    // Tells which of the two numbers below counts; the other one stays 0.
    bool isFloat = false;
    std::int64_t i = 0;
    double f = 0;
};

// Returns the reason when the text does not read, and nothing on success. After a failure `out`
// may hold the keys read so far, so a caller must not use it then.
std::optional<std::string> ParseSettings(const std::string& text, std::map<std::string, SettingValue>& out) {
    try {
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) return "the root is not an object";
        for (const auto& [key, v] : j.items()) {
            SettingValue val;
            if (v.is_number_integer()) {
                auto i = v.get<long long>();
                // A number above the signed 64-bit range turns negative in `i`:
                // 18446744073709551615 becomes -1 and would pass the range test below. The
                // unsigned value is therefore compared first.
                if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX))
                    return "integer out of range at " + key;
                if (i < INT32_MIN || i > INT32_MAX) return "integer out of range at " + key;
                val.i = i;
            } else if (v.is_object() && v.size() == 1 && v.contains("float") && v["float"].is_number()) {
                // A float is stored as an object with one member, such as {"float": 12.5}. A bare
                // 12.5 is neither a whole number nor such an object and makes the whole file count
                // as unreadable.
                val.isFloat = true;
                val.f = v["float"].get<double>();
            } else {
                return "unexpected value at " + key;
            }
            out[key] = val;
        }
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// What a data folder holds.

struct AreaState {
    std::string file;
    bool present = false;
    bool readable = true;
    std::string error;
    bool fromCopy = false;     // a restart reads its last good copy: the file is of a later round
    bool ofTheRound = true;    // what a restart reads is what the settings name (or they name nothing)
};

struct Snapshot {
    std::vector<AreaState> areas;
    std::vector<std::string> badCopies;  // last good copies ("<file>.bak") that do not read
    bool settingsPresent = false;
    bool settingsReadable = true;
    std::string settingsError;
    double wallet = 0;
    std::optional<double> pile;  // cash left on the start pile; not value until collected
    int step = TutorialManager::kFirstStep;
    int round = 0;  // the save round the settings describe; 0 when they name none
    Worth worth;
    std::set<std::string> asideFiles;
    bool fromJournal = false;  // the save journal held a round newer than the files, put in place

    // Spending only moves money between the terms: a wallet of 100 that pays 60 into an unlock
    // gives 40 + 60, still 100. That is why any fall beyond the tolerance means something was
    // lost.
    double Value() const { return wallet + static_cast<double>(worth.paid + worth.levels); }
};

double ValueOf(double wallet, const Worth& w) { return wallet + static_cast<double>(w.paid + w.levels); }

// The player's levels of the settings, priced.
template <class IntOf>
void AddPlayerLevels(const ContentFacts& content, IntOf&& intOf, Worth& w) {
    AddLevel(content.player.speed, intOf(Keys::PlayerSpeedLvl.name, Keys::PlayerSpeedLvl.defaultValue), "player speed", w);
    AddLevel(content.player.cap, intOf(Keys::PlayerCapLvl.name, Keys::PlayerCapLvl.defaultValue), "player capacity", w);
}

// What a restart reads of a data folder: each area file, or its last good copy where the settings
// name that one (Data::LoadAnyOfRound, as the game's load chooses).
Snapshot Look(const fs::path& dir, const ContentFacts& content) {
    // A restart's first step, taken here so that what is looked at is what it reads.
    Snapshot s;
    std::string journalError;
    s.fromJournal = !SaveJournal::PlaceNewer(dir.string(), "settings.json", SaveSet::kRoundKey, journalError).empty();
    if (!journalError.empty()) s.settingsError = "save journal: " + journalError;
    const fs::path settingsPath = dir / "settings.json";
    std::error_code ec;
    std::map<std::string, SettingValue> values;
    if (fs::exists(settingsPath, ec)) {
        s.settingsPresent = true;
        if (auto err = ParseSettings(ReadText(settingsPath), values)) {
            s.settingsReadable = false;
            s.settingsError = *err;
            values.clear();
        }
    }
    // A key of the other type reads as missing, as the store does.
    auto floatOf = [&](std::string_view k) -> std::optional<double> {
        auto it = values.find(std::string(k));
        return it != values.end() && it->second.isFloat ? std::optional(it->second.f) : std::nullopt;
    };
    auto intOf = [&](std::string_view k, std::int64_t dflt) {
        auto it = values.find(std::string(k));
        return it != values.end() && !it->second.isFloat ? it->second.i : dflt;
    };
    auto namedHash = [&](const std::string& fileName) -> std::optional<std::uint32_t> {
        const std::string stem = fileName.substr(0, fileName.rfind('.'));
        auto it = values.find(SaveSet::HashKey(stem));
        if (it == values.end() || it->second.isFloat) return std::nullopt;
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(it->second.i));
    };
    if (s.settingsPresent && s.settingsReadable) {
        s.wallet = floatOf(Keys::Currency_1.name).value_or(Keys::Currency_1.defaultValue);
        s.pile = floatOf(Keys::StartCurrency_1.name);
        s.step = static_cast<int>(intOf(Keys::TutIndex.name, Keys::TutIndex.defaultValue));
        s.round = static_cast<int>(intOf(SaveSet::kRoundKey, 0));
        AddPlayerLevels(content, intOf, s.worth);
    }

    for (const AreaFile& a : content.areas) {
        AreaState st;
        st.file = a.fileName;
        const std::string path = (dir / a.fileName).string();
        LoadResult<AnyRecord> r = Data::LoadAnyOfRound(path, namedHash(a.fileName), &st.fromCopy, &st.ofTheRound);
        st.present = r.status != LoadStatus::Missing;
        if (r.status == LoadStatus::Failed) {
            st.readable = false;
            st.error = r.error;
        } else if (r.status == LoadStatus::Loaded && r.record) {
            if (a.recordIndex >= 0 && static_cast<int>(r.record->index()) != a.recordIndex) {
                st.readable = false;
                st.error = "holds another area's record";
            } else {
                std::visit([&](const auto& rec) { AddWorth(rec, content, s.worth); }, *r.record);
            }
        }
        s.areas.push_back(st);

        // A last good copy is what the game falls back on, so it must read as well as the file.
        const std::string copy = path + ".bak";
        LoadResult<AnyRecord> c = Data::LoadAnyFile(copy);
        if (c.status == LoadStatus::Failed ||
            (c.status == LoadStatus::Loaded && c.record && a.recordIndex >= 0 &&
             static_cast<int>(c.record->index()) != a.recordIndex))
            s.badCopies.push_back(a.fileName + ".bak" + (c.error.empty() ? std::string() : " (" + c.error + ")"));
    }

    if (fs::exists(dir / "settings.json.bak", ec)) {
        std::map<std::string, SettingValue> values;
        if (auto err = ParseSettings(ReadText(dir / "settings.json.bak"), values)) s.badCopies.push_back("settings.json.bak (" + *err + ")");
    }
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.find(".unreadable-") != std::string::npos) s.asideFiles.insert(name);
    }
    return s;
}

// What became of the files between two looks; empty when all is well.
std::vector<std::string> FileProblems(const Snapshot& before, const Snapshot& after) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < after.areas.size(); ++i) {
        const AreaState& a = after.areas[i];
        if (a.present && !a.readable) out.push_back(a.file + " does not read (" + a.error + ")");
        if (!a.present && i < before.areas.size() && before.areas[i].present) out.push_back(a.file + " went missing");
    }
    if (after.settingsPresent && !after.settingsReadable)
        out.push_back("settings.json does not read (" + after.settingsError + ")");
    for (const AreaState& a : after.areas) {
        if (!a.ofTheRound)
            out.push_back("the save round is not whole: neither " + a.file + " nor its last good copy holds what the settings name");
    }
    for (const std::string& z : after.worth.levelZero) out.push_back(z);
    if (!after.settingsPresent && before.settingsPresent) out.push_back("settings.json went missing");
    for (const std::string& copy : after.badCopies) out.push_back("the last good copy " + copy + " does not read");
    for (const std::string& name : after.asideFiles) {
        if (!before.asideFiles.count(name)) out.push_back("the game set " + name + " aside as unreadable");
    }
    return out;
}

// Whole amounts lose their decimals: 540.0004 prints as "540" and 12.5 as "12.50".
std::string Money(double v) {
    char buf[32];
    if (std::fabs(v - std::round(v)) < kValueTolerance)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// ---------------------------------------------------------------------------------------------
// Children.

// Runs `body` in a child and never returns there. The child dies with the campaign, so an
// interrupted run leaves no game playing on.
pid_t Spawn(const std::function<int()>& body) {
    // Text still in the stdio buffers would be copied into the child by the fork and could come
    // out twice, so both streams are emptied first.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    if (pid > 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    int code = kChildException;
    try {
        // `body` runs on the child's copy of the caller's stack, so lambdas may capture locals by
        // reference. What they change there does not reach the parent; results have to go through
        // a Report or the exit code.
        code = body();
    } catch (const ContentError& e) {
        std::fprintf(stderr, "kill campaign child: content error: %s\n", e.what());
        code = kChildContent;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kill campaign child: %s\n", e.what());
    }
    // _exit runs no static destructors and flushes no streams, which keeps the child from cleaning
    // up state it shares with the parent's copy. The error text therefore has to be flushed by
    // hand.
    std::fflush(stderr);
    ::_exit(code);
}

// Waits for the child to end, for `seconds` of wall time at most; false when it did not.
bool WaitAtMost(pid_t pid, double seconds, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Each child may be waited for once. A signal that interrupts the wait only repeats it; another
// failure returns -1, which DescribeStatus words as an unknown end.
int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// Gives the second half of a sentence: callers put "the game" or "the preparation" in front of it.
std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
            case 0: return "exited normally";
            case kChildRanOut: return "played all its frames";
            case kChildException: return "ended on an exception";
            case kChildNoTarget: return "never reached the purchase";
            case kChildContent: return "could not build the content";
            default: return "exited with code " + std::to_string(WEXITSTATUS(status));
        }
    }
    if (WIFSIGNALED(status)) return std::string("died of signal ") + ::strsignal(WTERMSIG(status));
    return "ended in an unknown way";
}

// In a child: where its kill is placed (SaveSet::SetBeforeCommit runs on the save's writer).
std::atomic<int> commitsBeforeKill{0};  // > 0: killed just before that many-th round's settings
std::atomic<int> killAfterRound{0};     // > 0: killed just before the settings of any later round

std::atomic<int> killAtJournal{0};     // > 0: killed right after that round (or a later one) reached the journal

void KillAfterJournal(int round) {
    const int at = killAtJournal.load();
    if (at > 0 && round >= at) ::kill(::getpid(), SIGKILL);
}

void KillBeforeCommit(int round) {
    if (commitsBeforeKill.load() > 0 && commitsBeforeKill.fetch_sub(1) == 1) ::kill(::getpid(), SIGKILL);
    const int after = killAfterRound.load();
    if (after > 0 && round > after) ::kill(::getpid(), SIGKILL);
}

// The value of the game as it is in memory: the wallet, the records the areas hold and the
// player's levels, priced as Look prices what is on disk.
double ValueInMemory(World& w, const ContentFacts& content) {
    Worth worth;
    if (FarmManager* f = GameManager::FarmManager()) AddWorth(f->GetInventoryData(), content, worth);
    if (KitchenManager* k = GameManager::KitchenManager()) AddWorth(k->GetKitchenData(), content, worth);
    if (DiningManager* d = GameManager::DiningManager()) AddWorth(d->GetDiningData(), content, worth);
    const Settings& st = w.GetSettings();
    AddPlayerLevels(content, [&](std::string_view k, std::int64_t d) { return std::int64_t{st.GetInt(k, static_cast<int>(d))}; },
                    worth);
    return ValueOf(Get(st, Keys::Currency_1), worth);
}

// Simulated seconds a purchase placement waits for a purchase; a game that makes none in that time
// is then killed at its next round's settings instead (the ledger says so: "none-bought").
constexpr double kPurchaseWait = 900;

// The game as `orchardine sim` plays it: the bot's look at the screen, then one frame. With a
// ledger, every save round handed over is written to it as "<round> <value>", the value of the
// game at that moment (ValueInMemory); with a purchase placement, the first round holding a new
// purchase arms the kill of the next; with a journal placement, the kill right after its copy.
struct Game {
    std::unique_ptr<World> world;
    std::unique_ptr<Bot> bot;
    int ledger = -1;
    int paidAtLastRound = 0;

    Game(const std::string& dataDir, const ContentFacts& content, std::uint64_t seed, const std::string& ledgerPath = {},
         std::optional<Placement> placement = std::nullopt) {
        world = std::make_unique<World>(WorldOptions{.seed = seed, .dataFolder = dataDir});
        BuildWorld(*world, content.dir);
        bot = std::make_unique<Bot>(*world);
        paidAtLastRound = PaidInMemory();
        if (!ledgerPath.empty()) {
            ledger = ::open(ledgerPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
            if (ledger < 0) throw std::runtime_error("cannot open " + ledgerPath + ": " + std::strerror(errno));
        }
        const bool armOnPurchase = placement == Placement::Purchase;
        const bool armJournal = placement == Placement::Journal;
        // The world, not the pointer to it: the world's end saves a last round, while the pointer
        // is already cleared.
        World& w = *world;
        const double waitUntil = w.time.time + kPurchaseWait;
        world->GetSaves().ObserveRounds([this, &w, &content, armOnPurchase, armJournal, waitUntil](int round) {
            if (ledger >= 0) {
                char line[96];
                const int n = std::snprintf(line, sizeof line, "%d %.6f\n", round, ValueInMemory(w, content));
                if (n > 0) Append(line, static_cast<std::size_t>(n));
            }
            const int paid = PaidInMemory();
            if (armJournal && killAtJournal.load() == 0) {
                if (paid > paidAtLastRound) {
                    killAtJournal.store(round);
                } else if (w.time.time > waitUntil) {
                    Append("none-bought\n", 12);
                    killAtJournal.store(round);
                }
            }
            if (armOnPurchase && killAfterRound.load() == 0) {
                if (paid > paidAtLastRound) {
                    killAfterRound.store(round);
                } else if (w.time.time > waitUntil && commitsBeforeKill.load() == 0) {
                    Append("none-bought\n", 12);
                    commitsBeforeKill.store(1);
                }
            }
            paidAtLastRound = paid;
        });
    }
    ~Game() {
        bot.reset();
        world.reset();
        if (ledger >= 0) ::close(ledger);
    }
    void Append(const char* text, std::size_t n) const {
        if (ledger >= 0 && ::write(ledger, text, n) != static_cast<ssize_t>(n)) throw std::runtime_error("cannot write the round ledger");
    }
    long long Frames(double seconds) const {
        return static_cast<long long>(seconds * world->Options().framesPerSecond + 0.5);
    }
    void Frame() {
        bot->Tick();
        world->Step();
    }
};

// A child's report, one line of "key value" pairs through a pipe.
class Report {
public:
    Report() {
        // The pipe has to exist before Spawn, because the child gets its end only by inheriting it
        // in the fork.
        if (::pipe(fds_) != 0) throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
    }
    ~Report() {
        for (int& fd : fds_)
            if (fd >= 0) ::close(fd);
    }
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // In the child.
    void Send(const std::map<std::string, double>& values) {
        // std::to_string writes six decimals, so counts arrive as "4.000000" and the parent casts
        // them back. Keys must not contain spaces, since Receive splits the line at them.
        std::string line;
        for (const auto& [k, v] : values) line += k + " " + std::to_string(v) + " ";
        line += "\n";
        const char* p = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            // A write may take only part of the line, so the loop goes on from where it stopped.
            // If writing fails the child gives up quietly, and the parent notices by the missing
            // keys.
            ssize_t n = ::write(fds_[1], p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // In the parent, right after the fork.
    void ParentSide() {
        ::close(fds_[1]);
        // The parent's copy of the write end must be closed, or the read end would not report the
        // end of data when the child exits, and Receive would wait until its time-out. The -1
        // keeps the destructor from closing it again.
        fds_[1] = -1;
    }
    // In the parent: everything the child sent, until it closes the pipe or `timeout` passes.
    // False on a time-out.
    bool Receive(std::chrono::milliseconds timeout, std::map<std::string, double>& out) {
        // A fixed deadline is used instead of a fresh time-out per read, so a child that sends a
        // little now and then cannot stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string text;
        char buf[512];
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fds_[0], POLLIN, 0};
            // The wait is cut into slices of at most one second, which also keeps the value within
            // an int. An empty slice just goes round to the deadline test.
            int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) continue;
            ssize_t n = ::read(fds_[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // The end of data comes when the child has closed its end, which also happens if it
            // crashed. True therefore does not mean a report arrived: callers check the exit
            // status and, in GoesOn, the expected key too.
            if (n <= 0) break;
            text.append(buf, static_cast<std::size_t>(n));
        }
        std::istringstream in(text);
        std::string key;
        double value = 0;
        while (in >> key >> value) out[key] = value;
        return true;
    }

private:
    int fds_[2] = {-1, -1};
};

// ---------------------------------------------------------------------------------------------
// The campaign.

void CopyFolder(const fs::path& from, const fs::path& to) {
    // The target is emptied first so that files of an earlier restart check cannot mix with this
    // one. Subfolders are not copied, only the regular files at the top.
    fs::remove_all(to);
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        if (e.is_regular_file()) fs::copy_file(e.path(), to / e.path().filename());
    }
}

struct ModeTotals {
    std::string name;
    int kills = 0;
    int failures = 0;
    int levelZeroKills = 0;  // kills after which something paid for was at level 0
    int roundKills = 0;      // kills after which a restart read a round other than as it was saved
    int lostKills = 0;
    double lost = 0;
    int notGoingOn = 0;
    int fromJournal = 0;  // kills whose round a restart had only from the save journal
    int endedEarly = 0;
    bool setupFailed = false;
};

class Campaign {
public:
    Campaign(const Options& o, ContentFacts content, fs::path work)
        : o_(o), content_(std::move(content)), work_(std::move(work)), rng_(o.seed) {}

    // Plays a new game until `afterPurchase` more unlock entries are fully paid, then leaves it
    // (a pause, which saves the areas). False, with the reason printed, when that cannot be had.
    bool PreparePurchaseSave(const fs::path& dir) {
        fs::create_directories(dir);
        Report report;
        const std::string dataDir = dir.string();
        pid_t pid = Spawn([&]() -> int {
            SetLogLevel(o_.logLevel);
            Game game(dataDir, content_, o_.seed, LedgerPath());
            const int atStart = PaidInMemory();
            const long long most = game.Frames(o_.prepSeconds);
            long long f = 0;
            int paid = atStart;
            for (; f < most && paid - atStart < o_.afterPurchase; ++f) {
                game.Frame();
                paid = PaidInMemory();
            }
            game.world->SetApplicationPause(true);
            report.Send({{"paid", paid - atStart},
                         {"seconds", game.world->time.unscaledTime},
                         {"step", TutorialManager::inst ? TutorialManager::inst->TutorialIndex : -1}});
            return paid - atStart >= o_.afterPurchase ? 0 : kChildNoTarget;
        });
        report.ParentSide();
        std::map<std::string, double> r;
        const bool answered =
            report.Receive(std::chrono::milliseconds(static_cast<long long>(o_.timeoutSeconds * 1000)), r);
        if (!answered) ::kill(pid, SIGKILL);
        const int status = WaitFor(pid);
        if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::cout << "purchase: the preparation " << (answered ? DescribeStatus(status) : "hung")
                      << " (paid entries " << r["paid"] << " of " << o_.afterPurchase << " after " << r["seconds"]
                      << " s simulated)\n";
            return false;
        }
        Snapshot s = Look(dir, content_);
        std::cout << "purchase: start save taken after purchase " << static_cast<int>(r["paid"]) << " at "
                  << Money(r["seconds"]) << " s simulated: step " << s.step << ", wallet " << Money(s.wallet)
                  << ", value " << Money(s.Value()) << ", " << s.worth.paidCount << " entries paid in the files\n";
        if (s.worth.paidCount < static_cast<int>(r["paid"])) {
            std::cout << "purchase: FAIL: the pause saved " << s.worth.paidCount << " paid entries, the game held "
                      << static_cast<int>(r["paid"]) << "\n";
            return false;
        }
        ReadLedger();
        return true;
    }

    ModeTotals Run(const std::string& mode, const fs::path& dir) {
        ModeTotals t;
        t.name = mode;
        fs::create_directories(dir);  // as the game's launch does before the world
        Snapshot prev = Look(dir, content_);
        std::cout << mode << ": start: step " << prev.step << ", wallet " << Money(prev.wallet) << ", value "
                  << Money(prev.Value()) << "\n";
        if (auto bad = FileProblems(prev, prev); !bad.empty()) {
            std::cout << mode << ": the start save does not read: " << bad.front() << "\n";
            t.setupFailed = true;
            return t;
        }
        if (auto bad = RoundProblem(prev)) {
            std::cout << mode << ": the start save: " << *bad << "\n";
            t.setupFailed = true;
            return t;
        }
        Note(prev);
        for (int k = 1; k <= o_.kills; ++k) {
            std::vector<std::string> problems;
            const Placement placement = PlacementOf(k);
            const auto spread = static_cast<std::uint64_t>(o_.maxDelayMs - o_.minDelayMs) + 1;
            const int delayMs = o_.minDelayMs + static_cast<int>(rng_() % spread);
            // One of the first rounds: a game saves several in its first frames.
            const int commitNo = 1 + static_cast<int>(rng_() % 4);
            const std::string dataDir = dir.string();
            const std::uint64_t seed = o_.seed * 1000003u + static_cast<std::uint64_t>(k);
            pid_t pid = Spawn([&]() -> int {
                SetLogLevel(o_.logLevel);
                if (placement == Placement::Commit) commitsBeforeKill.store(commitNo);
                if (placement == Placement::Commit || placement == Placement::Purchase)
                    SaveSet::SetBeforeCommit(&KillBeforeCommit);
                if (placement == Placement::Journal) SaveSet::SetAfterJournal(&KillAfterJournal);
                Game game(dataDir, content_, seed, LedgerPath(), placement);
                const long long frames = game.Frames(o_.childSeconds);
                for (long long f = 0; f < frames; ++f) game.Frame();
                return kChildRanOut;
            });
            int status = 0;
            bool endedBefore = false;
            if (placement == Placement::Time) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                endedBefore = ::waitpid(pid, &status, WNOHANG) == pid;
                if (!endedBefore) {
                    ::kill(pid, SIGKILL);
                    status = WaitFor(pid);
                }
            } else if (!WaitAtMost(pid, o_.timeoutSeconds, status)) {
                problems.push_back(std::string("the kill placed at a ") + PlacementName(placement) + " never came");
                ::kill(pid, SIGKILL);
                status = WaitFor(pid);
            }
            if (endedBefore || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
                problems.push_back("the game " + DescribeStatus(status) + " before the kill");
                ++t.endedEarly;
            }
            ReadLedger();

            Snapshot now = Look(dir, content_);
            if (now.fromJournal) ++t.fromJournal;
            if (!now.settingsError.empty() && now.settingsReadable) problems.push_back(now.settingsError);
            for (std::string& p : FileProblems(prev, now)) problems.push_back(std::move(p));
            if (!now.worth.levelZero.empty()) ++t.levelZeroKills;
            if (auto bad = RoundProblem(now)) {
                problems.push_back(*bad);
                ++t.roundKills;
            }
            const double drop = prev.Value() - now.Value();
            if (drop > kValueTolerance) {
                problems.push_back("value went down " + Money(prev.Value()) + " -> " + Money(now.Value()) + " (lost " +
                                   Money(drop) + ")");
                ++t.lostKills;
                t.lost += drop;
            }

            std::ostringstream line;
            char head[160];
            char where[32];
            switch (placement) {
                case Placement::Time: std::snprintf(where, sizeof where, "delay %4d ms", delayMs); break;
                case Placement::Commit: std::snprintf(where, sizeof where, "at commit %d", commitNo); break;
                case Placement::Purchase:
                    std::snprintf(where, sizeof where, nothingBought_ ? "none bought" : "after purchase");
                    break;
                case Placement::Journal:
                    std::snprintf(where, sizeof where, nothingBought_ ? "journal, none bought" : "journal purchase");
                    break;
            }
            std::snprintf(head, sizeof head, "%-8s kill %3d  %-14s  round %4d  step %2d  wallet %6s  pile %5s  value %6s",
                          mode.c_str(), k, where, now.round, now.step, Money(now.wallet).c_str(),
                          now.pile ? Money(*now.pile).c_str() : "-", Money(now.Value()).c_str());
            line << head;
            if (now.fromJournal) line << "  (from the journal)";
            if (o_.checkEvery > 0 && k % o_.checkEvery == 0) {
                std::string goesOn;
                if (!GoesOn(dir, now, k, goesOn)) {
                    problems.push_back("restart did not go on: " + goesOn);
                    ++t.notGoingOn;
                } else {
                    line << "  goes on: " << goesOn;
                }
            }
            ++t.kills;
            if (problems.empty()) {
                line << "  ok";
            } else {
                ++t.failures;
                line << "  FAIL:";
                for (std::size_t i = 0; i < problems.size(); ++i) line << (i ? "; " : " ") << problems[i];
            }
            std::cout << line.str() << "\n";
            Note(now);
            prev = std::move(now);
        }
        return t;
    }

    const std::set<std::string>& Unpriced() const { return unpriced_; }

private:
    Placement PlacementOf(int k) const {
        if (o_.placement == "time") return Placement::Time;
        if (o_.placement == "commit") return Placement::Commit;
        if (o_.placement == "purchase") return Placement::Purchase;
        if (o_.placement == "journal") return Placement::Journal;
        static constexpr Placement kCycle[] = {Placement::Time, Placement::Commit, Placement::Purchase, Placement::Journal};
        return kCycle[static_cast<std::size_t>(k - 1) % 4];
    }

    std::string LedgerPath() const { return (work_ / "rounds.txt").string(); }

    // Takes in what the last child wrote of the rounds it handed over; a round number handed over
    // again (after a kill before its settings) holds the newer game.
    void ReadLedger() {
        std::ifstream in(LedgerPath());
        std::string line;
        nothingBought_ = false;
        while (std::getline(in, line)) {
            if (in.eof()) break;  // a line the kill cut short has no end
            if (line == "none-bought") nothingBought_ = true;
            std::istringstream fields(line);
            int round = 0;
            double value = 0;
            if (fields >> round >> value) rounds_[round] = value;
        }
    }

    // What a restart reads must be the round the settings name, exactly as the game held it when
    // it handed that round over.
    std::optional<std::string> RoundProblem(const Snapshot& s) const {
        auto it = s.round > 0 ? rounds_.find(s.round) : rounds_.end();
        if (it == rounds_.end() || std::fabs(s.Value() - it->second) <= kValueTolerance) return std::nullopt;
        return "a restart reads save round " + std::to_string(s.round) + " worth " + Money(s.Value()) + ", the game held " +
               Money(it->second) + " when it handed that round over (" +
               (s.Value() > it->second ? "a payment counted twice" : "a payment lost") + ")";
    }

    // Levels the value leaves out are named once, when first seen, so a fall in value that they
    // explain is not taken for a lost save.
    void Note(const Snapshot& s) {
        for (const std::string& u : s.worth.unpriced) {
            // insert says whether the name was new, so a level met again after later kills is not
            // printed twice.
            if (unpriced_.insert(u).second) std::cout << "  note: counted at 0: " << u << "\n";
        }
    }

    // Plays a copy of the folder for a while without a kill and says what moved.
    bool GoesOn(const fs::path& dir, const Snapshot& at, int k, std::string& what) {
        const fs::path scratch = work_ / "restart";
        CopyFolder(dir, scratch);
        Report report;
        const std::string scratchDir = scratch.string();
        const std::uint64_t seed = o_.seed * 7919u + static_cast<std::uint64_t>(k);
        pid_t pid = Spawn([&]() -> int {
            SetLogLevel(o_.logLevel);
            int served = 0;
            {
                Game game(scratchDir, content_, seed);
                const long long frames = game.Frames(o_.goesOnSeconds);
                for (long long f = 0; f < frames; ++f) game.Frame();
                game.world->SetApplicationPause(true);
                served = GameManager::inst ? GameManager::inst->tally.customersServed : 0;
            }
            report.Send({{"served", served}});
            return 0;
        });
        report.ParentSide();
        std::map<std::string, double> r;
        const bool answered =
            report.Receive(std::chrono::milliseconds(static_cast<long long>(o_.timeoutSeconds * 1000)), r);
        if (!answered) ::kill(pid, SIGKILL);
        const int status = WaitFor(pid);
        Snapshot after = Look(scratch, content_);
        const std::string where = "step " + std::to_string(at.step) + ", wallet " + Money(at.wallet);
        if (!answered) {
            what = "hung (" + where + ")";
            return false;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !r.count("served")) {
            what = "the game " + DescribeStatus(status) + " (" + where + ")";
            return false;
        }
        if (auto bad = FileProblems(at, after); !bad.empty()) {
            what = bad.front() + " after a clean pause (" + where + ")";
            return false;
        }
        const int served = static_cast<int>(r["served"]);
        std::ostringstream s;
        s << "served " << served << ", step " << at.step << "->" << after.step << ", value " << Money(at.Value()) << "->"
          << Money(after.Value());
        what = s.str();
        if (served > 0 || after.step > at.step || after.Value() > at.Value() + kValueTolerance) return true;
        what = "no progress in " + Money(o_.goesOnSeconds) + " s (" + where + ", " + what + ")";
        return false;
    }

    const Options& o_;
    ContentFacts content_;
    fs::path work_;
    std::mt19937_64 rng_;
    std::set<std::string> unpriced_;
    std::map<int, double> rounds_;  // the value of every save round handed over, by number
    bool nothingBought_ = false;    // the last child, placed after a purchase, made none in time
};

void PrintTotals(const ModeTotals& t) {
    std::cout << "summary " << t.name << ": kills " << t.kills << ", failures " << t.failures << ", kills that lost value "
              << t.lostKills << ", value lost " << Money(t.lost) << ", paid at level 0 " << t.levelZeroKills
              << ", rounds not read as saved " << t.roundKills << ", restarts that did not go on " << t.notGoingOn
              << ", games that ended before the kill " << t.endedEarly << ", rounds put in place from the journal "
              << t.fromJournal << (t.setupFailed ? ", the start save failed" : "")
              << "\n";
}

int Main(int argc, char** argv) {
    Options o;
    CLI::App app{"Kills the game at random moments and checks that no save loses value"};
    app.add_option("--kills", o.kills, "Kills per starting point")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", o.seed, "Seed of the kill delays and of the games");
    app.add_option("--from", o.from, "Starting point: new, purchase or both")->check(CLI::IsMember({"new", "purchase", "both"}));
    app.add_option("--after-purchase", o.afterPurchase, "The purchase after which the purchase start save is taken")
        ->check(CLI::PositiveNumber);
    app.add_option("--min-delay-ms", o.minDelayMs, "Shortest wall time from launch to kill")->check(CLI::NonNegativeNumber);
    app.add_option("--max-delay-ms", o.maxDelayMs, "Longest wall time from launch to kill")->check(CLI::NonNegativeNumber);
    app.add_option("--check-every", o.checkEvery, "Restart check after every k-th kill (0: never)")->check(CLI::NonNegativeNumber);
    app.add_option("--goes-on-seconds", o.goesOnSeconds, "Simulated seconds of a restart check")->check(CLI::PositiveNumber);
    app.add_option("--child-seconds", o.childSeconds, "Simulated seconds a game to be killed may play at most")
        ->check(CLI::PositiveNumber);
    app.add_option("--prep-seconds", o.prepSeconds, "Simulated seconds the purchase preparation may take at most")
        ->check(CLI::PositiveNumber);
    app.add_option("--timeout", o.timeoutSeconds, "Wall seconds a restart check or the preparation may take")
        ->check(CLI::PositiveNumber);
    app.add_option("--data-dir", o.dataDir, "Working folder, created empty (default: a fresh temporary folder)");
    app.add_flag("--keep", o.keep, "Keep the temporary working folder");
    app.add_option("--content", o.contentDir, "Content folder (default: the shipped content)");
    app.add_option("--log-level", o.logLevel, "The games' log level: info, warning, error, off");
    app.add_option("--placement", o.placement,
                   "Where the kills land: time (a random delay), commit (between a save round's area files and its "
                   "settings, as the writer places it), purchase (right after a purchase's round), journal (right "
                   "after a purchase's round reached the save journal, before any of it is placed), or mixed (the "
                   "four in turn)")
        ->check(CLI::IsMember({"time", "commit", "purchase", "journal", "mixed"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (o.maxDelayMs < o.minDelayMs) {
        std::cerr << "kill campaign: --max-delay-ms is below --min-delay-ms\n";
        return 2;
    }
    SetLogLevel("off");  // the parent only reads files; what is wrong with them is in the report
    if (o.contentDir.empty()) o.contentDir = Content::DefaultDir();

    ContentFacts content;
    try {
        content = ReadContent(o.contentDir);
    } catch (const std::exception& e) {
        std::cerr << "kill campaign: content: " << e.what() << "\n";
        return 2;
    }

    fs::path work;
    bool temporary = false;
    if (o.dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "orchardine-kill-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::cerr << "kill campaign: cannot create a temporary folder\n";
            return 2;
        }
        work = pattern;
        temporary = true;
    } else {
        work = o.dataDir;
        std::error_code ec;
        // The campaign starts from empty folders and writes over what it finds: never someone's files.
        if (fs::exists(work, ec) && !fs::is_empty(work, ec)) {
            std::cerr << "kill campaign: " << work << " is not empty\n";
            return 2;
        }
        fs::create_directories(work, ec);
        if (ec) {
            std::cerr << "kill campaign: cannot create " << work << ": " << ec.message() << "\n";
            return 2;
        }
    }

    std::cout << "kill campaign: seed " << o.seed << ", " << o.kills << " kills per start, delays " << o.minDelayMs << "-"
              << o.maxDelayMs << " ms, restart check every " << o.checkEvery << " kill(s) for " << Money(o.goesOnSeconds)
              << " s, folder " << work.string() << "\n";
    Campaign campaign(o, content, work);
    std::vector<ModeTotals> totals;
    bool setupFailed = false;
    if (o.from == "new" || o.from == "both") totals.push_back(campaign.Run("new", work / "new"));
    if (o.from == "purchase" || o.from == "both") {
        if (campaign.PreparePurchaseSave(work / "purchase")) {
            totals.push_back(campaign.Run("purchase", work / "purchase"));
        } else {
            setupFailed = true;
        }
    }

    ModeTotals all;
    all.name = "all";
    for (const ModeTotals& t : totals) {
        PrintTotals(t);
        all.kills += t.kills;
        all.failures += t.failures;
        all.lostKills += t.lostKills;
        all.lost += t.lost;
        all.levelZeroKills += t.levelZeroKills;
        all.roundKills += t.roundKills;
        all.notGoingOn += t.notGoingOn;
        all.endedEarly += t.endedEarly;
        all.fromJournal += t.fromJournal;
        setupFailed = setupFailed || t.setupFailed;
    }
    all.setupFailed = setupFailed;
    PrintTotals(all);
    if (campaign.Unpriced().empty()) {
        std::cout << "levels without a price: none\n";
    } else {
        std::cout << "levels without a price (counted 0, so buying one shows as lost value):\n";
        for (const std::string& u : campaign.Unpriced()) std::cout << "  " << u << "\n";
    }

    if (temporary && !o.keep) {
        std::error_code ec;
        fs::remove_all(work, ec);
    } else {
        std::cout << "folder kept: " << work.string() << "\n";
    }
    return all.failures == 0 && !setupFailed ? 0 : 1;
}

}  // namespace
}  // namespace orc::kc

int main(int argc, char** argv) { return orc::kc::Main(argc, argv); }
