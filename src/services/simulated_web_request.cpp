/*
 * Answers web requests without a real network: Get settles the result at once, keeps the
 * completion, and a real-time wait then calls Finish to deliver it. A stored completion is what
 * makes a request busy, so each request object carries one exchange at a time and can be used
 * again afterwards.
 */
#include "services/simulated_web_request.hpp"

#include "platform/random.hpp"
#include "platform/world.hpp"

namespace orc {

std::unique_ptr<WebRequest> SimulatedNetwork::NewRequest() { return std::make_unique<SimulatedWebRequest>(*this); }

SimulatedWebRequest::SimulatedWebRequest(SimulatedNetwork& network) : network_(network) {
    clock_.world = &network.world_;
}

// The pending wait calls back into this object, so it must be cancelled before the object goes;
// the completion is then not called.
SimulatedWebRequest::~SimulatedWebRequest() { clock_.CancelInvoke(); }

bool SimulatedWebRequest::Get(std::string_view /*url*/, Completion done) {
    // An empty completion is refused because Busy could not tell such a request from an idle one.
    if (Busy() || !done) return false;
    ++network_.requestsStarted;
    bool fails = false;
    switch (network_.mode) {
        case SimulatedNetwork::Mode::Online: break;
        case SimulatedNetwork::Mode::Offline: fails = true; break;
        // Only Flaky draws from the world's generator; the other modes leave its sequence
        // untouched.
        case SimulatedNetwork::Mode::Flaky: fails = network_.world_.GetRandom().Value() < network_.failureRate; break;
    }
    result_ = fails ? WebResult{WebResult::Kind::ConnectionError, 0, "Could not resolve host (simulated network down)"}
                    : WebResult{WebResult::Kind::Ok, 200, {}};
    done_ = std::move(done);
    clock_.InvokeRealtime("SimulatedRequest", network_.requestSeconds, [this] { Finish(); });
    return true;
}

void SimulatedWebRequest::Finish() {
    // Moved out and cleared first, so the request is no longer busy when the completion runs and
    // the completion may start the next Get on it.
    Completion done = std::move(done_);
    done_.Reset();
    done(result_);
}

}  // namespace orc
