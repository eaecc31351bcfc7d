#pragma once
// The simulated game's network: every request takes `requestSeconds` of real time and then
// succeeds (online), fails with no connection (offline), or fails at `failureRate` (flaky, drawn
// from the world's random generator when the request starts). The mode may change at any time;
// a request already on its way keeps the outcome it drew.
#include <memory>
#include <string_view>

#include "platform/behaviour.hpp"
#include "platform/web_request.hpp"

namespace orc {

class World;

class SimulatedNetwork : public WebRequests {
public:
    enum class Mode { Online, Offline, Flaky };

    explicit SimulatedNetwork(World& world) : world_(world) {}
    std::unique_ptr<WebRequest> NewRequest() override;

    Mode mode = Mode::Online;
    float failureRate = 0;         // 0..1, for Flaky
    float requestSeconds = 0.25f;  // real seconds from the start of a request to its answer
    int requestsStarted = 0;

private:
    friend class SimulatedWebRequest;
    World& world_;
};

class SimulatedWebRequest : public WebRequest {
public:
    explicit SimulatedWebRequest(SimulatedNetwork& network);
    ~SimulatedWebRequest() override;
    bool Get(std::string_view url, Completion done) override;
    bool Busy() const override { return static_cast<bool>(done_); }

private:
    void Finish();

    SimulatedNetwork& network_;
    // Not on any object: only its real-time waits are used, to answer after the request time.
    Behaviour clock_;
    Completion done_;
    WebResult result_;
};

}  // namespace orc
