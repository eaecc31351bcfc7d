#pragma once
// The real internet's answers to a window game's web requests (the connectivity check's probes),
// kept in its recording at the frame each came, and given back there by its replay: the game
// stops for want of a network, or goes on, as it did. A request is known by the order of its
// Get among all the game's requests.
#include <cstdint>
#include <map>
#include <memory>

#include "platform/web_request.hpp"

namespace orc {
class World;
}  // namespace orc

namespace orc::app {

class InputRecorder;
class RecordingWebRequest;
class ReplayedWebRequest;

// The live side: the real network's requests, each answer written to the recorder as it reaches
// the game (at the start of a frame) and then handed on.
class RecordingWebRequests final : public WebRequests {
public:
    RecordingWebRequests(std::unique_ptr<WebRequests> network, InputRecorder& recorder)
        : network_(std::move(network)), recorder_(recorder) {}
    std::unique_ptr<WebRequest> NewRequest() override;

private:
    friend class RecordingWebRequest;
    std::unique_ptr<WebRequests> network_;
    InputRecorder& recorder_;
    std::int64_t gets_ = 0;
};

// The replay's side: requests that wait for the answers the recording holds.
class ReplayedWebRequests final : public WebRequests {
public:
    explicit ReplayedWebRequests(World& world) : world_(world) {}
    std::unique_ptr<WebRequest> NewRequest() override;
    // Gives the `request`-th Get its answer at the start of the coming frame, as the real network's
    // answer came; false when no such request is waiting for one.
    bool Answer(std::int64_t request, const WebResult& result);

private:
    friend class ReplayedWebRequest;
    World& world_;
    std::int64_t gets_ = 0;
    std::map<std::int64_t, ReplayedWebRequest*> waiting_;  // by the order of their Get
    std::map<std::int64_t, ReplayedWebRequest*> due_;      // answered, at the start of the coming frame
};

}  // namespace orc::app
