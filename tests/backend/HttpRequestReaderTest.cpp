#include "backend/HttpRequestReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qv::backend::test {
namespace {

using namespace std::string_literals;
using State = HttpRequestReader::State;

// Feeds `text` as it would come in `piece`-byte reads; at the end of the
// head the body is asked for, as the server does when it lets it through.
std::unique_ptr<HttpRequestReader> readAll(std::string_view text, const HttpReadLimits& limits = {},
                                           std::size_t piece = std::string::npos, std::size_t* used = nullptr)
{
    auto reader = std::make_unique<HttpRequestReader>(limits);
    std::string buffered;
    std::size_t next = 0;
    while (true) {
        auto state = reader->state();
        if (state == State::HeadDone) {
            reader->readBody();
            continue;
        }
        if (state != State::Head && state != State::Body)
            break;
        auto n = reader->feed(buffered);
        buffered.erase(0, n);
        if (reader->state() != state || (n > 0 && !buffered.empty()))
            continue;
        if (next >= text.size())
            break;
        auto take = std::min(piece, text.size() - next);
        buffered.append(text.substr(next, take));
        next += take;
    }
    if (used)
        *used = next - buffered.size();
    return reader;
}

std::string manyHeaders(std::size_t n)
{
    std::string head = "GET / HTTP/1.1\r\n";
    for (std::size_t i = 0; i < n; ++i)
        head += "X-" + std::to_string(i) + ": a\r\n";
    return head + "\r\n";
}

struct Outcome {
    State state;
    int refusal = 0;
};

TEST(HttpRequestReader, RequestHeadsAreReadOrRefused)
{
    const HttpReadLimits limits;
    const struct {
        const char* name;
        std::string text;
        Outcome outcome;
    } cases[] = {
        {"plain", "GET /api/x HTTP/1.1\r\nHost: a\r\n\r\n", {State::Done}},
        {"blank lines before", "\r\n\r\nGET /x HTTP/1.0\r\n\r\n", {State::Done}},
        {"no blank line yet", "GET /x HTTP/1.1\r\nHost: a\r\n", {State::Head}},
        {"request line cut", "GET /x HT", {State::Head}},
        {"only blank lines", "\r\n\r\n", {State::Head}},
        // Lines end in CRLF: a bare LF is malformed (RFC 9112 lets a server refuse it).
        {"bare line feeds", "GET /x HTTP/1.1\nHost: a\n\n", {State::Refused, 400}},
        {"other version", "GET /x HTTP/2.0\r\n\r\n", {State::Refused, 400}},
        {"no version", "GET /x\r\n\r\n", {State::Refused, 400}},
        {"two spaces", "GET  /x HTTP/1.1\r\n\r\n", {State::Refused, 400}},
        {"control in target", "GET /a\x01 HTTP/1.1\r\n\r\n", {State::Refused, 400}},
        {"method not a token", "G(T /x HTTP/1.1\r\n\r\n", {State::Refused, 400}},
        {"header without colon", "GET /x HTTP/1.1\r\nHost a\r\n\r\n", {State::Refused, 400}},
        {"blank before colon", "GET /x HTTP/1.1\r\nHost : a\r\n\r\n", {State::Refused, 400}},
        {"NUL in value", "GET /x HTTP/1.1\r\nX-A: a\0b\r\n\r\n"s, {State::Refused, 400}},
        {"long target", "GET /" + std::string(limits.requestLine, 'a') + " HTTP/1.1\r\n\r\n", {State::Refused, 414}},
        {"long target still coming", "GET /" + std::string(limits.requestLine, 'a'), {State::Refused, 414}},
        {"as many headers as allowed", manyHeaders(limits.headers), {State::Done}},
        {"too many headers", manyHeaders(limits.headers + 1), {State::Refused, 431}},
        {"head too long", "GET / HTTP/1.1\r\nX-A: " + std::string(limits.head, 'a') + "\r\n\r\n",
         {State::Refused, 431}},
        {"head too long still coming", "GET / HTTP/1.1\r\nX-A: " + std::string(limits.head, 'a'),
         {State::Refused, 431}},
    };
    for (const auto& c : cases)
        for (std::size_t piece : {std::string::npos, std::size_t(7)}) {
            auto reader = readAll(c.text, limits, piece);
            EXPECT_EQ(reader->state(), c.outcome.state) << c.name << " in pieces of " << piece;
            EXPECT_EQ(reader->refusal(), c.outcome.refusal) << c.name << " in pieces of " << piece;
        }
}

TEST(HttpRequestReader, HeadPartsAndWhoAsksToClose)
{
    std::size_t used = 0;
    const std::string text = "PUT /api/q7/TSM/Produto?a=b HTTP/1.1\r\ncontent-length:  7 \r\n"
                             "Authorization: Basic eDp5\r\nExpect: 100-continue\r\n\r\n{\"a\":1}GET /next";
    auto reader = readAll(text, {}, std::string::npos, &used);
    ASSERT_EQ(reader->state(), State::Done);
    EXPECT_EQ(text.substr(used), "GET /next");
    EXPECT_EQ(reader->method(), "PUT");
    EXPECT_EQ(reader->target(), "/api/q7/TSM/Produto?a=b");
    EXPECT_EQ(reader->contentLength(), 7u);
    EXPECT_EQ(reader->header("AUTHORIZATION"), "Basic eDp5");
    EXPECT_TRUE(reader->expectsContinue());
    EXPECT_EQ(reader->takeBody(), "{\"a\":1}");

    const std::pair<std::string, bool> cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
        {"GET / HTTP/1.1\r\nConnection: Keep-Alive, Close\r\n\r\n", false},
        {"GET / HTTP/1.0\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
    };
    for (const auto& [head, keepAlive] : cases)
        EXPECT_EQ(readAll(head)->keepAlive(), keepAlive) << head;
}

// RFC 9112 §6: one way to find the end of the body, or the request is refused.
TEST(HttpRequestReader, BodyFramingIsUnambiguous)
{
    const struct {
        std::string headers;
        Outcome outcome;
        bool chunked = false;
    } cases[] = {
        {"", {State::Done}},
        {"Content-Length: 0\r\n", {State::Done}},
        {"Content-Length: 42\r\n", {State::Body}},
        {"Content-Length: 42\r\nContent-Length: 42\r\n", {State::Body}},
        {"Content-Length: 42\r\nContent-Length: 43\r\n", {State::Refused, 400}},
        {"Content-Length: -1\r\n", {State::Refused, 400}},
        {"Content-Length: 4x\r\n", {State::Refused, 400}},
        {"Content-Length: 99999999999999999999999\r\n", {State::Refused, 400}},
        {"Transfer-Encoding: chunked\r\n", {State::Body}, true},
        {"Transfer-Encoding: Chunked\r\n", {State::Body}, true},
        {"Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", {State::Refused, 400}},
        {"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", {State::Refused, 400}},
        {"Transfer-Encoding: gzip\r\n", {State::Refused, 400}},
        {"Transfer-Encoding: chunked, gzip\r\n", {State::Refused, 400}},
        {"Transfer-Encoding: chunked, chunked\r\n", {State::Refused, 400}},
        {"Transfer-Encoding: ,\r\n", {State::Refused, 400}},
        {"Transfer-Encoding: gzip, chunked\r\n", {State::Refused, 501}},
        // Several lines are one list.
        {"Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n", {State::Refused, 400}},
        {"Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", {State::Refused, 501}},
        {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", {State::Refused, 400}},
    };
    for (const auto& c : cases) {
        auto reader = readAll("PUT / HTTP/1.1\r\n" + c.headers + "\r\n");
        EXPECT_EQ(reader->state(), c.outcome.state) << c.headers;
        EXPECT_EQ(reader->refusal(), c.outcome.refusal) << c.headers;
        EXPECT_EQ(reader->chunked(), c.chunked) << c.headers;
    }
    auto old = readAll("PUT / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n");
    EXPECT_EQ(old->refusal(), 400) << "no transfer coding in HTTP/1.0";
}

TEST(HttpRequestReader, ChunkedBodiesDecodeAsTheyArrive)
{
    const std::string head = "PUT /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string text = head + "5;ext=1\r\nhello\r\n7\r\n, world\r\n0\r\nX-Trailer: a\r\n\r\nGET /next";
    // All at once, and a byte at a time: the same body, the next request left over.
    for (std::size_t piece : {std::string::npos, std::size_t(1)}) {
        std::size_t used = 0;
        auto reader = readAll(text, {}, piece, &used);
        ASSERT_EQ(reader->state(), State::Done) << piece;
        EXPECT_EQ(reader->takeBody(), "hello, world") << piece;
        EXPECT_EQ(text.substr(used), "GET /next") << piece;
    }

    HttpReadLimits small;
    small.body = 16;
    const std::pair<std::string, int> faults[] = {
        {"z\r\nhello\r\n", 400},
        {"\r\n", 400},
        {"5\r\nhelloXX\r\n", 400},
        {"ffffffffffffffffffff\r\n", 400},
        {"11\r\n", 413},
        {"9\r\n123456789\r\n8\r\n", 413},
    };
    for (const auto& [body, status] : faults) {
        auto reader = readAll(head + body, small);
        EXPECT_EQ(reader->state(), State::Refused) << body;
        EXPECT_EQ(reader->refusal(), status) << body;
    }
    auto sized = readAll("PUT /x HTTP/1.1\r\nContent-Length: 17\r\n\r\n", small);
    EXPECT_EQ(sized->refusal(), 413);
}

// Past its bound in memory a body goes to a file nobody else can open, and
// comes back whole.
TEST(HttpRequestReader, LargeBodiesAreSpooledToAPrivateFile)
{
    qv::test::TempDir dir;
    HttpReadLimits limits;
    limits.bodyInMemory = 1000;
    limits.spoolFolder = dir.path();
    std::string body;
    for (int i = 0; body.size() < 50000; ++i)
        body += std::to_string(i) + ",";
    for (bool chunked : {false, true}) {
        std::string text = "PUT /x HTTP/1.1\r\n";
        if (chunked) {
            text += "Transfer-Encoding: chunked\r\n\r\n";
            for (std::size_t at = 0; at < body.size(); at += 4000) {
                auto piece = body.substr(at, 4000);
                char size[16];
                std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
                text += size + piece + "\r\n";
            }
            text += "0\r\n\r\n";
        } else {
            text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        }
        auto reader = readAll(text, limits, 3000);
        ASSERT_EQ(reader->state(), State::Done) << chunked;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the spool file has no name";
        bool seen = false;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            auto target = std::filesystem::read_symlink(fd.path(), ec).string();
            if (target.rfind(dir.path().string(), 0) != 0)
                continue;
            struct stat st {};
            ASSERT_EQ(::stat(fd.path().c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u) << target;
            seen = true;
        }
        EXPECT_TRUE(seen) << chunked;
        EXPECT_EQ(reader->bodyBytes(), body.size());
        EXPECT_EQ(reader->takeBody(), body) << chunked;
    }
}

} // namespace
} // namespace qv::backend::test
