#pragma once
// Keeps probing whether the device reaches the internet and tells the heads-up display after
// every probe: a GET of the probe address, then a wait of 2 s of real time (the pause of the game
// does not hold it), then the next probe, for the life of the object. The display stops the game
// behind its no-internet panel while the answer is no; the panel's retry button has the last
// answer told again without probing.
#include <memory>
#include <string>
#include <string_view>

#include "platform/behaviour.hpp"
#include "platform/web_request.hpp"

namespace orc {

class InternetCheck : public Behaviour {
public:
    static inline thread_local InternetCheck* inst = nullptr;

    bool isInternetConnected = false;                       // the answer of the last finished probe
    bool checkInternetInBuild = true;                       // probing runs only when set
    std::string probeAddress = "https://www.example.com/";  // a public page, https only
    float waitSeconds = 2.0f;                               // real seconds between a probe's answer and the next

    // Tells the display (UIManager::InternetResul).
    void InternetConnected(bool isConn);
    // Tells the display the last answer again, without probing (the retry button).
    void RecheckInternetConnection();
    // Sends one probe; its answer is told and the next probe follows the wait.
    void CheckInternet();

    // An address the check may probe: https, a host, no spaces or control characters, short.
    static bool IsProbeAddress(std::string_view address);

    // What the run saw: probes answered, those that failed, and real seconds spent with the
    // last answer no (the game stopped behind the panel).
    int ProbesAnswered() const { return probes_; }
    int ProbesFailed() const { return failures_; }
    double SecondsWithoutInternet() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnAnswer(const WebResult& result);

    std::unique_ptr<WebRequest> request_;
    int probes_ = 0;
    int failures_ = 0;
    double offlineSeconds_ = 0;
    double offlineSince_ = -1;  // real time of the no that began the current stretch, -1 while connected
};

}  // namespace orc
