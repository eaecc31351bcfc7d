#include "play_window.hpp"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "item_icons.hpp"
#include "png_writer.hpp"
#include "widget_look.hpp"

namespace orc::app {
namespace {

constexpr int kMaxPolygon = 64;  // points of the largest polygon drawn (a circle)
constexpr int kSmallText = 15, kLargeText = 26;
constexpr int kLeastText = 7, kMostText = 96;  // point sizes a widget's label is drawn at
constexpr std::uint64_t kTextKeptDraws = 300;  // a label not drawn for this many frames is let go
constexpr Rgba kPanel{12, 14, 18, 175};
constexpr Rgba kGround{46, 58, 44, 255};  // beyond the map's floor

SDL_Color ToSdl(Rgba c) { return {c.r, c.g, c.b, c.a}; }

// The video drivers of this SDL that put a window on a screen, comma-separated in SDL's order.
// Wayland is left out without a runtime folder: it could not find the compositor, and its
// library would say so on standard error.
std::string DisplayDrivers() {
    std::string list;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string_view d = SDL_GetVideoDriver(i) ? SDL_GetVideoDriver(i) : "";
        if (d.empty() || d == "offscreen" || d == "dummy" || d == "evdev") continue;
        if (d == "wayland" && (!runtime || !*runtime)) continue;
        if (!list.empty()) list += ',';
        list += d;
    }
    return list;
}

}  // namespace

// The window over SDL2: what the module makes for the command.
class SdlPlayWindow final : public PlayWindow {
public:
    ~SdlPlayWindow() override;
    bool Open(const std::string& title, int width, int height, const std::string& fontPath,
              std::string& error) override;
    void Poll(WindowInput& input) override;
    void OutputSize(int& width, int& height) const override;
    int RefreshRate() const override;
    void Draw(const ViewFrame& frame, const PlayOverlay& overlay) override;
    void CaptureNextDraw(std::string path) override { capturePath_ = std::move(path); }
    bool CaptureFailed() const override { return captureFailed_; }
    bool HasText() const override { return !fontPath_.empty() && Font(kSmallText) != nullptr; }

private:
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;  // draw number
    };

    void Close();
    void FillPolygon(const Vec2* points, int count, Rgba color);
    void Outline(const Vec2* points, int count, Rgba color);
    // Fills what lies outside the convex polygon of `count` corners on a `width` x `height` picture.
    void FillBeyond(const Vec2* polygon, int count, int width, int height, Rgba color);
    void DrawShape(const ViewShape& s);
    void DrawCircle(Vec2 centre, float radius, Rgba fill, Rgba edge = {0, 0, 0, 0});
    void DrawIcon(ItemName kind, Vec2 centre, float half);
    void DrawRect(float x, float y, float w, float h, Rgba fill);
    void DrawBar(const ViewBar& bar);
    // Text centred on `at` (or with its top left there), over `box` when that is not transparent;
    // returns the width drawn.
    float DrawText(const std::string& text, int size, Vec2 at, bool centred, Rgba color, Rgba box = {0, 0, 0, 0});
    const CachedText* Text(const std::string& text, int size);
    // The font at a point size, opened on first use; null without a font.
    TTF_Font* Font(int size) const;
    void DrawHud(const ViewFrame& frame, const PlayOverlay& overlay);
    void DrawWidget(const ViewWidget& w);
    void DrawWidgetLook(const ViewWidget& w, Rgba fill);
    void DrawWidgetText(const ViewWidget& w);
    void DropUnusedText();
    void Capture();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string fontPath_;                                  // empty: no text
    mutable std::unordered_map<int, TTF_Font*> fonts_;     // by point size; null where one failed
    bool sdlStarted_ = false, ttfStarted_ = false;
    bool leftHeld_ = false;
    bool fingerHeld_ = false;                            // a finger holds the pointer
    std::int64_t finger_ = 0;                            // which one (SDL's finger id)
    std::unordered_map<std::string, CachedText> texts_;  // key: size letter and text
    std::uint64_t draws_ = 0;
    int pictureWidth_ = 1, pictureHeight_ = 1;  // of the picture being drawn
    std::string capturePath_;
    bool captureFailed_ = false;
};

