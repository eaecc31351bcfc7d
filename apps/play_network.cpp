// The window's network: the real internet over libcurl. Apart from the simulated one so that a
// build without libcurl (the web page's) still has the sim's network.
#include <memory>

#include "network_choice.hpp"
#include "services/curl_web_request.hpp"

namespace orc::app {

void InstallPlayNetwork(World& world, const NetworkChoice& choice) {
    if (choice.offline) return;
    world.SetWebRequests(std::make_unique<CurlWebRequests>(world, CurlOptions{}));
}

}  // namespace orc::app
