#pragma once
// Web requests in a web page, over the browser's fetch. A page may read the answer of its own
// origin only: a GET of the page's own origin (what the page points the connectivity check at)
// gives the status, and an HTTP error status (400 and up) is a failure; a GET elsewhere is a
// reachability check (an opaque answer: the server was reached, its status cannot be read).
// Nothing is taken from the browser's cache. Destroying a request object stops its fetch; an
// answer still on its way is dropped. Built for the web only (emscripten).
#include <memory>
#include <string_view>

#include "platform/web_request.hpp"

namespace orc {

class World;

struct FetchOptions {
    int totalTimeoutMs = 10000;  // for the whole request, the body included
};

class FetchWebRequest : public WebRequest {
public:
    FetchWebRequest(World& world, FetchOptions options);
    ~FetchWebRequest() override;
    bool Get(std::string_view url, Completion done) override;
    bool Busy() const override { return shared_->busy; }

    // What the page's script calls with a fetch's answer: posts it to the world's thread.
    static void Answer(int id, const WebResult& result);

    // Touched on the world's thread only; the posted answer holds it too.
    struct Shared {
        World* world = nullptr;
        Completion done;
        bool busy = false;
        bool alive = true;
    };

private:
    FetchOptions options_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    int id_ = 0;  // the fetch on its way, 0 when none
};

class FetchWebRequests : public WebRequests {
public:
    FetchWebRequests(World& world, FetchOptions options) : world_(world), options_(options) {}
    std::unique_ptr<WebRequest> NewRequest() override;

private:
    World& world_;
    FetchOptions options_;
};

}  // namespace orc
