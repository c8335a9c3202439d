#include "backend/HttpConnection.h"

#include "platform/Text.h"

#include <cstring>
#include <vector>

namespace qv::backend {
namespace {

using Clock = std::chrono::steady_clock;
using Io = TlsStream::Io;

// The plaintext of one full TLS record.
constexpr std::size_t kRecord = 16 * 1024;

// Bytes received and not yet taken, kept between requests of a connection.
class InputBuffer {
public:
    std::string_view view() const { return {data_.data() + begin_, end_ - begin_}; }
    bool empty() const { return begin_ == end_; }
    // Room for `n` more bytes at the end.
    char* room(std::size_t n)
    {
        if (data_.size() - end_ < n && begin_ > 0) {
            std::memmove(data_.data(), data_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        if (data_.size() - end_ < n)
            data_.resize(end_ + n);
        return data_.data() + end_;
    }
    void grew(std::size_t n) { end_ += n; }
    void consume(std::size_t n)
    {
        begin_ += n;
        if (begin_ == end_)
            begin_ = end_ = 0;
    }

private:
    std::vector<char> data_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

Io readMore(TlsStream& tls, InputBuffer& in, TlsStream::Deadline deadline, bool stoppable)
{
    std::size_t got = 0;
    auto io = tls.read(in.room(kRecord), kRecord, got, deadline, stoppable);
    in.grew(got);
    return io;
}

// Whether the blank line that ends a head has arrived; looks only at what
// came since the last call. `newline` tells whether any line ended yet.
bool headEnded(std::string_view data, std::size_t& searched, bool& newline)
{
    auto at = data.find('\n', searched > 2 ? searched - 2 : 0);
    searched = data.size();
    for (; at != std::string_view::npos; at = data.find('\n', at + 1)) {
        newline = true;
        if (data.substr(at + 1, 1) == "\n" || data.substr(at + 1, 2) == "\r\n")
            return true;
    }
    return false;
}

// Waits for the next request head. Nothing when the connection ends first.
std::optional<HeadResult> readHead(TlsStream& tls, InputBuffer& in, HttpRequestHead& head,
                                   std::optional<TlsStream::Deadline> firstHead, const HttpLimits& limits)
{
    bool begun = firstHead || !in.empty();
    auto deadline = firstHead ? *firstHead : Clock::now() + (begun ? limits.read : limits.idle);
    std::size_t searched = 0;
    bool newline = false;
    while (true) {
        auto data = in.view();
        if (headEnded(data, searched, newline) || data.size() > kMaxHeadBytes ||
            (!newline && data.size() > kMaxRequestLine)) {
            auto parsed = parseRequestHead(data, head);
            if (parsed.status != HeadParse::Incomplete)
                return parsed;
        }
        if (readMore(tls, in, deadline, true) != Io::Ok)
            return std::nullopt;
        if (!begun) {
            begun = true;
            deadline = Clock::now() + limits.read;
        }
    }
}

enum class BodyRead { Ok, Gone, Invalid, TooLarge };

BodyRead readBody(TlsStream& tls, InputBuffer& in, const BodyFraming& framing, std::string& body,
                  const HttpLimits& limits)
{
    if (framing.kind == BodyFraming::Kind::Length) {
        body.reserve(framing.length);
        while (true) {
            auto data = in.view();
            auto take = std::min(data.size(), framing.length - body.size());
            body.append(data.substr(0, take));
            in.consume(take);
            if (body.size() == framing.length)
                return BodyRead::Ok;
            if (readMore(tls, in, Clock::now() + limits.read, false) != Io::Ok)
                return BodyRead::Gone;
        }
    }
    if (framing.kind == BodyFraming::Kind::Chunked) {
        ChunkedDecoder decoder(limits.body);
        while (true) {
            std::size_t used = 0;
            auto state = decoder.feed(in.view(), body, used);
            in.consume(used);
            if (state == ChunkedDecoder::State::Done)
                return BodyRead::Ok;
            if (state == ChunkedDecoder::State::Invalid)
                return BodyRead::Invalid;
            if (state == ChunkedDecoder::State::TooLarge)
                return BodyRead::TooLarge;
            if (readMore(tls, in, Clock::now() + limits.read, false) != Io::Ok)
                return BodyRead::Gone;
        }
    }
    return BodyRead::Ok;
}

// Head and body leave in as few TLS records as they fit in.
bool writeAnswer(TlsStream& tls, const HttpAnswer& answer, bool headOnly, bool close, const HttpLimits& limits)
{
    std::string out;
    out.reserve(192 + answer.extraHeaders.size() + std::min(answer.body.size(), kRecord));
    out += "HTTP/1.1 ";
    out += std::to_string(answer.status);
    out += ' ';
    out += reasonPhrase(answer.status);
    out += "\r\n";
    if (!answer.contentType.empty()) {
        out += "Content-Type: ";
        out += answer.contentType;
        out += "\r\n";
    }
    out += "Content-Length: ";
    out += std::to_string(answer.drop ? 64 : answer.body.size());
    out += "\r\n";
    out += answer.extraHeaders;
    if (close && !answer.drop)
        out += "Connection: close\r\n";
    out += "\r\n";
    std::string_view rest;
    if (!headOnly && !answer.drop) {
        auto first = out.size() < kRecord ? std::min(answer.body.size(), kRecord - out.size()) : 0;
        out.append(answer.body, 0, first);
        rest = std::string_view(answer.body).substr(first);
    }
    return tls.write(out, limits.write) == Io::Ok && (rest.empty() || tls.write(rest, limits.write) == Io::Ok);
}

HttpAnswer bare(int status) { return {status, {}, {}, {}, false}; }

// An answer after which the client's bytes are not read as requests: the
// connection ends with it.
void endWith(TlsStream& tls, const HttpAnswer& answer, bool headOnly, const HttpLimits& limits)
{
    writeAnswer(tls, answer, headOnly, true, limits);
    tls.close(true);
}

} // namespace

void serveHttpConnection(TlsStream& tls, TlsStream::Deadline headDeadline, const HttpLimits& limits,
                         const HttpRoutes& routes, const std::atomic<bool>& stopping)
{
    if (tls.handshake(headDeadline) != Io::Ok)
        return;
    InputBuffer in;
    HttpRequestHead head;
    for (std::size_t served = 0; served < limits.requestsPerConnection && !stopping; ++served) {
        auto parsed = readHead(tls, in, head, served == 0 ? std::optional(headDeadline) : std::nullopt, limits);
        if (!parsed)
            return;
        if (parsed->status != HeadParse::Complete) {
            int status = parsed->status == HeadParse::UriTooLong ? 414
                         : parsed->status == HeadParse::TooLarge ? 431
                                                                 : 400;
            endWith(tls, bare(status), false, limits);
            return;
        }
        in.consume(parsed->length);
        bool headOnly = head.method == "HEAD";
        // Refused before its body is read: what follows on the connection is
        // that body, not a request, so the connection ends.
        if (auto refusal = routes.screen(head)) {
            endWith(tls, *refusal, headOnly, limits);
            return;
        }
        auto framing = bodyFraming(head);
        if (framing.kind == BodyFraming::Kind::Invalid || framing.length > limits.body) {
            endWith(tls, bare(framing.kind == BodyFraming::Kind::Invalid ? 400 : 413), headOnly, limits);
            return;
        }
        bool hasBody = framing.kind == BodyFraming::Kind::Chunked || framing.length > 0;
        const auto* expect = head.header("Expect");
        if (hasBody && expect && text::iequals(*expect, "100-continue") && head.minorVersion == 1 &&
            tls.write("HTTP/1.1 100 Continue\r\n\r\n", limits.write) != Io::Ok)
            return;
        std::string body;
        auto read = readBody(tls, in, framing, body, limits);
        if (read == BodyRead::Gone)
            return;
        if (read != BodyRead::Ok) {
            endWith(tls, bare(read == BodyRead::Invalid ? 400 : 413), headOnly, limits);
            return;
        }
        auto answer = routes.answer(head, std::move(body));
        bool close = head.wantsClose() || stopping || served + 1 >= limits.requestsPerConnection;
        if (!writeAnswer(tls, answer, headOnly, close, limits) || answer.drop)
            return;
        if (close) {
            tls.close();
            return;
        }
    }
}

} // namespace qv::backend
