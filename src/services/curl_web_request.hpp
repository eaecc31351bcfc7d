#pragma once
// Web requests over libcurl: each request object runs its one GET on a worker thread of its own
// and posts the answer to the world's thread. Only https is spoken, redirects included; the
// server's certificate and host name are checked (against the system's authorities, or a CA file
// of the options); an HTTP status of 400 or above is a failure. A page is read up to 1 MiB: a
// larger one is answered by its status, the rest left unread. Destroying a request object
// stops its transfer and waits for the worker; an answer still on its way is dropped.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/web_request.hpp"

namespace orc {

class World;

struct CurlOptions {
    std::string caFile;            // PEM file of trusted authorities; empty: the system's
    long connectTimeoutMs = 5000;  // to set up the connection, TLS included
    long totalTimeoutMs = 10000;   // for the whole request
};

class CurlWebRequest : public WebRequest {
public:
    CurlWebRequest(World& world, CurlOptions options);
    ~CurlWebRequest() override;
    bool Get(std::string_view url, Completion done) override;
    bool Busy() const override { return shared_->busy; }

private:
    // Touched on the world's thread only; the worker's posted answer holds it too.
    struct Shared {
        Completion done;
        bool busy = false;
        bool alive = true;
    };
    WebResult Perform(const std::string& url);

    World& world_;
    CurlOptions options_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread worker_;
    std::atomic<bool> abort_{false};
};

class CurlWebRequests : public WebRequests {
public:
    CurlWebRequests(World& world, CurlOptions options);
    std::unique_ptr<WebRequest> NewRequest() override;

private:
    World& world_;
    CurlOptions options_;
};

}  // namespace orc
