#pragma once
#include "backend/BackendService.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv::backend {

struct HttpReadLimits {
    std::size_t requestLine = 8192;   // longer: 414
    std::size_t head = 64 * 1024;     // longer, or more headers than below: 431
    std::size_t headers = 100;
    std::size_t body = 16 * 1024 * 1024; // larger: 413
    // Bytes of a body kept in memory while it arrives; the rest goes to an
    // unnamed file (0600) in `spoolFolder`.
    std::size_t bodyInMemory = 1024 * 1024;
    std::filesystem::path spoolFolder;
};

// Reads one HTTP/1.x request from the bytes of a connection as they arrive,
// with Beast's parser and our limits on top: a request line, a head and a
// body that may not pass their bounds, and framing that leaves no doubt
// where the body ends (RFC 9112 §6: a Transfer-Encoding is only a single
// final "chunked", never with a Content-Length or in HTTP/1.0).
class HttpRequestReader {
public:
    enum class State {
        Head,     // more bytes of the head needed
        HeadDone, // the caller judges the head, then calls readBody()
        Body,     // more bytes of the body needed
        Done,     // a whole request
        Refused,  // refusal() says the status; the connection ends
    };

    explicit HttpRequestReader(const HttpReadLimits& limits);
    ~HttpRequestReader();
    HttpRequestReader(const HttpRequestReader&) = delete;
    HttpRequestReader& operator=(const HttpRequestReader&) = delete;

    // Takes what it can of `data`; answers how many bytes it took. Call
    // again with the rest while it takes some and the state asks for more.
    std::size_t feed(std::string_view data);
    State state() const { return state_; }
    int refusal() const { return refusal_; }
    // Whether any byte of this request came (blank lines before it aside).
    bool started() const { return started_; }

    // The head, once read.
    const std::string& method() const { return method_; }
    const std::string& target() const { return target_; }
    int minorVersion() const { return minorVersion_; }
    bool keepAlive() const { return keepAlive_; }
    bool chunked() const { return chunked_; }
    std::optional<std::uint64_t> contentLength() const { return contentLength_; }
    bool expectsContinue() const;
    // The first header of that name (names compare without case), or empty.
    std::string header(std::string_view name) const;

    // After HeadDone: the body follows (or the request is already whole).
    void readBody();
    std::uint64_t bodyBytes() const;
    // The whole body, once Done; from the spool file when it went there.
    // Nothing when the file could not be read back.
    std::optional<std::string> takeBody();

private:
    struct Parser;
    void refuse(int status);
    void headRead();

    HttpReadLimits limits_;
    std::unique_ptr<Parser> parser_;
    State state_ = State::Head;
    int refusal_ = 0;
    bool started_ = false;
    bool lineTaken_ = false; // the request line is read: what is left of the head starts later
    std::string method_;
    std::string target_;
    int minorVersion_ = 1;
    bool keepAlive_ = true;
    bool chunked_ = false;
    std::optional<std::uint64_t> contentLength_;
};

// Why the service refuses a request's body before it is read (413), if so.
std::optional<std::string> bodyRefusal(BackendService& service, const HttpRequestReader& reader);
// The request as the service takes it; a HEAD is answered as its GET.
ServiceRequest serviceRequest(const HttpRequestReader& reader, ServiceKind kind, std::string body, std::string peer);

} // namespace qv::backend