SdlPlayWindow::~SdlPlayWindow() { Close(); }

void SdlPlayWindow::Close() {
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    texts_.clear();
    for (auto& [size, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    fonts_.clear();
    fontPath_.clear();
    if (ttfStarted_) TTF_Quit();
    ttfStarted_ = false;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
}

bool SdlPlayWindow::Open(const std::string& title, int width, int height, const std::string& fontPath,
                         std::string& error) {
    SDL_SetMainReady();
    // Left to itself SDL falls back on a driver that shows nothing and the game would run unseen:
    // unless SDL_VIDEODRIVER names one, only drivers that show a window are tried.
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!chosen || !*chosen) {
        std::string drivers = DisplayDrivers();
        if (drivers.empty()) {
            error = "no display driver in this SDL";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    // The game has no sound of its own: only the video subsystem starts, no audio device is
    // opened, and the "Audio" setting (the ads' sound) is left as the player set it.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display (") + SDL_GetError() + "); SDL_VIDEODRIVER=offscreen runs without one";
        return false;
    }
    sdlStarted_ = true;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = SDL_GetError();
        Close();
        return false;
    }
    // Nothing is shown with the off-screen and dummy drivers: no graphics card is looked for, not
    // even behind the software renderer's window surface (which would load the GL stack for it).
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    else
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = SDL_GetError();
        Close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (TTF_Init() == 0) {
        ttfStarted_ = true;
        fontPath_ = fontPath;
        if (!Font(kSmallText)) fontPath_.clear();  // the picture goes on without text
    }
    return true;
}

int SdlPlayWindow::RefreshRate() const {
    SDL_DisplayMode mode;
    if (!window_) return 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return std::max(mode.refresh_rate, 0);
}

void SdlPlayWindow::OutputSize(int& width, int& height) const {
    width = height = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
}

void SdlPlayWindow::Poll(WindowInput& input) {
    input.pointer.clear();
    input.zoom = 1.0f;
    // Mouse positions come in window units; drawing is in output pixels.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    OutputSize(ow, oh);
    float sx = static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
    auto at = [sx, sy](int x, int y) { return Vec2{static_cast<float>(x) * sx, static_cast<float>(y) * sy}; };
    // Touches come as fractions of the window, 0 to 1.
    auto touch = [ow, oh](float x, float y) {
        return Vec2{std::clamp(x, 0.0f, 1.0f) * static_cast<float>(ow),
                    std::clamp(y, 0.0f, 1.0f) * static_cast<float>(oh)};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: input.quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) input.quit = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
                    (leftHeld_ || fingerHeld_)) {  // no stick left stuck
                    leftHeld_ = fingerHeld_ = false;
                    input.pointer.push_back({PointerEvent::Kind::Release, {}});
                }
                break;
            case SDL_KEYDOWN: {
                SDL_Keycode key = e.key.keysym.sym;
                if (key == SDLK_ESCAPE) input.quit = true;
                if (key == SDLK_EQUALS || key == SDLK_PLUS || key == SDLK_KP_PLUS) input.zoom *= 1.1f;
                if (key == SDLK_MINUS || key == SDLK_KP_MINUS) input.zoom /= 1.1f;
                break;
            }
            // A finger is the stick's (or a button's) as the mouse is; the first one down is followed
            // until it lifts, and two fingers pinching zoom. SDL's mouse copies of touches are left
            // out so that a touch is not taken twice.
            case SDL_FINGERDOWN:
                if (!fingerHeld_ && !leftHeld_) {
                    fingerHeld_ = true;
                    finger_ = e.tfinger.fingerId;
                    input.pointer.push_back({PointerEvent::Kind::Press, touch(e.tfinger.x, e.tfinger.y)});
                }
                break;
            case SDL_FINGERMOTION:
                if (fingerHeld_ && e.tfinger.fingerId == finger_)
                    input.pointer.push_back({PointerEvent::Kind::Drag, touch(e.tfinger.x, e.tfinger.y)});
                break;
            case SDL_FINGERUP:
                if (fingerHeld_ && e.tfinger.fingerId == finger_) {
                    fingerHeld_ = false;
                    input.pointer.push_back({PointerEvent::Kind::Release, touch(e.tfinger.x, e.tfinger.y)});
                }
                break;
            case SDL_MULTIGESTURE:
                if (e.mgesture.numFingers == 2 && std::isfinite(e.mgesture.dDist))
                    input.zoom *= std::clamp(1.0f + e.mgesture.dDist * 4.0f, 0.5f, 2.0f);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || fingerHeld_) break;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    leftHeld_ = true;
                    input.pointer.push_back({PointerEvent::Kind::Press, at(e.button.x, e.button.y)});
                }
                break;
            case SDL_MOUSEMOTION:
                if (leftHeld_ && e.motion.which != SDL_TOUCH_MOUSEID)
                    input.pointer.push_back({PointerEvent::Kind::Drag, at(e.motion.x, e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && leftHeld_ && e.button.which != SDL_TOUCH_MOUSEID) {
                    leftHeld_ = false;
                    input.pointer.push_back({PointerEvent::Kind::Release, at(e.button.x, e.button.y)});
                }
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.y != 0) input.zoom *= std::pow(1.1f, static_cast<float>(e.wheel.y));
                break;
            default: break;
        }
    }
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    auto down = [keys](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b]; };
    input.keyStick = {static_cast<float>(down(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT)) -
                          static_cast<float>(down(SDL_SCANCODE_A, SDL_SCANCODE_LEFT)),
                      static_cast<float>(down(SDL_SCANCODE_W, SDL_SCANCODE_UP)) -
                          static_cast<float>(down(SDL_SCANCODE_S, SDL_SCANCODE_DOWN))};
}

