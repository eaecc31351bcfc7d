#include "services/curl_web_request.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>

#include "platform/world.hpp"

namespace orc {
namespace {

// A page is read this far at most: its status says what the request needs to know, and the rest
// of a large page is not waited for.
constexpr std::size_t kMaxBody = 1 << 20;
// A longer chain of redirects ends the transfer with an error that KindOf reports as
// ConnectionError.
constexpr long kMaxRedirects = 3;

// libcurl is opened on the first request, not linked: only a game that probes the real internet
// (the window's) needs it and its TLS stack, and the headless commands start without them.
struct CurlApi {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    // Arguments pass through a variadic call with no conversion to the option's type, so numeric
    // options must be given as long; hence the 1L literals and the long kMaxRedirects.
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL* handle) = nullptr;
    CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
    void (*easyCleanup)(CURL* handle) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;
};

template <class Fn>
bool Bind(void* lib, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(lib, name));
    return fn != nullptr;
}

// The library's functions, or null when it cannot be opened (the reason in `error`).
const CurlApi* Curl(std::string& error) {
    static CurlApi api;
    static std::string failure;
    static std::once_flag once;
    // Workers of several requests may arrive together; one does the loading while the others wait.
    // The outcome is kept for the life of the process, so a failed load is not tried again.
    std::call_once(once, [] {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            failure = std::string("cannot load libcurl: ") + (why ? why : "unknown reason");
            return;
        }
        if (!Bind(lib, "curl_global_init", api.globalInit) || !Bind(lib, "curl_easy_init", api.easyInit) ||
            !Bind(lib, "curl_easy_setopt", api.easySetopt) || !Bind(lib, "curl_easy_perform", api.easyPerform) ||
            !Bind(lib, "curl_easy_getinfo", api.easyGetinfo) || !Bind(lib, "curl_easy_cleanup", api.easyCleanup) ||
            !Bind(lib, "curl_easy_strerror", api.easyStrerror)) {
            failure = "libcurl lacks a function this program uses";
            return;
        }
        // Global setup has to come before the first easy handle, and being inside call_once keeps
        // two workers from running it at the same time.
        api.globalInit(CURL_GLOBAL_DEFAULT);
    });
    if (!failure.empty()) {
        error = failure;
        return nullptr;
    }
    return &api;
}

struct Transfer {
    std::size_t received = 0;
    bool cut = false;  // the page went past kMaxBody and the rest was not read
    const std::atomic<bool>* abort = nullptr;
};

std::size_t OnBody(char* /*data*/, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (n > kMaxBody - t->received) {
        // Taking less than was given is libcurl's one way to stop a transfer early; it then
        // reports a write error, which Perform knows for this stop and not a failure.
        t->cut = true;
        return 0;
    }
    t->received += n;
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes libcurl abandon the transfer. Relaxed order is enough because the
    // flag publishes no other data.
    return static_cast<Transfer*>(user)->abort->load(std::memory_order_relaxed) ? 1 : 0;
}

WebResult::Kind KindOf(CURLcode code) {
    switch (code) {
        case CURLE_OK: return WebResult::Kind::Ok;
        case CURLE_HTTP_RETURNED_ERROR: return WebResult::Kind::ProtocolError;
        case CURLE_WRITE_ERROR:
        case CURLE_BAD_CONTENT_ENCODING: return WebResult::Kind::DataProcessingError;
        default: return WebResult::Kind::ConnectionError;
    }
}

}  // namespace

CurlWebRequest::CurlWebRequest(World& world, CurlOptions options) : world_(world), options_(std::move(options)) {}

CurlWebRequest::~CurlWebRequest() {
    // The flag must be set before the join, or the wait could last until the transfer's time-out.
    // The join must finish before the members go, since the worker uses options_, abort_ and
    // world_.
    abort_.store(true);
    if (worker_.joinable()) worker_.join();
    shared_->alive = false;
}

// A false return means nothing was started and the callback will not run: either a request is
// pending or no callback was given.
bool CurlWebRequest::Get(std::string_view url, Completion done) {
    if (shared_->busy || !done) return false;
    // The last worker has posted its answer (busy is cleared only when it runs): it is ending.
    if (worker_.joinable()) worker_.join();
    shared_->busy = true;
    shared_->done = std::move(done);
    // The address is copied because the caller's view may end before the worker reads it.
    // Capturing shared_ by value keeps the block alive for an answer that outlasts this object.
    worker_ = std::thread([this, address = std::string(url), shared = shared_] {
        WebResult result = Perform(address);
        world_.PostToMainThread([shared, result = std::move(result)] {
            if (!shared->alive) return;
            // The state is reset and the callback moved out before it is called, so the callback
            // can start another Get on this same object.
            shared->busy = false;
            Completion fn = std::move(shared->done);
            shared->done.Reset();
            if (fn) fn(result);
        });
    });
    return true;
}

WebResult CurlWebRequest::Perform(const std::string& url) {
    WebResult result;
    const CurlApi* curl = Curl(result.error);
    if (!curl) return result;
    CURL* h = curl->easyInit();
    if (!h) {
        result.error = "cannot start a transfer";
        return result;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    transfer.abort = &abort_;
    curl->easySetopt(h, CURLOPT_URL, url.c_str());
    curl->easySetopt(h, CURLOPT_HTTPGET, 1L);
    curl->easySetopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl->easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl->easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easySetopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl->easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl->easySetopt(h, CURLOPT_CAINFO, options_.caFile.c_str());
    curl->easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl->easySetopt(h, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
    curl->easySetopt(h, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals: we are not the main thread
    curl->easySetopt(h, CURLOPT_FAILONERROR, 1L);
    curl->easySetopt(h, CURLOPT_USERAGENT, "Orchardine");
    curl->easySetopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl->easySetopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl->easySetopt(h, CURLOPT_WRITEDATA, &transfer);
    curl->easySetopt(h, CURLOPT_NOPROGRESS, 0L);
    curl->easySetopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl->easySetopt(h, CURLOPT_XFERINFODATA, &transfer);
    CURLcode code = curl->easyPerform(h);
    curl->easyGetinfo(h, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    curl->easyCleanup(h);
    // A page cut short came with its status, an error status having failed the request before
    // any of its page was read.
    if (code == CURLE_WRITE_ERROR && transfer.cut) code = CURLE_OK;
    result.kind = KindOf(code);
    if (code != CURLE_OK) result.error = errorText[0] ? errorText : curl->easyStrerror(code);
    return result;
}

CurlWebRequests::CurlWebRequests(World& world, CurlOptions options) : world_(world), options_(std::move(options)) {}

std::unique_ptr<WebRequest> CurlWebRequests::NewRequest() { return std::make_unique<CurlWebRequest>(world_, options_); }

}  // namespace orc
