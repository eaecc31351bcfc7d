#pragma once
// An HTTPS server on the loopback interface for the web request tests, with a self-signed
// certificate for the name "localhost" (not 127.0.0.1) made when it starts (its PEM file is the only authority a test
// trusts). It answers every GET with one status, or, when silent, accepts connections and never
// says a word (a server that hangs).
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace orc::test {

class LocalHttpsServer {
public:
    enum class Mode { Answer, Silent };
    LocalHttpsServer(const std::string& folder, Mode mode, int status = 200);
    ~LocalHttpsServer();
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    std::string Url(const std::string& path = "/") const { return "https://localhost:" + std::to_string(port_) + path; }
    const std::string& CaFile() const { return caFile_; }
    int Port() const { return port_; }
    int Answered() const { return answered_.load(); }  // whole requests answered
    void SetStatus(int status) { status_.store(status); }
    // Answers carry a page of this many bytes from now on (0: a word).
    void SetBodySize(std::size_t bytes) { bodySize_.store(bytes); }

    // A loopback port nothing listens on (bound, then let go).
    static int ClosedPort();

private:
    void Serve();

    Mode mode_;
    std::atomic<int> status_;
    std::atomic<std::size_t> bodySize_{0};
    std::atomic<int> answered_{0};
    std::atomic<bool> stop_{false};
    int listenFd_ = -1;
    int port_ = 0;
    std::string caFile_;
    void* ctx_ = nullptr;    // SSL_CTX
    std::vector<int> held_;  // connections a silent server keeps open
    std::thread thread_;
};

}  // namespace orc::test
