#pragma once
// A game's inputs, frame by frame, in a file that plays the same game again (`orchardine replay`).
// With the seed, the content's hash and the data folder's files at the start, the inputs are the
// whole game: the world does the rest deterministically. A headless game (`sim`) keeps what its
// player gave the game between two frames: the stick's push, the screen's touch and each button
// press by the button's place in the object tree. A window's game (`play`) keeps the hand: the
// pointer and key events as the window received them, in drawing pixels, with the window's size;
// the replay builds the view again headless and gives it the same events, which press the same
// buttons (window_hand.hpp).
//
// The file is JSON lines, one value a line:
//   {"orchardine_recording":V,"seed":S,"content":"HASH","player":"bot","network":"online","files":N}
//                                                  V is 1 for a headless game, 2 for a window's; the
//                                                  network is the one the game ran on: the simulated
//                                                  "online", "offline" or "flaky" (with "flaky_rate":R
//                                                  after it), "none" (no network: play --offline) or
//                                                  "internet" (play's real probes: their answers are
//                                                  kept, and given back by the replay)
//   ["file","NAME","BASE64"]                       N times: the data folder at the start
// then, in a headless game's recording:
//   ["stick",X,Y,TOUCH,FRAMES]                     the push and touch (0 or 1) for FRAMES frames
//   ["press",PATH]                                 a press before the next frame
// or in a window's:
//   ["size",W,H]                                   the window's drawing size from now on (first)
//   ["keys",X,Y]                                   the keys' push (WASD or arrows, -1, 0 or 1)
//   ["hand",KIND,X,Y,KIND,X,Y,...]                 one poll's pointer events: "press", "drag" or
//                                                  "release" at pixel (X, Y), y down
//   ["pressed",PATH]                               a button the line before pressed, for the
//                                                  replay to check that it presses the same
//   ["frames",FRAMES]                              FRAMES frames played with no input between
//   ["answer",K,RESULT,STATUS]                     the real internet's answer to the game's K-th web
//                                                  request (from 0), at the start of the frame before:
//                                                  "ok", "connection", "protocol" or "data", and the
//                                                  HTTP status (0 for none)
// and last:
//   ["end",FRAMES,{"metres_walked":M,"errands":E,"path_failures":P},
//    {"purchases":[[FRAME,"WHAT"],...],"wallet":W,"files":{"NAME":"HASH",...}}]
// A PATH is the names from a root object down, each a string, or [name, k] for the k-th (from 0)
// of several siblings of that name. The player's figures at the end are the bot's own (zero for a
// person): the summary reports them, and a replay has no bot to count them. The last object is
// what the game itself came to: every purchase with the frame that completed it (from 1), the
// wallet, and the hash of each save file once the game was saved at its end. Inputs alone do not
// tell that a replay played the same game (another seed, other starting files play other games to
// the same inputs); a replay that comes to anything else has gone another way.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bot/bot.hpp"
#include "network_choice.hpp"
#include "person_input.hpp"
#include "platform/math.hpp"
#include "platform/web_request.hpp"

namespace orc {
class World;
class Button;
class Joystick;
class PurchaseLedger;
}  // namespace orc

namespace orc::app {

inline constexpr int kRecordingVersion = 1;        // a headless game's stick and presses
inline constexpr int kWindowRecordingVersion = 2;  // a window's hand

class WindowHand;
class ReplayedWebRequests;

// What a game came to, as a recording's end line keeps it.
struct GameOutcome {
    struct Purchase {
        std::int64_t frame = 0;  // the frame that completed it, from 1
        std::string what;
        bool operator==(const Purchase&) const = default;
    };
    struct File {
        std::string name;  // a save file of the data folder
        std::string hash;  // 16 hex digits
        bool operator==(const File&) const = default;
    };
    std::vector<Purchase> purchases;
    std::int64_t wallet = 0;
    std::vector<File> files;  // by name
    bool operator==(const GameOutcome&) const = default;
};

// The outcome of the game `world` plays, `ledger` watching it, once it is saved in `dataDir`: its
// purchases, its wallet and the hashes of the area files and the settings there. False, with
// `error`, when a save file cannot be read.
bool OutcomeOf(const World& world, const PurchaseLedger& ledger, const std::string& dataDir, GameOutcome& out,
               std::string& error);
// The first way in which `replayed` differs from `recorded`, as a person reads it; empty when the
// same.
std::string OutcomeDifference(const GameOutcome& recorded, const GameOutcome& replayed);

struct RecordedFile {
    std::string name;  // a plain file name in the data folder
    std::string bytes;
};

struct Recording {
    struct Event {
        enum class Kind : std::uint8_t { Stick, Press, Size, Keys, Hand, Pressed, Frames, Answer };
        Kind kind = Kind::Stick;
        Vec2 axes;                // Stick: the push as the stick holds it; Keys: the keys' push
        bool touch = false;       // Stick: the screen touched
        std::int64_t frames = 0;  // Stick, Frames: how many frames it lasts
        std::size_t widget = 0;   // Press, Pressed: index in `widgets`
        int width = 0, height = 0;        // Size
        std::uint32_t first = 0, count = 0;  // Hand: its events in `pointer`; Answer: its index in `answers`
    };
    struct Answer {
        std::int64_t request = 0;  // which request, by the order of its Get
        WebResult result;          // its error text is not kept
    };
    int version = kRecordingVersion;
    std::uint64_t seed = 1;
    std::string contentHash;
    std::string player;  // "bot", "idle" or "person"
    NetworkChoice network;
    std::vector<RecordedFile> files;
    std::vector<std::string> widgets;  // pressed buttons' paths, as JSON text, each once
    std::vector<Event> events;
    std::vector<PointerEvent> pointer;  // the window's pointer events, poll after poll
    std::vector<Answer> answers;        // the internet's answers, in the order they came
    std::int64_t frames = 0;
    Bot::Stats playerStats;
    GameOutcome outcome;  // what the recorded game came to

