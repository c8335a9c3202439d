#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace qv {

struct HttpRequest {
    std::string method; // GET, PUT, POST, DELETE
    std::string url;    // already encoded
    std::string usuario;
    std::string senha;
    std::vector<std::string> headers; // "Name: value"
    bool hasBody = false;
    std::string body;
};

struct HttpReply {
    bool transportOk = false; // false: no HTTP answer (connection, TLS, time-out)
    std::string transportError;
    int status = 0;
    std::string body;
};

// Sends one request and waits for its answer. Implementations must accept
// concurrent calls from several threads.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpReply send(const HttpRequest& request) = 0;
};

} // namespace qv
