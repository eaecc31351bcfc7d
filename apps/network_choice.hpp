#pragma once
// Which network the game's connectivity check talks to. `sim` runs on the simulated network
// (online unless --offline or --flaky RATE); `play` probes the real internet over HTTPS unless
// --offline, which leaves the world without a network, so the check does not probe and the game
// is never stopped for want of one.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <string_view>

#include "platform/world.hpp"

namespace orc::app {

struct NetworkChoice {
    enum class Kind : std::uint8_t {
        Simulated,  // the simulated network: online, offline or flaky as below
        None,       // no network at all: nothing is probed
        Internet,   // the real internet (libcurl)
    };
    Kind kind = Kind::Simulated;
    bool offline = false;   // Simulated: every probe fails; on play's command line: Kind::None
    double flakyRate = -1;  // Simulated, 0..1 when given: each probe fails at this rate

    // As a recording names it: "online", "offline", "flaky", "none" or "internet".
    std::string_view Name() const;
    // The choice a recording's name stands for; false for a name that is none of them.
    static bool FromName(std::string_view name, NetworkChoice& out);
};

void AddSimNetworkOptions(CLI::App& sim, NetworkChoice& choice);
void AddPlayNetworkOptions(CLI::App& play, NetworkChoice& choice);
// The network a game of `play` runs on, as its recording keeps it: none with --offline, else
// the real internet.
NetworkChoice PlayedNetwork(const NetworkChoice& commandLine);
// The network of a headless game (sim, replay): the simulated one, or none. A game recorded on
// the real internet is replayed on the simulated network, online, whose answers may come at
// other frames than the real ones did.
void InstallSimNetwork(World& world, const NetworkChoice& choice);
void InstallPlayNetwork(World& world, const NetworkChoice& choice);

}  // namespace orc::app
