#include "recorded_network.hpp"

#include <string>
#include <string_view>

#include "input_recording.hpp"
#include "platform/world.hpp"

namespace orc::app {

class RecordingWebRequest final : public WebRequest {
public:
    explicit RecordingWebRequest(RecordingWebRequests& network)
        : network_(network), request_(network.network_->NewRequest()) {}

    bool Get(std::string_view url, Completion done) override {
        if (!request_ || request_->Busy()) return false;
        const std::int64_t get = network_.gets_;
        if (!request_->Get(url, [this, get](const WebResult& r) { Answered(get, r); })) return false;
        ++network_.gets_;
        done_ = std::move(done);
        return true;
    }
    bool Busy() const override { return request_ && request_->Busy(); }

private:
    void Answered(std::int64_t get, const WebResult& result) {
        network_.recorder_.Answer(get, result);
        Completion done = std::move(done_);
        if (done) done(result);
    }

    RecordingWebRequests& network_;
    std::unique_ptr<WebRequest> request_;
    Completion done_;
};

std::unique_ptr<WebRequest> RecordingWebRequests::NewRequest() { return std::make_unique<RecordingWebRequest>(*this); }

class ReplayedWebRequest final : public WebRequest {
public:
    explicit ReplayedWebRequest(ReplayedWebRequests& network) : network_(network) {}
    ~ReplayedWebRequest() override {
        if (busy_) {  // an answer still to come is dropped
            network_.waiting_.erase(get_);
            network_.due_.erase(get_);
        }
    }

    bool Get(std::string_view, Completion done) override {
        if (busy_) return false;
        busy_ = true;
        get_ = network_.gets_++;
        done_ = std::move(done);
        network_.waiting_[get_] = this;
        return true;
    }
    bool Busy() const override { return busy_; }

    void Answered(const WebResult& result) {
        busy_ = false;
        Completion done = std::move(done_);
        if (done) done(result);
    }

private:
    ReplayedWebRequests& network_;
    bool busy_ = false;
    std::int64_t get_ = 0;
    Completion done_;
};

std::unique_ptr<WebRequest> ReplayedWebRequests::NewRequest() { return std::make_unique<ReplayedWebRequest>(*this); }

bool ReplayedWebRequests::Answer(std::int64_t request, const WebResult& result) {
    auto waiting = waiting_.find(request);
    if (waiting == waiting_.end()) return false;
    due_.insert(*waiting);
    waiting_.erase(waiting);
    // Where a real answer runs: first thing in the frame. The request may be gone by then.
    world_.PostToMainThread([this, request, result] {
        auto due = due_.find(request);
        if (due == due_.end()) return;
        ReplayedWebRequest* answered = due->second;
        due_.erase(due);
        answered->Answered(result);
    });
    return true;
}

}  // namespace orc::app