void SdlPlayWindow::FillPolygon(const Vec2* points, int count, Rgba color) {
    if (count < 3 || color.a == 0) return;
    count = std::min(count, kMaxPolygon - 4);
    // Cut to a little beyond the picture (Sutherland and Hodgman): the renderer's own arithmetic
    // fails on triangles far larger than the picture, such as an overlay meant to cover any screen.
    const float margin = 8, right = static_cast<float>(pictureWidth_) + margin,
                bottom = static_cast<float>(pictureHeight_) + margin;
    bool beyond = false;
    for (int i = 0; i < count; ++i) {
        beyond = beyond || points[i].x < -margin || points[i].y < -margin || points[i].x > right || points[i].y > bottom;
    }
    std::array<Vec2, kMaxPolygon> cut[2];
    if (beyond) {
        std::copy(points, points + count, cut[0].begin());
        for (int edge = 0; edge < 4; ++edge) {
            auto inside = [&](Vec2 p) {
                switch (edge) {
                    case 0: return p.x + margin;
                    case 1: return right - p.x;
                    case 2: return p.y + margin;
                    default: return bottom - p.y;
                }
            };
            const auto& from = cut[edge % 2];
            auto& to = cut[(edge + 1) % 2];
            int n = 0;
            for (int i = 0; i < count && n < kMaxPolygon - 1; ++i) {
                const Vec2 a = from[i], b = from[(i + 1) % count];
                const float da = inside(a), db = inside(b);
                if (da >= 0) to[n++] = a;
                if ((da >= 0) != (db >= 0)) to[n++] = a + (b - a) * (da / (da - db));
            }
            count = n;
            if (count < 3) return;
        }
        points = cut[0].data();
    }
    std::array<SDL_Vertex, kMaxPolygon> v;
    std::array<int, 3 * (kMaxPolygon - 2)> index;
    for (int i = 0; i < count; ++i) v[i] = {{points[i].x, points[i].y}, ToSdl(color), {0, 0}};
    // A fan from the first point: every polygon drawn is convex.
    for (int i = 0; i + 2 < count; ++i) {
        index[3 * i] = 0;
        index[3 * i + 1] = i + 1;
        index[3 * i + 2] = i + 2;
    }
    // An opaque fill is written straight: blending would read every pixel under it first, which
    // the software renderer pays for pixel by pixel.
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, v.data(), count, index.data(), 3 * (count - 2));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlPlayWindow::Outline(const Vec2* points, int count, Rgba color) {
    if (count < 2 || color.a == 0) return;
    count = std::min(count, kMaxPolygon - 1);
    std::array<SDL_FPoint, kMaxPolygon> p;
    for (int i = 0; i < count; ++i) p[i] = {points[i].x, points[i].y};
    p[count] = p[0];
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderDrawLinesF(renderer_, p.data(), count + 1);
}

