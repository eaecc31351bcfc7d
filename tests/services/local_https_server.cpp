#include "services/local_https_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace orc::test {
namespace {

// Subject and issuer are both this certificate, as it signs itself. X509_add_ext stores its own
// copy, so the extension made here is freed afterwards; -1 appends it at the end.
void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("cannot make a certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A self-signed certificate for the name localhost only (not its address), valid for a day.
SSL_CTX* MakeContext(const std::string& caFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("cannot make a key");
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starts a minute in the past, so that the certificate is already valid at the first
    // handshake.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, NID_subject_alt_name, "DNS:localhost");
    // Signing comes after every field and extension is set, because the signature covers them all.
    if (!X509_sign(cert, key, EVP_sha256())) throw std::runtime_error("cannot sign the certificate");
    FILE* f = std::fopen(caFile.c_str(), "w");
    if (!f) throw std::runtime_error("cannot write " + caFile);
    PEM_write_X509(f, cert);
    std::fclose(f);
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to the certificate and the key, so both can be freed
    // below.
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ctx;
}

int ListenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads back which one it was.
    addr.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0)
        throw std::runtime_error("cannot listen on the loopback");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

LocalHttpsServer::LocalHttpsServer(const std::string& folder, Mode mode, int status) : mode_(mode), status_(status) {
    // A client that hangs up mid-answer must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    caFile_ = folder + "/localhost.pem";
    ctx_ = MakeContext(caFile_);
    listenFd_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] { Serve(); });
}

LocalHttpsServer::~LocalHttpsServer() {
    stop_.store(true);
    // The join comes before any descriptor or the context is released, since the loop still uses
    // them. An idle loop sees the flag within about 20 ms, when its poll times out.
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listenFd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

int LocalHttpsServer::ClosedPort() {
    int port = 0;
    int fd = ListenOnLoopback(port);
    ::close(fd);
    return port;
}

void LocalHttpsServer::Serve() {
    while (!stop_.load()) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        if (mode_ == Mode::Silent) {
            held_.push_back(fd);
            continue;
        }
        timeval limit{2, 0};  // a client that stalls does not hold the server
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            std::string request;
            char buf[1024];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
                int n = SSL_read(ssl, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            // A client that gave up (it did not trust the certificate) gets no answer.
            if (request.find("\r\n\r\n") == std::string::npos) {
                SSL_free(ssl);
                ::close(fd);
                continue;
            }
            const int status = status_.load();
            const std::size_t size = bodySize_.load();
            const std::string body = size > 0 ? std::string(size, 'x') : status < 400 ? "ok" : "no";
            const std::string answer = "HTTP/1.1 " + std::to_string(status) +
                                       " Status\r\nContent-Length: " + std::to_string(body.size()) +
                                       "\r\nConnection: close\r\n\r\n" + body;
            SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
            answered_.fetch_add(1);
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(fd);
    }
}

}  // namespace orc::test
