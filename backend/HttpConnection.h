#pragma once
#include "backend/HttpMessage.h"
#include "backend/TlsStream.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace qv::backend {

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType;
    std::string extraHeaders; // whole lines, each ending in CRLF
    // A head that promises a body, then the connection ends: the client sees
    // a broken reply and does not take it for a connection closed while idle.
    bool drop = false;
};

struct HttpLimits {
    std::chrono::milliseconds idle{1000};  // between requests on a kept connection
    std::chrono::milliseconds read{15000}; // a head begun, or each wait for body bytes
    std::chrono::milliseconds write{30000};
    std::size_t body = 16 * 1024 * 1024;
    std::size_t requestsPerConnection = 100000;
};

struct HttpRoutes {
    // A refusal sent before the body is read, or nothing.
    std::function<std::optional<HttpAnswer>(const HttpRequestHead&)> screen;
    std::function<HttpAnswer(const HttpRequestHead&, std::string body)> answer;
};

// Serves the requests of one connection, one after another, until the
// client closes it, a limit is passed or `stopping` is set while it is idle.
void serveHttpConnection(TlsStream& tls, TlsStream::Deadline headDeadline, const HttpLimits& limits,
                         const HttpRoutes& routes, const std::atomic<bool>& stopping);

} // namespace qv::backend
