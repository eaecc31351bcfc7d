/*
 * Starts or restarts the test's world through its first frame, and looks up panels by their static
 * instances.
 */
#include "ui/panel_world.hpp"

#include <stdexcept>

#include "core/wallet.hpp"
#include "platform/nav/straight_path_finder.hpp"

namespace orc::test {
namespace {
// A null instance throws with the panel's name instead of being dereferenced.
template <class T>
T& Registered(T* inst, const char* what) {
    if (!inst) throw std::runtime_error(std::string("no ") + what + " in the world");
    return *inst;
}
}  // namespace

World& PanelWorld::Launch(std::initializer_list<std::pair<IntKey, int>> settings, float wallet) {
    World& w = dw.Build();
    // Stored after the build but before the first step, so that frame already runs on these
    // values.
    for (const auto& [key, value] : settings) Set(w.GetSettings(), key, value);
    Set(w.GetSettings(), Keys::Currency_1, wallet);
    w.Step();
    return w;
}

World& PanelWorld::Relaunch() {
    World& w = dw.tw.Relaunch();
    // The restart bypasses dw.Build(), so a setup without a nav mesh gets its path finder here,
    // before the first step.
    if (!dw.setup.navMesh) w.SetPathFinder(std::make_unique<StraightPathFinder>());
    w.Step();
    return w;
}

PlayerUpgradePanel& PanelWorld::player() { return Registered(PlayerUpgradePanel::inst, "PlayerUpgradePanel"); }
MakerLvlupPanel& PanelWorld::maker() { return Registered(MakerLvlupPanel::inst, "MakerLvlupPanel"); }
OrderBoard& PanelWorld::board() { return Registered(OrderBoard::inst, "OrderBoard"); }
int PanelWorld::Wallet() { return orc::Wallet::Amount(); }

}  // namespace orc::test
