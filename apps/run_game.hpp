#pragma once
// One game of `orchardine sim`, from its data folder to its summary: launched, played by the bot
// frame by frame, watched by the purchase ledger, saved at the end. The single run and the
// balance runs share it; it prints nothing on standard output.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bot/purchase_ledger.hpp"
#include "input_recording.hpp"

namespace orc::app {

struct RunOptions {
    double seconds = 300;  // simulated seconds at most
    std::uint64_t seed = 1;
    std::string dataDir;         // empty: the user's data folder
    std::string contentDir;      // empty: the shipped content
    std::string start = "new";   // "full": every price paid and every staff member hired
    std::string player = "bot";  // "idle": nobody at the stick
    bool untilDone = false;      // stop once nothing is left to buy
    double stallSeconds = 1800;  // no purchase for this long while something is left: stalled
    double sampleEvery = 5;      // simulated seconds between two samples of money and customers
    std::string logTag;          // names the game in its log lines when several play at once
    NetworkChoice network;       // the simulated network the connectivity check talks to
    std::string recordFile;      // the game's inputs are written here, for `orchardine replay`
    // Plays these recorded inputs instead of the bot, for as many frames as recorded; the data
    // folder already holds the recorded files.
    const Recording* replay = nullptr;
    // The program exits after this game: the parsed content is left to the exit rather than
    // freed object by object (the world still ends, saves and flushes as always).
    bool lastOfProcess = false;
    // The caller holds the data folder's lock (LockDataFolder); else the game takes it first.
    bool folderLocked = false;
};

// What a person watching the run sees, a few times per wall second.
struct RunProgress {
    double simulatedSeconds = 0;
    double totalSeconds = 0;
    int wallet = 0;
    int tutorialStep = 0;
    double boughtShare = 0;
    double framesPerWallSecond = 0;
};

// Money and customers at one moment of the run, for the plot.
struct RunSample {
    double time = 0;
    int wallet = 0;
    int customersServed = 0;  // since the run began
};

struct GameResult {
    int status = 0;  // the program's exit status: 0, 1 data folder (one in use too) or recording, 2 content,
                     // 3 not saved, 4 a replay that went another way than recorded
    std::string error;  // one line, when status is 1 or 2
    std::string dataDir;
    bool heldGame = false;  // the data folder held a game before the run: it was continued
    bool saved = false;
    bool done = false;             // nothing was left to buy at the end
    std::optional<double> doneAt;  // simulated time everything was bought
    bool stalled = false;          // no purchase for stallSeconds while something was left
    std::string stopped;           // "time", "done", "stalled", or the signal's name ("SIGINT", "SIGTERM")
    int signal = 0;                // the signal that ended the run early, 0 for none
    double simulatedSeconds = 0;
    long long frames = 0;
    double wallSeconds = 0;
    std::vector<PurchaseLedger::Bought> timeline;
    std::vector<PurchaseLedger::Open> left;
    std::optional<double> tutorialEndedAt;
    double boughtShare = 0;
    std::vector<RunSample> samples;
    nlohmann::ordered_json summary;  // the "run" and "saved_game" groups
};

// Ctrl-C (SIGINT) and SIGTERM while one of these lives: the games being played end at the end of
// their frame, are saved and summed up as at their time limit, and the command exits with
// 128 + the signal's number (130, 143). A second signal ends the program at once, as the first
// would have without this. A command holds one for its whole run; a balance run's games share it.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal caught since the command began (SIGINT or SIGTERM), or 0.
    static int Caught();
    // What a command exits with: `status`, or 128 + `signal` when a signal cut its work short.
    static int ExitStatus(int signal, int status) { return signal ? 128 + signal : status; }
    static const char* Name(int signal);
};

// Whether `folder` holds a game (its settings or an area file).
bool HoldsGame(const std::string& folder);
// Writes the full start into the data folder `o.dataDir`, which must not hold a game: every price
// paid, every staff member hired, every level at the top of its ladder, the tutorial over. An
// error text, with `status` 1 or 2 (content), or empty. `command` names the program's subcommand
// in the lines it prints.
std::string StartFull(std::string_view command, const RunOptions& o, int& status);

// Renames a folder holding a game to "<folder>.old-YYYYmmdd-HHMMSS" (a counter added when taken)
// so that a new game starts there; nothing is deleted. The new name, or an error text.
struct SetAside {
    std::string movedTo, error;
};
SetAside SetGameAside(const std::string& folder);

// Plays one game. `progress`, when set, is called a few times per wall second. A signal caught
// by StopSignals ends it after the frame that is running.
GameResult RunGame(const RunOptions& o, const std::function<void(const RunProgress&)>& progress = {});

// The timeline as JSON rows: {"time", "what", "kind", "price"} ("price": "video" for a video rung).
// A simulated time as h:mm:ss, rounded to the second; "-" for none (NaN).
std::string Clock(double seconds);

// The one JSON object `orchardine sim --json` and `orchardine replay --json` print for a game.
nlohmann::ordered_json SummaryJson(const GameResult& r, std::uint64_t seed);
// The plain table a person reads: the purchases with their times and prices, the tutorial's end,
// then the run's and the saved game's figures.
void PrintTable(const GameResult& r, std::ostream& out);

nlohmann::ordered_json TimelineJson(const std::vector<PurchaseLedger::Bought>& timeline);
nlohmann::ordered_json LeftJson(const std::vector<PurchaseLedger::Open>& left);

}  // namespace orc::app
