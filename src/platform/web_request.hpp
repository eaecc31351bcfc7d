#pragma once
// An HTTPS GET whose completion runs on the world's thread. One WebRequest object carries one
// request at a time; its owner keeps it for as long as it may want answers, and destroying it
// drops an answer still on its way (no completion runs after the object is gone). The world
// hands out request objects through the WebRequests service a front end installs
// (World::SetWebRequests); a world without one has no network.
#include <memory>
#include <string>
#include <string_view>

#include "platform/small_fn.hpp"

namespace orc {

struct WebResult {
    enum class Kind {
        Ok,                  // the page came back with a status below 400
        ConnectionError,     // no answer: name lookup, connection, time-out, certificate
        ProtocolError,       // the server answered with an HTTP error status (400 and up)
        DataProcessingError  // the answer could not be read
    };
    Kind kind = Kind::ConnectionError;
    long httpStatus = 0;  // 0 when the server never answered
    std::string error;    // what went wrong, for the log; empty when Ok
    bool Ok() const { return kind == Kind::Ok; }
};

class WebRequest {
public:
    using Completion = SmallFn<void(const WebResult&)>;
    virtual ~WebRequest() = default;
    // Starts a GET of `url`; `done` runs on the world's thread at the start of a later frame.
    // Refused (false, nothing runs) while an earlier request of this object is still running.
    virtual bool Get(std::string_view url, Completion done) = 0;
    virtual bool Busy() const = 0;
};

class WebRequests {
public:
    virtual ~WebRequests() = default;
    virtual std::unique_ptr<WebRequest> NewRequest() = 0;
};

}  // namespace orc
