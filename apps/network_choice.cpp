#include "network_choice.hpp"

#include <memory>

#include "command_checks.hpp"
#include "services/simulated_web_request.hpp"

namespace orc::app {

std::string_view NetworkChoice::Name() const {
    switch (kind) {
        case Kind::None: return "none";
        case Kind::Internet: return "internet";
        case Kind::Simulated: break;
    }
    return offline ? "offline" : flakyRate >= 0 ? "flaky" : "online";
}

bool NetworkChoice::FromName(std::string_view name, NetworkChoice& out) {
    out = {};
    if (name == "none") out.kind = Kind::None;
    else if (name == "internet") out.kind = Kind::Internet;
    else if (name == "offline") out.offline = true;
    else if (name == "flaky") out.flakyRate = 0;
    else if (name != "online") return false;
    return true;
}

void AddSimNetworkOptions(CLI::App& sim, NetworkChoice& choice) {
    auto* offline =
        sim.add_flag("--offline", choice.offline, "The simulated network is down: every connectivity probe fails");
    sim.add_option("--flaky", choice.flakyRate, "The simulated network fails this fraction of probes (0 to 1)")
        ->check(FiniteNumber(0, 1))
        ->excludes(offline);
}

void AddPlayNetworkOptions(CLI::App& play, NetworkChoice& choice) {
    play.add_flag("--offline", choice.offline, "Do not probe the internet (the game never stops for want of it)");
}

NetworkChoice PlayedNetwork(const NetworkChoice& commandLine) {
    NetworkChoice played;
    played.kind = commandLine.offline ? NetworkChoice::Kind::None : NetworkChoice::Kind::Internet;
    return played;
}

void InstallSimNetwork(World& world, const NetworkChoice& choice) {
    // A game that ran on the real internet is replayed with its recorded answers (InputReplay).
    if (choice.kind != NetworkChoice::Kind::Simulated) return;
    auto network = std::make_unique<SimulatedNetwork>(world);
    if (choice.offline) {
        network->mode = SimulatedNetwork::Mode::Offline;
    } else if (choice.flakyRate >= 0) {
        network->mode = SimulatedNetwork::Mode::Flaky;
        network->failureRate = static_cast<float>(choice.flakyRate);
    }
    world.SetWebRequests(std::move(network));
}

}  // namespace orc::app
