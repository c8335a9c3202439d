#pragma once
#include <memory>
#include <string>
#include <string_view>

struct ssl_st;
struct ssl_ctx_st;

namespace qv::backend::test {

// A plain TCP connection to a loopback port, closed on destruction; from a
// chosen loopback address (127.0.0.x) when `from` is given.
class RawSocket {
public:
    explicit RawSocket(int port, const std::string& from = {});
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
    // `maxVersion`: the newest TLS version offered (0: any).
    explicit RawTlsClient(int port, const std::string& from = {}, int maxVersion = 0);
    ~RawTlsClient();
    RawTlsClient(const RawTlsClient&) = delete;
    RawTlsClient& operator=(const RawTlsClient&) = delete;

    bool connected() const { return connected_; }
    ssl_st* ssl() const { return ssl_.get(); }
    // One TLS record per call (or as many as it takes); false once the connection is gone.
    bool send(std::string_view bytes);
    // What arrives until the server closes, or until nothing came for `quietMs`.
    std::string receive(int quietMs = 5000);
    // One whole answer (its head and the body its Content-Length says), or
    // what came before the server closed or went quiet.
    std::string receiveReply(int quietMs = 5000);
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
