#include "services/fps_display.hpp"

#include <cmath>

#include "core/base_class.hpp"
#include "platform/log.hpp"
#include "platform/save_set.hpp"
#include "platform/widgets.hpp"
#include "platform/world.hpp"

namespace orc {

std::string FPSDisplay::RoundedText(double value) {
    return std::to_string(static_cast<long long>(BaseClass::RoundHalfEven(value)));
}

std::optional<float> FPSDisplay::RenderScaleFor(const HardwareFigures& h) {
    const int g = h.graphicsMemorySize, f = h.processorFrequency, m = h.systemMemorySize;
    if (g > 2000 && f > 5000 && m > 5000) return 1.0f;
    if (g > 1500 && f > 3000 && m > 4000) return 0.8f;
    if (g > 1000 && f > 2000 && m > 3000) return 0.75f;
    if (g > 1000 && f > 1000 && m > 2000) return 0.7f;
    return std::nullopt;
}

void FPSDisplay::Start() {
    urpAsset = &world->GetDevice().display;
    urpAsset->targetFrameRate = targetFps;
    timeleft = updateInterval;
    Invoke("SetRenderScale", 5.0f, [this] { SetRenderScale(); });
    InvokeRepeating("CollectGC", 60.0f, 60.0f, [this] { CollectGC(); });
}

void FPSDisplay::OnDestroy() {
    if (inst == this) inst = nullptr;
}

void FPSDisplay::Update() {
    // The frame's real duration: while the game is paused its scaled frame time is 0, and the
    // rate is still that of the frames drawn.
    const float dt = realFrameTime_ > 0 ? realFrameTime_ : world->time.unscaledDeltaTime;
    if (!(dt > 0)) return;
    timeleft -= dt;
    accum += 1.0f / dt;
    frames += 1;
    if (timeleft > 0) return;
    currentFPS = accum / static_cast<float>(frames);
    if (fpsTxt) fpsTxt->SetText(RoundedText(currentFPS));
    if (cpuTxt) cpuTxt->SetText(RoundedText(1000.0 / currentFPS));
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
}

void FPSDisplay::SetRenderScale() {
    if (scaleDecided_ || !urpAsset) return;
    scaleDecided_ = true;
    // The game cannot draw faster than its own cap: a screen that refreshes faster (120 Hz) is
    // no sign of a slow device.
    const int refresh = urpAsset->refreshRate;
    const int cap = urpAsset->targetFrameRate;
    int reachable = refresh;
    if (cap > 0 && (reachable <= 0 || cap < reachable)) reachable = cap;
    // The rate as the label shows it: frames of a sixtieth sum to a hair under 60 in floats.
    if (reachable <= 0 || BaseClass::RoundHalfEven(currentFPS) >= reachable) return;
    const HardwareFigures h = world->GetDevice().Hardware();
    const std::optional<float> scale = RenderScaleFor(h);
    Log("frame rate {} below {}: device g {} f {} m {}, render scale {}", currentFPS, reachable, h.graphicsMemorySize,
        h.processorFrequency, h.systemMemorySize, scale ? std::to_string(*scale) : std::string("kept"));
    if (scale) urpAsset->renderScale = *scale;
}

void FPSDisplay::CollectGC() { world->GetDevice().CollectGarbage(); }

void FPSDisplay::UI_Restart() {
    world->GetSaves().SaveNow();
    if (reloadScene)
        reloadScene();
    else
        Log("no scene reload=> the game is saved and goes on");
}

}  // namespace orc
