#pragma once
// Watches the frame rate: caps it at start, shows the measured frames per second and the frame
// time, once, 5 s after start, lowers the render scale on a device that cannot keep up (chosen
// from its hardware figures), and hands unused memory back every minute. It also offers a
// restart button that reloads the scene.
#include <optional>
#include <string>

#include "platform/behaviour.hpp"
#include "platform/device.hpp"
#include "platform/small_fn.hpp"

namespace orc {

class Text;

class FPSDisplay : public Behaviour {
public:
    static inline thread_local FPSDisplay* inst = nullptr;

    DisplaySettings* urpAsset = nullptr;  // the device's display, whose render scale this sets
    float updateInterval = 0.5f;          // seconds of one measuring window
    int targetFps = 60;                   // the frame-rate cap set at start
    int targetFpsEditor = 60;             // the cap meant for a development build; not applied
    float accum = 0;                      // sum of the frame rates of the current window
    int frames = 0;                       // frames of the current window
    float timeleft = 0;                   // seconds left in the current window
    float currentFPS = 0;                 // the mean frame rate of the last whole window
    Text* fpsTxt = nullptr;               // frames per second
    Text* cpuTxt = nullptr;               // milliseconds per frame

    // The front end's scene reload, run by UI_Restart after the game is saved; none: the restart
    // is logged and nothing reloads.
    Action reloadScene;

    void SetRenderScale();
    void CollectGC();
    void UI_Restart();

    // The window front end's real frame time for the frames to come (seconds); 0: the world's
    // own frame time (the simulated frame, headless).
    void SetFrameTime(float seconds) { realFrameTime_ = seconds; }
    // The render scale of a device by its figures; none for the lowest class (no change).
    static std::optional<float> RenderScaleFor(const HardwareFigures& h);
    // A whole number as the labels show it: a half goes to the even neighbour.
    static std::string RoundedText(double value);

    void Awake() override { inst = this; }
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float realFrameTime_ = 0;
    bool scaleDecided_ = false;
};

}  // namespace orc
