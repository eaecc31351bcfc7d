#pragma once
// The desktop window of `orchardine play` (SDL2 and SDL2_ttf): opens it, turns its events into
// plain input for the command, and draws a ViewFrame with the heads-up display over it. Nothing
// of the game is read here; the window library stays out of every other file.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "person_input.hpp"
#include "platform/math.hpp"
#include "play_view.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace orc::app {

// Drawn over the picture: what the command knows and the view does not.
struct PlayOverlay {
    double framesPerSecond = 0;  // drawn frames per real second
    std::string note;            // bottom line: what the bot is doing, or how to play
    bool stickShown = false;     // the on-screen stick while a finger or the mouse holds it
    Vec2 stickOrigin, stickKnob;  // drawing pixels
    float stickRange = 120;       // pixels of a full push
};

class PlayWindow {
public:
    PlayWindow() = default;
    PlayWindow(const PlayWindow&) = delete;
    PlayWindow& operator=(const PlayWindow&) = delete;
    ~PlayWindow();

    // False, with SDL's reason in `error`, when no window can be opened (no display). Text is
    // drawn with the font at `fontPath`; without it the picture is drawn without text.
    bool Open(const std::string& title, int width, int height, const std::string& fontPath, std::string& error);
    void Poll(WindowInput& input);
    // The drawing size in pixels (larger than the window's on a high-density screen).
    void OutputSize(int& width, int& height) const;
    // The refresh rate of the display the window is on, per second; 0 when it does not say.
    int RefreshRate() const;
    void Draw(const ViewFrame& frame, const PlayOverlay& overlay);
    // The next Draw also writes its picture to a PNG file; false afterwards if that failed.
    void CaptureNextDraw(std::string path) { capturePath_ = std::move(path); }
    bool CaptureFailed() const { return captureFailed_; }
    bool HasText() const { return small_ != nullptr; }
    // Seconds on a steady clock, for the frame pacing.
    static double Now();
    static void Sleep(double seconds);

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;  // draw number
    };

    void Close();
    void FillPolygon(const Vec2* points, int count, Rgba color);
    void Outline(const Vec2* points, int count, Rgba color);
    // Fills what lies outside the convex `quad` on a `width` x `height` picture.
    void FillBeyond(const Vec2* quad, int width, int height, Rgba color);
    void DrawShape(const ViewShape& s);
    void DrawCircle(Vec2 centre, float radius, Rgba fill, Rgba edge);
    void DrawIcon(ItemName kind, Vec2 centre, float half);
    void DrawRect(float x, float y, float w, float h, Rgba fill);
    void DrawBar(const ViewBar& bar);
    // Text centred on `at` (or with its top left there), over `box` when that is not transparent;
    // returns the width drawn.
    float DrawText(const std::string& text, bool large, Vec2 at, bool centred, Rgba color, Rgba box = {0, 0, 0, 0});
    const CachedText* Text(const std::string& text, bool large);
    void DrawHud(const ViewFrame& frame, const PlayOverlay& overlay);
    void DrawWidget(const ViewWidget& w);
    void DropUnusedText();
    void Capture();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    _TTF_Font* small_ = nullptr;
    _TTF_Font* large_ = nullptr;
    bool sdlStarted_ = false, ttfStarted_ = false;
    bool leftHeld_ = false;
    bool fingerHeld_ = false;     // a finger holds the pointer
    std::int64_t finger_ = 0;     // which one (SDL's finger id)
    std::unordered_map<std::string, CachedText> texts_;  // key: size letter and text
    std::uint64_t draws_ = 0;
    std::string capturePath_;
    bool captureFailed_ = false;
};

}  // namespace orc::app