void SdlPlayWindow::FillBeyond(const Vec2* polygon, int count, int width, int height, Rgba color) {
    Vec2 middle;
    for (int i = 0; i < count; ++i) middle = middle + polygon[i];
    middle = middle * (1.0f / static_cast<float>(std::max(count, 1)));
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int e = 0; e < count; ++e) {
        const Vec2 a = polygon[e], b = polygon[(e + 1) % count];
        // Positive on the far side of the edge from the polygon's middle.
        auto beyond = [&](Vec2 p) {
            float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            float inner = (b.x - a.x) * (middle.y - a.y) - (b.y - a.y) * (middle.x - a.x);
            return inner > 0 ? -side : side;
        };
        // The screen's rectangle cut down to that side (one step of Sutherland and Hodgman's
        // clip); the parts beyond two edges at once are filled twice, which an opaque colour hides.
        const Vec2 screen[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        Vec2 kept[8];
        int n = 0;
        for (int i = 0; i < 4; ++i) {
            Vec2 p = screen[i], q = screen[(i + 1) % 4];
            float dp = beyond(p), dq = beyond(q);
            if (dp >= 0) kept[n++] = p;
            if ((dp >= 0) != (dq >= 0)) kept[n++] = p + (q - p) * (dp / (dp - dq));
        }
        FillPolygon(kept, n, color);
    }
}

void SdlPlayWindow::DrawCircle(Vec2 centre, float radius, Rgba fill, Rgba edge) {
    if (!(radius > 0.5f)) return;
    int n = std::clamp(static_cast<int>(radius * 0.6f), 10, kMaxPolygon - 5);
    std::array<Vec2, kMaxPolygon> p;
    for (int i = 0; i < n; ++i) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
        p[i] = {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
    }
    FillPolygon(p.data(), n, fill);
    Outline(p.data(), n, edge);
}

void SdlPlayWindow::DrawShape(const ViewShape& s) {
    switch (s.form) {
        case ViewShape::Form::Polygon:
            FillPolygon(s.p, s.count, s.fill);
            Outline(s.p, s.count, s.edge);
            break;
        case ViewShape::Form::Circle: DrawCircle(s.p[0], s.size, s.fill, s.edge); break;
        case ViewShape::Form::Icon: DrawIcon(s.icon, s.p[0], s.size); break;
        case ViewShape::Form::Line: {
            Vec2 d = (s.p[1] - s.p[0]).Normalized() * (s.size * 0.5f);
            Vec2 n{-d.y, d.x};
            Vec2 q[4] = {s.p[0] + n, s.p[1] + n, s.p[1] - n, s.p[0] - n};
            FillPolygon(q, 4, s.fill);
            break;
        }
    }
}

void SdlPlayWindow::DrawIcon(ItemName kind, Vec2 centre, float half) {
    for (const IconPart& part : ItemIconParts(kind)) {
        if (part.form == IconPart::Form::Circle) {
            DrawCircle(centre + part.p[0] * half, part.radius * half, part.fill,
                       half >= 6 ? part.edge : Rgba{0, 0, 0, 0});
            continue;
        }
        Vec2 p[IconPart::kMaxPoints];
        for (int i = 0; i < part.count; ++i) p[i] = centre + part.p[i] * half;
        FillPolygon(p, part.count, part.fill);
        if (half >= 6) Outline(p, part.count, part.edge);  // a tiny icon reads better without
    }
}

