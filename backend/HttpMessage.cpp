/*
 * Turns the raw bytes of a connection into a request head, tells from that head how the body is
 * delimited, and decodes a chunked body as it arrives. parseRequestHead works on a buffer that
 * holds the head from its first byte and starts again on each call, so a caller that got
 * Incomplete passes the same bytes again with more added. ChunkedDecoder is the opposite: it
 * carries its place between calls and must be given only bytes it has not yet taken. Refusals come
 * back as status values.
 */
#include "backend/HttpMessage.h"

#include "platform/Text.h"

#include <algorithm>
#include <charconv>

namespace qv::backend {
namespace {

constexpr std::size_t kMaxChunkLine = 4096;

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), isTokenChar); }

// Field values and targets: no control characters other than a tab.
bool isPlainText(std::string_view s, bool tabAllowed)
{
    return std::none_of(s.begin(), s.end(), [tabAllowed](char c) {
        auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && !(tabAllowed && c == '\t')) || u == 0x7f;
    });
}

// Strips a single CR, so both CRLF and bare LF endings work; a second CR stays in the line and
// fails the later checks.
std::string_view withoutCr(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// Splits at the first and the last space, so a stray space lands inside the target and is refused
// there: "GET /a b HTTP/1.1" gives the target "/a b". The head's method and target are written
// only once the whole line has passed.
bool parseRequestLine(std::string_view line, HttpRequestHead& head)
{
    auto firstSpace = line.find(' ');
    auto lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace)
        return false;
    auto method = line.substr(0, firstSpace);
    auto target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    auto version = line.substr(lastSpace + 1);
    if (!isToken(method) || target.empty() || target.find(' ') != std::string_view::npos ||
        !isPlainText(target, false))
        return false;
    if (version == "HTTP/1.1")
        head.minorVersion = 1;
    else if (version == "HTTP/1.0")
        head.minorVersion = 0;
    else
        return false;
    head.method.assign(method);
    head.target.assign(target);
    return true;
}

bool parseHeaderLine(std::string_view line, HttpRequestHead& head)
{
    auto colon = line.find(':');
    // A colon in first place leaves an empty name, which isToken refuses as well.
    if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
        return false; // a folded line or a blank before the colon too
    auto value = text::trimmedView(line.substr(colon + 1));
    if (!isPlainText(value, true))
        return false;
    head.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return true;
}

} // namespace

const std::string* HttpRequestHead::header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (text::iequals(key, name))
            return &value;
    return nullptr;
}

bool HttpRequestHead::wantsClose() const
{
    // HTTP/1.0 closes by default and 1.1 stays open. A "close" anywhere wins at once, even after a
    // "keep-alive", which can only lift the 1.0 default.
    bool close = minorVersion == 0;
    for (const auto& [key, value] : headers) {
        if (!text::iequals(key, "Connection"))
            continue;
        for (auto option : text::split(value, ",")) {
            auto word = text::trimmedView(option);
            if (text::iequals(word, "close"))
                return true;
            if (text::iequals(word, "keep-alive"))
                close = false;
        }
    }
    return close;
}

HeadResult parseRequestHead(std::string_view data, HttpRequestHead& head)
{
    // An earlier Incomplete call may have stored some headers already; without this they would
    // appear twice.
    head.headers.clear();
    std::size_t at = 0;
    // Blank lines before a request are skipped, as a client may end a body with one.
    while (at < data.size() && (data[at] == '\r' || data[at] == '\n'))
        ++at;
    bool requestLine = true;
    while (true) {
        auto end = data.find('\n', at);
        if (end == std::string_view::npos) {
            // An unfinished line is measured too, so a client that never sends a newline cannot
            // make the buffer grow without bound.
            if (requestLine && data.size() - at > kMaxRequestLine)
                return {HeadParse::UriTooLong, 0};
            return {data.size() > kMaxHeadBytes ? HeadParse::TooLarge : HeadParse::Incomplete, 0};
        }
        // The offset of the newline counts from the start of the data, so skipped blank lines use
        // up the head's bound as well.
        if (end + 1 > kMaxHeadBytes)
            return {requestLine && end - at > kMaxRequestLine ? HeadParse::UriTooLong : HeadParse::TooLarge, 0};
        auto line = withoutCr(data.substr(at, end - at));
        at = end + 1;
        if (requestLine) {
            if (line.size() > kMaxRequestLine)
                return {HeadParse::UriTooLong, 0};
            if (!parseRequestLine(line, head))
                return {HeadParse::Invalid, 0};
            requestLine = false;
            continue;
        }
        if (line.empty())
            return {HeadParse::Complete, at};
        // Tested before the line is parsed: with 100 headers stored, one more is refused, while
        // the closing blank line has already been let through above.
        if (head.headers.size() == kMaxHeaders)
            return {HeadParse::TooLarge, 0};
        if (!parseHeaderLine(line, head))
            return {HeadParse::Invalid, 0};
    }
}

