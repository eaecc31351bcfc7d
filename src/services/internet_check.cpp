/*
 * Runs a probe loop that feeds itself: CheckInternet sends a request, and OnAnswer records the
 * result, tells the display and schedules the next probe. Start also hooks the display's retry
 * callback to this object, and OnDestroy must unhook it because the callback holds a bare pointer
 * to it. Time spent offline is added up from real time as answers change.
 */
#include "services/internet_check.hpp"

#include "platform/log.hpp"
#include "platform/world.hpp"
#include "ui/ui_manager.hpp"

namespace orc {

namespace {
constexpr std::size_t kMaxAddress = 2048;
}

bool InternetCheck::IsProbeAddress(std::string_view address) {
    constexpr std::string_view scheme = "https://";
    if (address.size() > kMaxAddress || !address.starts_with(scheme)) return false;
    for (unsigned char c : address) {
        // Unsigned, so that bytes from 0x80 up compare as large values and are refused, not as
        // negative ones.
        if (c <= ' ' || c >= 0x7f) return false;
    }
    const std::string_view rest = address.substr(scheme.size());
    // The host ends at the first of these marks, or at the end of the text. An @ later in the path
    // is therefore allowed.
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, hostEnd);
    // No user name or password in the address: the probe carries no secrets.
    return !host.empty() && host.find('@') == std::string_view::npos && host.front() != ':';
}

void InternetCheck::Awake() { inst = this; }

void InternetCheck::Start() {
    if (UIManager* ui = UIManager::inst) ui->recheckInternetConnection = [this] { RecheckInternetConnection(); };
    if (checkInternetInBuild) CheckInternet();
}

void InternetCheck::OnDestroy() {
    if (inst == this) inst = nullptr;
    if (UIManager* ui = UIManager::inst) ui->recheckInternetConnection.Reset();
    request_.reset();  // drops an answer still on its way
}

void InternetCheck::CheckInternet() {
    if (!request_) {
        WebRequests* network = world->GetWebRequests();
        // With no request there is no answer, so no further probe gets scheduled.
        if (!network) {
            Log("no network to check the internet with=>");
            return;
        }
        request_ = network->NewRequest();
    }
    if (!request_->Get(probeAddress, [this](const WebResult& r) { OnAnswer(r); }))
        LogWarning("internet check already probing=>");
}

void InternetCheck::OnAnswer(const WebResult& result) {
    ++probes_;
    if (!result.Ok()) {
        ++failures_;
        Log("no internet=> {}", result.error);
    }
    isInternetConnected = result.Ok();
    InternetConnected(isInternetConnected);
    InvokeRealtime("CheckInternet", waitSeconds, [this] { CheckInternet(); });
}

void InternetCheck::InternetConnected(bool isConn) {
    const double now = world->time.unscaledTime;
    // Only the first no sets the start; repeats leave it alone. A no at 10 s and 14 s, then a yes
    // at 18 s, adds 8 s.
    if (!isConn && offlineSince_ < 0) offlineSince_ = now;
    if (isConn && offlineSince_ >= 0) {
        offlineSeconds_ += now - offlineSince_;
        offlineSince_ = -1;
    }
    if (UIManager* ui = UIManager::inst) ui->InternetResul(isConn);
}

void InternetCheck::RecheckInternetConnection() { InternetConnected(isInternetConnected); }

double InternetCheck::SecondsWithoutInternet() const {
    // Includes the stretch still running, so the figure is current in the middle of an outage.
    return offlineSeconds_ + (offlineSince_ >= 0 ? world->time.unscaledTime - offlineSince_ : 0.0);
}

}  // namespace orc
