#pragma once
#include "backend/BackendService.h"
#include "backend/RequestLog.h"
#include "backend/TlsMaterial.h"

#include <memory>
#include <string>

namespace qv::backend {

// The four services over HTTPS (TLS 1.2 or later), each on its own port.
// Connections are read and written asynchronously by a few I/O threads, so
// an idle or slow client holds no thread; a whole request goes to its
// service's pool of workers.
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
    int port(ServiceKind kind) const;
    std::string baseAddress(ServiceKind kind) const;
    // TLS handshakes begun on every port since construction, resumed ones included.
    std::size_t tlsHandshakes() const;
    // Workers answering a request now.
    std::size_t busyWorkers() const;

    class Impl; // the connections reach it

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace qv::backend
