#include "network_choice.hpp"

#include <memory>

#include "command_checks.hpp"
#include "services/simulated_web_request.hpp"

namespace orc::app {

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

void InstallSimNetwork(World& world, const NetworkChoice& choice) {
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
