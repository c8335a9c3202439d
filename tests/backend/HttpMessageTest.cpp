#include "backend/HttpMessage.h"

#include <gtest/gtest.h>

namespace qv::backend::test {
namespace {

using namespace std::string_literals;

struct HeadCase {
    const char* name;
    std::string text;
    HeadParse status;
};

std::string manyHeaders(std::size_t n)
{
    std::string head = "GET / HTTP/1.1\r\n";
    for (std::size_t i = 0; i < n; ++i)
        head += "X-" + std::to_string(i) + ": a\r\n";
    return head + "\r\n";
}

TEST(HttpMessage, RequestHeadsAreReadOrRefused)
{
    const HeadCase cases[] = {
        {"plain", "GET /api/x HTTP/1.1\r\nHost: a\r\n\r\n", HeadParse::Complete},
        {"bare line feeds", "GET /x HTTP/1.1\nHost: a\n\n", HeadParse::Complete},
        {"blank lines before", "\r\n\r\nGET /x HTTP/1.0\r\n\r\n", HeadParse::Complete},
        {"no blank line yet", "GET /x HTTP/1.1\r\nHost: a\r\n", HeadParse::Incomplete},
        {"request line cut", "GET /x HT", HeadParse::Incomplete},
        {"only blank lines", "\r\n\r\n", HeadParse::Incomplete},
        {"other version", "GET /x HTTP/2.0\r\n\r\n", HeadParse::Invalid},
        {"no version", "GET /x\r\n\r\n", HeadParse::Invalid},
        {"two spaces", "GET  /x HTTP/1.1\r\n\r\n", HeadParse::Invalid},
        {"control in target", "GET /a\x01 HTTP/1.1\r\n\r\n", HeadParse::Invalid},
        {"method not a token", "G(T /x HTTP/1.1\r\n\r\n", HeadParse::Invalid},
        {"header without colon", "GET /x HTTP/1.1\r\nHost a\r\n\r\n", HeadParse::Invalid},
        {"blank before colon", "GET /x HTTP/1.1\r\nHost : a\r\n\r\n", HeadParse::Invalid},
        {"folded header", "GET /x HTTP/1.1\r\nX-A: a\r\n b\r\n\r\n", HeadParse::Invalid},
        {"NUL in value", "GET /x HTTP/1.1\r\nX-A: a\0b\r\n\r\n"s, HeadParse::Invalid},
        {"long target", "GET /" + std::string(kMaxRequestLine, 'a') + " HTTP/1.1\r\n\r\n", HeadParse::UriTooLong},
        {"long target still coming", "GET /" + std::string(kMaxRequestLine, 'a'), HeadParse::UriTooLong},
        {"as many headers as allowed", manyHeaders(kMaxHeaders), HeadParse::Complete},
        {"too many headers", manyHeaders(kMaxHeaders + 1), HeadParse::TooLarge},
        {"head too long", "GET / HTTP/1.1\r\nX-A: " + std::string(kMaxHeadBytes, 'a') + "\r\n\r\n",
         HeadParse::TooLarge},
        {"head too long still coming", "GET / HTTP/1.1\r\nX-A: " + std::string(kMaxHeadBytes, 'a'),
         HeadParse::TooLarge},
    };
    for (const auto& c : cases) {
        HttpRequestHead head;
        EXPECT_EQ(parseRequestHead(c.text, head).status, c.status) << c.name;
    }
}

TEST(HttpMessage, HeadPartsAndTheLengthTaken)
{
    const std::string text = "PUT /api/q7/TSM/Produto?a=b HTTP/1.1\r\ncontent-length:  12 \r\n"
                             "Authorization: Basic eDp5\r\n\r\n{\"a\":1}";
    HttpRequestHead head;
    auto parsed = parseRequestHead(text, head);
    ASSERT_EQ(parsed.status, HeadParse::Complete);
    EXPECT_EQ(text.substr(parsed.length), "{\"a\":1}");
    EXPECT_EQ(head.method, "PUT");
    EXPECT_EQ(head.target, "/api/q7/TSM/Produto?a=b");
    ASSERT_NE(head.header("Content-Length"), nullptr);
    EXPECT_EQ(*head.header("Content-Length"), "12");
    EXPECT_EQ(*head.header("AUTHORIZATION"), "Basic eDp5");
    EXPECT_FALSE(head.has("Transfer-Encoding"));
}

TEST(HttpMessage, WhoAsksToClose)
{
    const std::pair<std::string, bool> cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", false},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nConnection: Keep-Alive, Close\r\n\r\n", true},
        {"GET / HTTP/1.0\r\n\r\n", true},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", false},
    };
    for (const auto& [text, close] : cases) {
        HttpRequestHead head;
        ASSERT_EQ(parseRequestHead(text, head).status, HeadParse::Complete) << text;
        EXPECT_EQ(head.wantsClose(), close) << text;
    }
}