void SdlPlayWindow::DrawRect(float x, float y, float w, float h, Rgba fill) {
    SDL_FRect r{x, y, w, h};
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlPlayWindow::DrawBar(const ViewBar& bar) {
    float x = bar.at.x - bar.width * 0.5f, y = bar.at.y - bar.height * 0.5f;
    DrawRect(x - 1, y - 1, bar.width + 2, bar.height + 2, {15, 15, 15, 220});
    DrawRect(x, y, bar.width * bar.fill, bar.height, bar.color);
}

TTF_Font* SdlPlayWindow::Font(int size) const {
    if (fontPath_.empty()) return nullptr;
    size = std::clamp(size, kLeastText, kMostText);
    auto found = fonts_.find(size);
    if (found == fonts_.end()) found = fonts_.emplace(size, TTF_OpenFont(fontPath_.c_str(), size)).first;
    return found->second;
}

const SdlPlayWindow::CachedText* SdlPlayWindow::Text(const std::string& text, int size) {
    TTF_Font* font = Font(size);
    if (!font || text.empty()) return nullptr;
    std::string key = std::to_string(std::clamp(size, kLeastText, kMostText)) + ":" + text;
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255});
        if (!surface) return nullptr;
        CachedText t;
        t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        t.width = surface->w;
        t.height = surface->h;
        SDL_FreeSurface(surface);
        if (!t.texture) return nullptr;
        found = texts_.emplace(std::move(key), t).first;
    }
    found->second.lastUsed = draws_;
    return &found->second;
}

float SdlPlayWindow::DrawText(const std::string& text, int size, Vec2 at, bool centred, Rgba color, Rgba box) {
    const CachedText* t = Text(text, size);
    if (!t) return 0;
    float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    float x = centred ? at.x - w * 0.5f : at.x, y = centred ? at.y - h * 0.5f : at.y;
    if (box.a > 0) DrawRect(x - 4, y - 1, w + 8, h + 2, box);
    SDL_SetTextureColorMod(t->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t->texture, color.a);
    SDL_FRect dst{std::round(x), std::round(y), w, h};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
    return w;
}

void SdlPlayWindow::DropUnusedText() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (draws_ - it->second.lastUsed > kTextKeptDraws) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlPlayWindow::Draw(const ViewFrame& frame, const PlayOverlay& overlay) {
    ++draws_;
    pictureWidth_ = frame.view.width;
    pictureHeight_ = frame.view.height;
    auto shape = frame.shapes.begin();
    if (shape != frame.shapes.end() && shape->thing == ViewThing::Floor && shape->form == ViewShape::Form::Polygon) {
        // The floor, usually most of the picture, is the clearing colour; only what lies beyond
        // it is filled: a software renderer fills a triangle far slower than it clears.
        SDL_SetRenderDrawColor(renderer_, shape->fill.r, shape->fill.g, shape->fill.b, 255);
        SDL_RenderClear(renderer_);
        FillBeyond(shape->p, shape->count, frame.view.width, frame.view.height, kGround);
        ++shape;
    } else {
        SDL_SetRenderDrawColor(renderer_, kGround.r, kGround.g, kGround.b, 255);
        SDL_RenderClear(renderer_);
    }
    for (; shape != frame.shapes.end(); ++shape) DrawShape(*shape);
    for (const ViewBar& b : frame.bars) DrawBar(b);
    for (const ViewLabel& l : frame.labels) DrawText(l.text, kSmallText, l.at, true, l.color, l.box);
    if (overlay.stickShown) {
        DrawCircle(overlay.stickOrigin, overlay.stickRange, {255, 255, 255, 30}, {255, 255, 255, 120});
        Vec2 d = overlay.stickKnob - overlay.stickOrigin;
        float m = d.Magnitude();
        Vec2 knob = m > overlay.stickRange ? overlay.stickOrigin + d * (overlay.stickRange / m) : overlay.stickKnob;
        DrawCircle(knob, overlay.stickRange * 0.35f, {255, 255, 255, 110}, {255, 255, 255, 200});
    }
    DrawHud(frame, overlay);
    if (!capturePath_.empty()) Capture();
    SDL_RenderPresent(renderer_);
    if (draws_ % 60 == 0) DropUnusedText();
}

