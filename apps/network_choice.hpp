#pragma once
// Which network the game's connectivity check talks to. `sim` runs on the simulated network
// (online unless --offline or --flaky RATE); `play` probes the real internet over HTTPS unless
// --offline, which leaves the world without a network, so the check does not probe and the game
// is never stopped for want of one.
#include <CLI/CLI.hpp>

#include "platform/world.hpp"

namespace orc::app {

struct NetworkChoice {
    bool offline = false;
    double flakyRate = -1;  // 0..1 when given: each probe fails at this rate
};

void AddSimNetworkOptions(CLI::App& sim, NetworkChoice& choice);
void AddPlayNetworkOptions(CLI::App& play, NetworkChoice& choice);
void InstallSimNetwork(World& world, const NetworkChoice& choice);
void InstallPlayNetwork(World& world, const NetworkChoice& choice);

}  // namespace orc::app
