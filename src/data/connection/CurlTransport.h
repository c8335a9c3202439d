#pragma once

#include <chrono>
#include <filesystem>

#include "data/connection/HttpTransport.h"

namespace qv {

struct TlsOptions {
    // Roots the peer is checked against; empty uses the system store.
    std::filesystem::path caBundle;
    std::chrono::milliseconds connectTimeout{30000};
    // Longest time the peer may stay silent while a reply is awaited.
    std::chrono::milliseconds readTimeout{30000};
};

// HTTPS over libcurl: one easy handle per request, TLS 1.2 or later, peer
// and host name always verified. Holds no per-request state, so any number
// of threads may send through one instance.
class CurlTransport final : public HttpTransport {
public:
    explicit CurlTransport(TlsOptions options);
    HttpReply send(const HttpRequest& request) override;

private:
    const TlsOptions options_;
};

} // namespace qv