void SdlPlayWindow::Capture() {
    std::string path = std::move(capturePath_);
    capturePath_.clear();
    int w = 0, h = 0;
    OutputSize(w, h);
    // Bytes in the order red, green, blue, alpha, whatever the machine's byte order.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    bool read = shot && SDL_RenderReadPixels(renderer_, nullptr, shot->format->format, shot->pixels, shot->pitch) == 0;
    captureFailed_ = !read || !WritePng(path, w, h,
                                        {static_cast<const std::uint8_t*>(shot->pixels),
                                         static_cast<std::size_t>(shot->pitch) * static_cast<std::size_t>(h)},
                                        static_cast<std::size_t>(shot->pitch));
    if (shot) SDL_FreeSurface(shot);
}

void SdlPlayWindow::DrawWidget(const ViewWidget& w) {
    if (w.image && w.fill.a > 0) DrawWidgetLook(w, w.greyed ? GreyedFill(w.fill) : w.fill);
    DrawWidgetText(w);
}

void SdlPlayWindow::DrawWidgetLook(const ViewWidget& w, Rgba fill) {
    struct Painter final : LookPainter {
        SdlPlayWindow& window;
        explicit Painter(SdlPlayWindow& to) : window(to) {}
        void FillPolygon(const Vec2* p, int count, Rgba c) override { window.FillPolygon(p, count, c); }
        void Outline(const Vec2* p, int count, Rgba c) override { window.Outline(p, count, c); }
        void Circle(Vec2 centre, float radius, Rgba f, Rgba e) override { window.DrawCircle(centre, radius, f, e); }
        void Icon(ItemName kind, Vec2 centre, float half) override { window.DrawIcon(kind, centre, half); }
    } painter(*this);
    PaintWidgetLook(w, fill, painter);
}

void SdlPlayWindow::DrawWidgetText(const ViewWidget& w) {
    if (w.text.empty()) return;
    const Vec2 centre = (w.p[0] + w.p[1] + w.p[2] + w.p[3]) * 0.25f;
    const float width = (w.p[1] - w.p[0]).Magnitude();
    // The widget's height gives the size; a label wider than its widget is drawn smaller.
    int size = std::clamp(static_cast<int>(w.textPixels * 0.8f), kLeastText, kMostText);
    constexpr float kFill = 0.8f;   // of the widget's width a label takes at most, clear of its edges
    if (const CachedText* t = Text(w.text, size); t && static_cast<float>(t->width) > width * kFill && width > 0)
        size = std::max(kLeastText, static_cast<int>(static_cast<float>(size) * width * kFill / static_cast<float>(t->width)));
    Rgba color = w.textColor;
    if (w.greyed) color = WithAlpha({225, 225, 225, 255}, color.a);
    DrawText(w.text, size, centre, true, color);
}

void SdlPlayWindow::DrawHud(const ViewFrame& frame, const PlayOverlay& overlay) {
    const ViewHud& h = frame.hud;
    const float w = static_cast<float>(frame.view.width), ht = static_cast<float>(frame.view.height);
    if (!frame.walletPlaced) {  // a scene whose wallet label has no place of its own: top left
        DrawRect(10, 10, 210, 44, kPanel);
        DrawRect(20, 22, 30, 20, {70, 175, 85, 255});
        DrawRect(24, 26, 22, 12, {110, 215, 120, 255});
        DrawText(h.wallet, kLargeText, {60, 15}, false, {255, 255, 255, 255});
    }
    for (const ViewWidget& widget : frame.widgets) DrawWidget(widget);
    if (overlay.framesPerSecond > 0) {
        std::string fps = std::to_string(static_cast<int>(overlay.framesPerSecond + 0.5)) + " fps";
        const CachedText* t = Text(fps, kSmallText);
        float tw = t ? static_cast<float>(t->width) : 0;
        DrawText(fps, kSmallText, {w - tw - 16, ht - 30}, false, {220, 220, 220, 255}, kPanel);
    }
    if (!overlay.note.empty()) DrawText(overlay.note, kSmallText, {16, ht - 30}, false, {230, 230, 230, 255}, kPanel);
}

}  // namespace orc::app

extern "C" __attribute__((visibility("default"))) orc::app::PlayWindow* orchardine_make_play_window() {
    return new orc::app::SdlPlayWindow();
}
