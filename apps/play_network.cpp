// The window's network: the real internet over libcurl. Apart from the simulated one so that a
// build without libcurl still has the sim's network.
#include <memory>

#include "network_choice.hpp"
#include "recorded_network.hpp"
#include "services/curl_web_request.hpp"

namespace orc::app {

void InstallPlayNetwork(World& world, const NetworkChoice& choice, InputRecorder* recorder) {
    if (PlayedNetwork(choice).kind == NetworkChoice::Kind::None) return;
    auto internet = std::make_unique<CurlWebRequests>(world, CurlOptions{});
    if (recorder) world.SetWebRequests(std::make_unique<RecordingWebRequests>(std::move(internet), *recorder));
    else world.SetWebRequests(std::move(internet));
}

}  // namespace orc::app