    bool Window() const { return version == kWindowRecordingVersion; }
};

// Reads a recording strictly: a corrupt or truncated file, an unknown version or anything beyond
// the bounds is refused with an error naming the line and the frame. False on refusal.
bool ReadRecording(const std::string& path, Recording& out, std::string& error);
// The same on a recording's whole text.
bool ReadRecordingText(std::string text, Recording& out, std::string& error);

// A data file's bytes as a recording holds them: standard base64, padded. FromBase64 is strict
// (the standard alphabet, whole groups of four, '=' only at the very end); false on anything else.
std::string ToBase64(std::string_view bytes);
bool FromBase64(std::string_view text, std::string& out);

// The place of a button's object in the tree, as a recording's PATH (JSON text), and back.
std::string WidgetPath(const Button& button);
Button* FindWidget(World& world, const std::string& path);

// Plays a recording's inputs into a world, frame by frame, in place of a player.
class InputReplay {
public:
    explicit InputReplay(const Recording& rec);
    ~InputReplay();
    InputReplay(const InputReplay&) = delete;
    InputReplay& operator=(const InputReplay&) = delete;
    // Right before each World::Step: the presses recorded before this frame, then the push and the
    // touch; in a window's recording, the window's size, polls and keys before this frame, through
    // a window hand of its own. False, with `error` naming the frame, when the game went another
    // way than recorded (a button that is not there or cannot be pressed, a stick the game has
    // not, a click that presses another button than it did).
    bool BeforeStep(World& world, std::string& error);
    // After the last frame: the presses (or polls) recorded after it. False as BeforeStep.
    bool AfterLastFrame(World& world, std::string& error);
    std::int64_t Frames() const { return rec_.frames; }

private:
    bool PressUntilStick(World& world, std::string& error);
    bool WindowBeforeStep(World& world, std::string& error);
    bool PollUntilFrames(World& world, std::string& error);
    // The buttons a poll pressed against the "pressed" lines that follow it.
    bool SamePresses(const std::vector<Button*>& pressed, std::string& error);
    std::string WentAnotherWay(const std::string& what) const;

    const Recording& rec_;
    std::unique_ptr<WindowHand> hand_;
    ReplayedWebRequests* network_ = nullptr;  // the replayed internet, when the game ran on it
    WindowInput input_;
    Vec2 keys_;
    Joystick* joystick_ = nullptr;
    bool found_ = false;
    std::size_t next_ = 0;           // the next event
    std::int64_t leftInRun_ = 0;     // frames left of the current stick run
    std::int64_t frame_ = 0;
    Vec2 axes_;
    bool touch_ = false;
};

// Writes a recording while a game runs.
class InputRecorder {
public:
    struct Start {
        std::uint64_t seed = 1;
        std::string contentDir;  // the content the world is built from
        std::string dataDir;     // the data folder, before the world reads it
        std::string player;      // "bot", "idle" or "person"
        NetworkChoice network;   // the network the game runs on
        bool window = false;     // a window's game: its hand is kept (WindowHand::Record)
    };
    // Creates `file` and writes the header and the data folder's files. Call before the world is
    // built, so the files are those the game starts from. False, with `error`, when the file
    // cannot be written or the data folder is larger than any game's save.
    bool Begin(const std::string& file, const Start& start, std::string& error);
    // A headless game: watches the world's stick and its button presses from now on.
    void Attach(World& world);
    // Call right before each World::Step: keeps the presses since the last frame and the push
    // (a window's: counts the frame).
    void BeforeStep();
    // A window's game, from its hand: the drawing size, and one poll with the buttons it pressed.
    void WindowSize(int width, int height);
    void Poll(const WindowInput& input, const std::vector<Button*>& pressed);
    // A window's game on the real internet: the answer to its `request`-th web request, as it
    // reaches the game at the start of a frame (recorded_network.hpp).
    void Answer(std::int64_t request, const WebResult& result);
    // After the last frame and the save at the end: the presses since the last frame and the end
    // line with what the game came to. False, with `error`, when any of the recording could not
    // be written.
    bool Finish(const Bot::Stats& player, const GameOutcome& outcome, std::string& error);
    bool Active() const { return out_.is_open(); }

private:
    void EndRun();

    std::ofstream out_;
    bool window_ = false;
    Vec2 keys_;
    std::string file_;
    World* world_ = nullptr;
    Joystick* joystick_ = nullptr;
    std::vector<std::string> presses_;  // since the last frame
    Vec2 runAxes_;
    bool runTouch_ = false;
    std::int64_t runFrames_ = 0, frames_ = 0;
};

}  // namespace orc::app
