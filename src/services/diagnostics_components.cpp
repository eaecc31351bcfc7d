// Content names of the diagnostics: the frame-rate and memory readouts and the connectivity check.
#include "content/component_registry.hpp"
#include "platform/engine.hpp"
#include "services/fps_display.hpp"
#include "services/internet_check.hpp"
#include "services/memory_profiler_display.hpp"

namespace orc {

// Ties each content name to a component type and a function that fills the component from its
// fields. Values are assigned first and checked afterwards, so the checks see whatever the
// component ends up holding.
void RegisterDiagnosticsComponents(ComponentRegistry& r) {
    r.Add<InternetCheck>("InternetCheck", CreationRank::Registrations, [](InternetCheck& c, const Fields& f) {
        c.checkInternetInBuild = f.Bool("checkInternetInBuild", c.checkInternetInBuild);
        c.probeAddress = f.String("probeAddress", c.probeAddress);
        if (!InternetCheck::IsProbeAddress(c.probeAddress))
            f.Fail("probeAddress", "an https address with a host and no user name, at most 2048 plain characters");
    });
    r.Add<FPSDisplay>("FPSDisplay", CreationRank::Default, [](FPSDisplay& d, const Fields& f) {
        d.updateInterval = f.Float("updateInterval", d.updateInterval);
        // Written as a negated range so that NaN is refused too: both comparisons are false for
        // it, and the negation makes the test succeed.
        if (!(d.updateInterval >= 0.05f && d.updateInterval <= 60.0f))
            f.Fail("updateInterval", "seconds from 0.05 to 60");
        d.targetFps = f.Int("targetFps", d.targetFps);
        if (d.targetFps < 1 || d.targetFps > 1000) f.Fail("targetFps", "frames per second from 1 to 1000");
        d.targetFpsEditor = f.Int("targetFpsEditor", d.targetFpsEditor);
        if (d.targetFpsEditor < 1 || d.targetFpsEditor > 1000)
            f.Fail("targetFpsEditor", "frames per second from 1 to 1000");
        d.fpsTxt = f.OptionalComponent<Text>("fpsTxt");
        d.cpuTxt = f.OptionalComponent<Text>("cpuTxt");
        // The listener holds the display by reference, so the display must exist whenever the
        // button can fire.
        if (Button* b = f.OptionalComponent<Button>("restartBtn")) b->AddListener([&d] { d.UI_Restart(); });
    });
    r.Add<MemoryProfilerDisplay>(
        "MemoryProfilerDisplay", CreationRank::Default, [](MemoryProfilerDisplay& d, const Fields& f) {
            // The Text on the component's own object is used only when the field is absent; a
            // field that is present decides the outcome even if it yields null.
            d.myText = f.Has("myText") ? f.OptionalComponent<Text>("myText") : d.gameObject->GetComponent<Text>();
        });
}

}  // namespace orc