BodyFraming bodyFraming(const HttpRequestHead& head)
{
    const BodyFraming invalid{BodyFraming::Kind::Invalid, 0};
    bool hasLength = false;
    std::size_t length = 0;
    for (const auto& [key, value] : head.headers) {
        if (!text::iequals(key, "Content-Length"))
            continue;
        std::size_t n = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // The number must fill the whole value: "5, 5", "+5" and a length too large for size_t are
        // all refused. Repeated headers pass when their numbers agree.
        if (ec != std::errc() || end != value.data() + value.size() || (hasLength && n != length))
            return invalid;
        hasLength = true;
        length = n;
    }
    if (const auto* coding = head.header("Transfer-Encoding")) {
        if (hasLength || !text::iequals(*coding, "chunked"))
            return invalid;
        return {BodyFraming::Kind::Chunked, 0};
    }
    if (hasLength)
        return {BodyFraming::Kind::Length, length};
    return {};
}

// The place in the body lives in step_, line_ and remaining_, so the input may be cut anywhere.
// "4\r\nWiki\r\n0\r\n\r\n" goes through Size, Data, DataEnd, Size and Trailer, then answers Done
// with `used` just past the last newline; bytes after that are left to the caller.
ChunkedDecoder::State ChunkedDecoder::feed(std::string_view data, std::string& body, std::size_t& used)
{
    used = 0;
    while (used < data.size()) {
        if (step_ == Step::Data) {
            // Chunk data is taken by count and never searched for newlines, as it may contain
            // them.
            auto take = std::min(remaining_, data.size() - used);
            body.append(data.substr(used, take));
            used += take;
            remaining_ -= take;
            if (remaining_ == 0)
                step_ = Step::DataEnd;
            continue;
        }
        auto newline = data.find('\n', used);
        auto piece = data.substr(used, newline == std::string_view::npos ? std::string_view::npos : newline - used);
        // A line cut between two calls is joined here: "1" followed by "0\r\n" reads as size 16,
        // not as 1 and 0.
        line_.append(piece);
        used += piece.size();
        if (line_.size() > kMaxChunkLine)
            return State::Invalid;
        if (newline == std::string_view::npos)
            return State::More;
        ++used;
        auto line = withoutCr(line_);
        switch (step_) {
        case Step::DataEnd:
            if (!line.empty())
                return State::Invalid;
            step_ = Step::Size;
            break;
        case Step::Trailer:
            if (line.empty()) {
                line_.clear();
                return State::Done;
            }
            break;
        case Step::Size: {
            // Chunk extensions are ignored: "1a;x=y" gives the digits "1a", a size of 26.
            auto digits = line.substr(0, line.find_first_of("; \t"));
            std::size_t size = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
                return State::Invalid;
            // The limit is judged on the announced size, before its data is stored: with a limit
            // of 10 and 8 bytes in the body, a chunk of 3 is refused. Testing the size alone first
            // keeps a huge one from wrapping the sum.
            if (size > limit_ || body.size() + size > limit_)
                return State::TooLarge;
            remaining_ = size;
            // The last chunk has no data and no line end after it, so it leads straight to the
            // trailer, whose lines are read and dropped.
            step_ = size == 0 ? Step::Trailer : Step::Data;
            break;
        }
        case Step::Data:
            break;
        }
        // Cleared only after the switch, because `line` is a view into line_.
        line_.clear();
    }
    return State::More;
}

std::string_view reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Unknown";
    }
}

} // namespace qv::backend
