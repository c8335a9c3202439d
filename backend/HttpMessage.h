#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::backend {

// The head of one HTTP/1.x request.
struct HttpRequestHead {
    std::string method;
    std::string target;
    int minorVersion = 1;
    std::vector<std::pair<std::string, std::string>> headers;

    // The first header of that name (names compare without case), or null.
    const std::string* header(std::string_view name) const;
    bool has(std::string_view name) const { return header(name) != nullptr; }
    // Whether the client asks to close the connection after this request.
    bool wantsClose() const;
};

enum class HeadParse { Incomplete, Complete, Invalid, UriTooLong, TooLarge };

struct HeadResult {
    HeadParse status = HeadParse::Incomplete;
    std::size_t length = 0; // bytes of the head, its blank line included
};

inline constexpr std::size_t kMaxRequestLine = 8192;
inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;
inline constexpr std::size_t kMaxHeaders = 100;

// Reads a request head from the start of `data`; lines may end in CRLF or LF.
HeadResult parseRequestHead(std::string_view data, HttpRequestHead& head);

// How the body of a request is delimited.
struct BodyFraming {
    enum class Kind { None, Length, Chunked, Invalid } kind = Kind::None;
    std::size_t length = 0;
};
// A length and a transfer coding together, two lengths that differ or a
// coding other than chunked are refused: a peer could read the body otherwise.
BodyFraming bodyFraming(const HttpRequestHead& head);

// Decodes a chunked body as it arrives.
class ChunkedDecoder {
public:
    explicit ChunkedDecoder(std::size_t limit) : limit_(limit) {}
    enum class State { More, Done, Invalid, TooLarge };
    // Takes what it can of `data` into `body`; `used` says how much was taken.
    State feed(std::string_view data, std::string& body, std::size_t& used);

private:
    enum class Step { Size, Data, DataEnd, Trailer } step_ = Step::Size;
    std::string line_;
    std::size_t remaining_ = 0;
    std::size_t limit_;
};

// "HTTP/1.1 200 OK" and the like.
std::string_view reasonPhrase(int status);

} // namespace qv::backend
