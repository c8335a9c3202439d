#pragma once
#include <memory>
#include <string>
#include <string_view>

struct ssl_st;
struct ssl_ctx_st;

namespace qv::backend::test {

// A plain TCP connection to a loopback port, closed on destruction.
class RawSocket {
public:
    explicit RawSocket(int port);
    ~RawSocket();
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;
    int fd() const { return fd_; }
    bool connected() const { return connected_; }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// A TLS client that sends bytes as given, for what a well-behaved client
// never sends. The server's certificate is not checked.
class RawTlsClient {
public:
    explicit RawTlsClient(int port);
    ~RawTlsClient();
    RawTlsClient(const RawTlsClient&) = delete;
    RawTlsClient& operator=(const RawTlsClient&) = delete;

    bool connected() const { return connected_; }
    // One TLS record per call.
    void send(std::string_view bytes);
    // What arrives until the server closes, or until nothing came for `quietMs`.
    std::string receive(int quietMs = 5000);
    // Whether the server has closed the connection.
    bool closedByServer();

private:
    RawSocket socket_;
    std::unique_ptr<ssl_ctx_st, void (*)(ssl_ctx_st*)> ctx_;
    std::unique_ptr<ssl_st, void (*)(ssl_st*)> ssl_;
    bool connected_ = false;
    bool closed_ = false;
};

// Sends a request head over TLS and answers what comes back before the
// server closes (or the time-out).
std::string sendHead(int port, const std::string& head);

} // namespace qv::backend::test
