#pragma once
#include "backend/BackendService.h"
#include "backend/ConnectionGuard.h"
#include "backend/RequestLog.h"
#include "backend/TlsMaterial.h"

#include <array>
#include <atomic>
#include <memory>
#include <thread>

struct ssl_ctx_st;

namespace qv {
class WorkerPool;
}

namespace qv::backend {

struct AcceptedConnection;
struct HttpAnswer;
struct HttpRequestHead;

// The four services over HTTPS (TLS 1.2 or later), each on its own port,
// answering from a pool of workers of its own.
class HttpServer {
public:
    HttpServer(BackendService& service, const TlsFiles& tls, RequestLog& log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds every port (0 picks a free one) and starts serving.
    Result<void> start();
    // Stops accepting, lets requests in progress finish, joins the threads.
    void stop();
    int port(ServiceKind kind) const { return ports_[static_cast<std::size_t>(kind)]; }
    std::string baseAddress(ServiceKind kind) const;
    // TLS handshakes begun on every port since construction, resumed ones included.
    std::size_t tlsHandshakes() const { return handshakes_.load(std::memory_order_relaxed); }
    // Workers taken by a connection now.
    std::size_t busyWorkers() const { return busy_.load(std::memory_order_relaxed); }

private:
    void acceptLoop(ServiceKind kind);
    void serve(ServiceKind kind, const AcceptedConnection& connection);
    HttpAnswer answer(ServiceKind kind, const HttpRequestHead& head, std::string body, const std::string& peer);

    BackendService& service_;
    RequestLog& log_;
    ConnectionGuard guard_;
    std::unique_ptr<ssl_ctx_st, void (*)(ssl_ctx_st*)> tls_;
    std::string tlsProblem_; // why the certificate or key cannot serve, if so
    int stopFd_ = -1; // readable once the server stops
    std::atomic<bool> stopping_{false};
    std::array<int, 4> listeners_{-1, -1, -1, -1};
    std::array<std::unique_ptr<WorkerPool>, 4> pools_; // each service's own workers
    std::array<std::thread, 4> acceptors_;
    std::array<int, 4> ports_{};
    std::atomic<std::size_t> handshakes_{0};
    std::atomic<std::size_t> busy_{0};
};

} // namespace qv::backend