TEST(HttpMessage, BodyFramingIsUnambiguous)
{
    using Kind = BodyFraming::Kind;
    const struct {
        std::string headers;
        Kind kind;
        std::size_t length;
    } cases[] = {
        {"", Kind::None, 0},
        {"Content-Length: 0\r\n", Kind::Length, 0},
        {"Content-Length: 42\r\n", Kind::Length, 42},
        {"Content-Length: 42\r\nContent-Length: 42\r\n", Kind::Length, 42},
        {"Content-Length: 42\r\nContent-Length: 43\r\n", Kind::Invalid, 0},
        {"Content-Length: -1\r\n", Kind::Invalid, 0},
        {"Content-Length: 4x\r\n", Kind::Invalid, 0},
        {"Content-Length: 99999999999999999999999\r\n", Kind::Invalid, 0},
        {"Transfer-Encoding: chunked\r\n", Kind::Chunked, 0},
        {"Transfer-Encoding: Chunked\r\n", Kind::Chunked, 0},
        {"Transfer-Encoding: gzip, chunked\r\n", Kind::Invalid, 0},
        {"Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", Kind::Invalid, 0},
    };
    for (const auto& c : cases) {
        HttpRequestHead head;
        ASSERT_EQ(parseRequestHead("PUT / HTTP/1.1\r\n" + c.headers + "\r\n", head).status, HeadParse::Complete);
        auto framing = bodyFraming(head);
        EXPECT_EQ(framing.kind, c.kind) << c.headers;
        EXPECT_EQ(framing.length, c.length) << c.headers;
    }
}

TEST(HttpMessage, ChunkedBodiesDecodeAsTheyArrive)
{
    const std::string encoded = "5;ext=1\r\nhello\r\n7\r\n, world\r\n0\r\nX-Trailer: a\r\n\r\nGET /next";
    const auto end = encoded.find("GET");
    // All at once, and a byte at a time: the same body, the next request left over.
    for (std::size_t piece : {encoded.size(), std::size_t(1)}) {
        ChunkedDecoder decoder(1024);
        std::string body;
        std::size_t at = 0;
        auto state = ChunkedDecoder::State::More;
        while (state == ChunkedDecoder::State::More && at < encoded.size()) {
            std::size_t used = 0;
            state = decoder.feed(std::string_view(encoded).substr(at, piece), body, used);
            at += used;
        }
        EXPECT_EQ(state, ChunkedDecoder::State::Done) << piece;
        EXPECT_EQ(body, "hello, world") << piece;
        EXPECT_EQ(at, end) << piece;
    }

    const std::pair<std::string, ChunkedDecoder::State> faults[] = {
        {"z\r\nhello\r\n", ChunkedDecoder::State::Invalid},
        {"\r\n", ChunkedDecoder::State::Invalid},
        {"5\r\nhelloXX\r\n", ChunkedDecoder::State::Invalid},
        {"ffffffffffffffffffff\r\n", ChunkedDecoder::State::Invalid},
        {"11\r\n", ChunkedDecoder::State::TooLarge},
        {"9\r\n123456789\r\n8\r\n", ChunkedDecoder::State::TooLarge},
        {std::string(5000, '1'), ChunkedDecoder::State::Invalid},
    };
    for (const auto& [text, state] : faults) {
        ChunkedDecoder decoder(16);
        std::string body;
        std::size_t used = 0;
        EXPECT_EQ(decoder.feed(text, body, used), state) << text.substr(0, 40);
    }
}

} // namespace
} // namespace qv::backend::test
