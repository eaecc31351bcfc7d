#pragma once
// Which network the game's connectivity check talks to. `sim` runs on the simulated network
// (online unless --offline or --flaky RATE); `play` probes the real internet over HTTPS unless
// --offline, which leaves the world without a network, so the check does not probe and the game
// is never stopped for want of one. A recording names the one its game ran on.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <string_view>

#include "platform/world.hpp"

namespace orc::app {

class InputRecorder;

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
// The network of a headless game (sim, replay): the simulated one, or none. A replay of a game
// that ran on the real internet installs its own, which gives back the recorded answers.
void InstallSimNetwork(World& world, const NetworkChoice& choice);
// The network of a game of `play`: none with --offline, else the real internet, whose answers
// `recorder` keeps when there is one.
void InstallPlayNetwork(World& world, const NetworkChoice& choice, InputRecorder* recorder = nullptr);

}  // namespace orc::app
