#pragma once
// The desktop window of `orchardine play` (SDL2 and SDL2_ttf): opens it, turns its events into
// plain input for the command, and draws a ViewFrame with the heads-up display over it. Nothing
// of the game is read by the window; the window library stays out of every other file.
#include <cstdint>
#include <memory>
#include <string>

#include "person_input.hpp"
#include "platform/math.hpp"
#include "play_view.hpp"

namespace orc::app {

// Drawn over the picture: what the command knows and the view does not.
struct PlayOverlay {
    double framesPerSecond = 0;  // drawn frames per real second
    std::string note;            // bottom line: what the bot is doing, or how to play
    bool stickShown = false;     // the on-screen stick while a finger or the mouse holds it
    Vec2 stickOrigin, stickKnob;  // drawing pixels
    float stickRange = 120;       // pixels of a full push
};

// The window, as the command sees it. Its SDL implementation lives in a module of its own
// (liborchardine_window.so, beside the program) that only `orchardine play` loads, so the other
// commands start without the window, font and audio libraries.
class PlayWindow {
public:
    PlayWindow() = default;
    PlayWindow(const PlayWindow&) = delete;
    PlayWindow& operator=(const PlayWindow&) = delete;
    virtual ~PlayWindow() = default;

    // Loads the window module; null, with the reason in `error`, when it is missing or unusable.
    static std::unique_ptr<PlayWindow> Load(std::string& error);

    // False, with SDL's reason in `error`, when no window can be opened (no display). Text is
    // drawn with the font at `fontPath`; without it the picture is drawn without text.
    virtual bool Open(const std::string& title, int width, int height, const std::string& fontPath,
                      std::string& error) = 0;
    virtual void Poll(WindowInput& input) = 0;
    // The drawing size in pixels (larger than the window's on a high-density screen).
    virtual void OutputSize(int& width, int& height) const = 0;
    // The refresh rate of the display the window is on, per second; 0 when it does not say.
    virtual int RefreshRate() const = 0;
    virtual void Draw(const ViewFrame& frame, const PlayOverlay& overlay) = 0;
    // The next Draw also writes its picture to a PNG file; false afterwards if that failed.
    virtual void CaptureNextDraw(std::string path) = 0;
    virtual bool CaptureFailed() const = 0;
    virtual bool HasText() const = 0;
    // Seconds on a steady clock, for the frame pacing.
    static double Now();
    static void Sleep(double seconds);
};

// The module's one entry point: a new window object, owned by the caller.
using MakePlayWindowFn = PlayWindow* (*)();
inline constexpr const char* kMakePlayWindowSymbol = "orchardine_make_play_window";
inline constexpr const char* kPlayWindowModule = "liborchardine_window.so";

}  // namespace orc::app
