#include "services/fetch_web_request.hpp"

// Only the web build has a browser to fetch with; elsewhere this file is empty.
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <string>
#include <unordered_map>

#include "platform/world.hpp"

namespace orc {
namespace {

// Why a fetch failed, as the script tells it.
enum Reason : int { kNone = 0, kNoAnswer = 1, kTimedOut = 2, kTooLarge = 3, kUnreadable = 4, kBadAddress = 5 };
constexpr int kMaxBody = 1 << 20;  // a probe page is small; anything larger is not read to the end

// The fetches on their way, by id.
std::unordered_map<int, std::shared_ptr<FetchWebRequest::Shared>>& Pending() {
    static std::unordered_map<int, std::shared_ptr<FetchWebRequest::Shared>> pending;
    return pending;
}
int nextId = 1;

std::string ReasonText(int reason, long status) {
    switch (reason) {
        case kNoAnswer: return "no answer (network error)";
        case kTimedOut: return "timed out";
        case kTooLarge: return "the answer is larger than a probe page";
        case kUnreadable: return "the answer could not be read";
        case kBadAddress: return "not an address";
        default: return status >= 400 ? "HTTP status " + std::to_string(status) : std::string{};
    }
}

}  // namespace
}  // namespace orc

// A GET of `url`: of the page's own origin with its status, elsewhere as an opaque reachability
// check. The answer comes back through orc_fetch_answer, unless orc_fetch_stop came first.
// clang-format off
EM_JS(void, orc_fetch_start, (int id, const char* url, int timeoutMs, int maxBody), {
    var address = UTF8ToString(url);
    var pending = Module.orcFetches || (Module.orcFetches = {});
    var controller = new AbortController();
    var timedOut = false;
    var timer = setTimeout(function() { timedOut = true; controller.abort(); }, timeoutMs);
    pending[id] = controller;
    var answer = function(kind, status, reason) {
        clearTimeout(timer);
        if (pending[id] !== controller) return;
        delete pending[id];
        _orc_fetch_answer(id, kind, status, reason);
    };
    var own;
    try {
        own = new URL(address, self.location.href).origin === self.location.origin;
    } catch (e) {
        setTimeout(function() { answer(1, 0, 5); }, 0);
        return;
    }
    fetch(address, {method: 'GET', cache: 'no-store', credentials: 'omit', redirect: 'follow',
                    mode: own ? 'same-origin' : 'no-cors', signal: controller.signal})
        .then(function(response) {
            if (response.type === 'opaque') { answer(0, 0, 0); return; }
            if (response.status >= 400) {
                if (response.body) response.body.cancel().catch(function() {});
                answer(2, response.status, 0);
                return;
            }
            if (!response.body) { answer(0, response.status, 0); return; }
            var reader = response.body.getReader();
            var received = 0;
            var pump = function() {
                return reader.read().then(function(part) {
                    if (part.done) { answer(0, response.status, 0); return; }
                    received += part.value.length;
                    if (received > maxBody) { reader.cancel().catch(function() {}); answer(3, response.status, 3); return; }
                    return pump();
                });
            };
            return pump().catch(function() { answer(timedOut ? 1 : 3, response.status, timedOut ? 2 : 4); });
        })
        .catch(function() { answer(1, 0, timedOut ? 2 : 1); });
});

EM_JS(void, orc_fetch_stop, (int id), {
    var pending = Module.orcFetches;
    if (pending && pending[id]) {
        var controller = pending[id];
        delete pending[id];
        controller.abort();
    }
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void orc_fetch_answer(int id, int kind, int status, int reason) {
    orc::WebResult result;
    switch (kind) {
        case 0: result.kind = orc::WebResult::Kind::Ok; break;
        case 2: result.kind = orc::WebResult::Kind::ProtocolError; break;
        case 3: result.kind = orc::WebResult::Kind::DataProcessingError; break;
        default: result.kind = orc::WebResult::Kind::ConnectionError; break;
    }
    result.httpStatus = status;
    if (!result.Ok()) result.error = orc::ReasonText(reason, status);
    orc::FetchWebRequest::Answer(id, result);
}

namespace orc {

FetchWebRequest::FetchWebRequest(World& world, FetchOptions options) : options_(options) { shared_->world = &world; }

FetchWebRequest::~FetchWebRequest() {
    shared_->alive = false;
    if (id_ != 0 && Pending().erase(id_) > 0) orc_fetch_stop(id_);
}

bool FetchWebRequest::Get(std::string_view url, Completion done) {
    if (shared_->busy || !done) return false;
    shared_->busy = true;
    shared_->done = std::move(done);
    id_ = nextId++;
    Pending().emplace(id_, shared_);
    orc_fetch_start(id_, std::string(url).c_str(), options_.totalTimeoutMs, kMaxBody);
    return true;
}

std::unique_ptr<WebRequest> FetchWebRequests::NewRequest() { return std::make_unique<FetchWebRequest>(world_, options_); }

void FetchWebRequest::Answer(int id, const WebResult& result) {
    auto found = Pending().find(id);
    if (found == Pending().end()) return;
    std::shared_ptr<Shared> shared = std::move(found->second);
    Pending().erase(found);
    // Answers come between frames; the completion runs at the start of the next, as every
    // service's does.
    shared->world->PostToMainThread([shared, result] {
        if (!shared->alive) return;
        shared->busy = false;
        Completion fn = std::move(shared->done);
        shared->done.Reset();
        if (fn) fn(result);
    });
}

}  // namespace orc
#endif
