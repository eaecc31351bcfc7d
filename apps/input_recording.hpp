#pragma once
// A game's inputs, frame by frame, in a file that plays the same game again (`orchardine replay`).
// What is kept is what every player, the bot or a person, gives the game between two frames: the
// stick's push and the screen's touch before each frame, and each button press by the button's
// place in the object tree. With the seed, the content's hash and the data folder's files at the
// start, that is the whole game: the world does the rest deterministically.
//
// The file is JSON lines, one value a line:
//   {"orchardine_recording":1,"seed":S,"content":"HASH","player":"bot","network":"online","files":N}
//                                                  the network is "online", "offline" or "flaky" (with
//                                                  "flaky_rate":R after it): the simulated one it ran on
//   ["file","NAME","BASE64"]                       N times: the data folder at the start
//   ["stick",X,Y,TOUCH,FRAMES]                     the push and touch (0 or 1) for FRAMES frames
//   ["press",PATH]                                 a press before the next frame
//   ["end",FRAMES,{"metres_walked":M,"errands":E,"path_failures":P}]
// A PATH is the names from a root object down, each a string, or [name, k] for the k-th (from 0)
// of several siblings of that name. The player's figures at the end are the bot's own (zero for a
// person): the summary reports them, and a replay has no bot to count them.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bot/bot.hpp"
#include "network_choice.hpp"
#include "platform/math.hpp"

namespace orc {
class World;
class Button;
class Joystick;
}  // namespace orc

namespace orc::app {

inline constexpr int kRecordingVersion = 1;

struct RecordedFile {
    std::string name;  // a plain file name in the data folder
    std::string bytes;
};

struct Recording {
    struct Event {
        enum class Kind : std::uint8_t { Stick, Press };
        Kind kind = Kind::Stick;
        Vec2 axes;                // Stick: the push as the stick holds it
        bool touch = false;       // Stick: the screen touched
        std::int64_t frames = 0;  // Stick: how many frames it lasts
        std::size_t widget = 0;   // Press: index in `widgets`
    };
    std::uint64_t seed = 1;
    std::string contentHash;
    std::string player;  // "bot", "idle" or "person"
    NetworkChoice network;
    std::vector<RecordedFile> files;
    std::vector<std::string> widgets;  // pressed buttons' paths, as JSON text, each once
    std::vector<Event> events;
    std::int64_t frames = 0;
    Bot::Stats playerStats;
};

// Reads a recording strictly: a corrupt or truncated file, an unknown version or anything beyond
// the bounds is refused with an error naming the line and the frame. False on refusal.
bool ReadRecording(const std::string& path, Recording& out, std::string& error);

// The place of a button's object in the tree, as a recording's PATH (JSON text), and back.
std::string WidgetPath(const Button& button);
Button* FindWidget(World& world, const std::string& path);

// Plays a recording's inputs into a world, frame by frame, in place of a player.
class InputReplay {
public:
    explicit InputReplay(const Recording& rec) : rec_(rec) {}
    // Right before each World::Step: the presses recorded before this frame, then the push and the
    // touch. False, with `error` naming the frame, when the game went another way than recorded
    // (a button that is not there or cannot be pressed, a stick the game has not).
    bool BeforeStep(World& world, std::string& error);
    // After the last frame: the presses recorded after it. False as BeforeStep.
    bool AfterLastFrame(World& world, std::string& error);
    std::int64_t Frames() const { return rec_.frames; }

private:
    bool PressUntilStick(World& world, std::string& error);

    const Recording& rec_;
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
        NetworkChoice network;   // the simulated network the game runs on
    };
    // Creates `file` and writes the header and the data folder's files. Call before the world is
    // built, so the files are those the game starts from. False, with `error`, when the file
    // cannot be written or the data folder is larger than any game's save.
    bool Begin(const std::string& file, const Start& start, std::string& error);
    // Watches the world's stick and its button presses from now on.
    void Attach(World& world);
    // Call right before each World::Step: keeps the presses since the last frame and the push.
    void BeforeStep();
    // After the last frame: the presses since it and the end line. False, with `error`, when any
    // of the recording could not be written.
    bool Finish(const Bot::Stats& player, std::string& error);
    bool Active() const { return out_.is_open(); }

private:
    void EndRun();

    std::ofstream out_;
    std::string file_;
    World* world_ = nullptr;
    Joystick* joystick_ = nullptr;
    std::vector<std::string> presses_;  // since the last frame
    Vec2 runAxes_;
    bool runTouch_ = false;
    std::int64_t runFrames_ = 0, frames_ = 0;
};

}  // namespace orc::app
