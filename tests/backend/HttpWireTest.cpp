#include "platform/Base64.h"
#include "tests/backend/BackendFixture.h"
#include "tests/backend/RawTls.h"

#include <chrono>
#include <thread>

namespace qv::backend::test {
namespace {

// The bytes a client may send, as the service's HTTP layer reads them.
class HttpWireTest : public BackendFixture {
protected:
    int port() const { return server->port(ServiceKind::Adm); }
    std::string path(const std::string& resource) const { return service->settings().basePath + resource; }
    std::string fallbackAuthorization() const
    {
        const auto& s = service->settings();
        return "Authorization: Basic " + base64::encode(s.fallbackUser + ":" + s.fallbackToken) + "\r\n";
    }
    static std::string authorization(const LoginSession& s)
    {
        return "Authorization: Basic " + base64::encode(s.login + ":" + s.token) + "\r\n";
    }
    std::string dateRequest(const std::string& extra = {}) const
    {
        return "GET " + path("getDateServer") + " HTTP/1.1\r\nHost: localhost\r\n" + fallbackAuthorization() + extra +
               "\r\n";
    }
};

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(HttpWireTest, RequestsSentTogetherAreAnsweredInTurn)
{
    RawTlsClient client(port());
    ASSERT_TRUE(client.connected());
    client.send(dateRequest() + dateRequest("Connection: close\r\n") + dateRequest());
    auto replies = client.receive();
    EXPECT_EQ(count(replies, "HTTP/1.1 200 OK\r\n"), 2u) << replies;
    EXPECT_EQ(count(replies, "Connection: close\r\n"), 1u) << replies;
    EXPECT_TRUE(client.closedByServer());
}

TEST_F(HttpWireTest, BodiesAreReadHoweverTheyArrive)
{
    auto ana = login("ana@loja.com.br");
    auto body = product(ana, "partido").dump();
    const std::string head = "PUT " + path("Produto") + " HTTP/1.1\r\nHost: localhost\r\n" + authorization(ana) +
                             "Content-Type: application/json\r\nConnection: close\r\n";
    struct Case {
        const char* name;
        std::string head;
        std::vector<std::string> pieces;
    };
    const std::string sized = head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    const std::string half = body.substr(0, body.size() / 2);
    const std::string rest = body.substr(body.size() / 2);
    auto hex = [](std::size_t n) {
        char text[32];
        std::snprintf(text, sizeof text, "%zx", n);
        return std::string(text);
    };
    const Case cases[] = {
        {"head and body in one record", sized + body, {}},
        // The body read ahead with the head must not wait for more bytes.
        {"body in a record of its own", sized, {body}},
        {"body in two records", sized, {half, rest}},
        {"chunked", head + "Transfer-Encoding: chunked\r\n\r\n",
         {hex(half.size()) + "\r\n" + half + "\r\n", hex(rest.size()) + ";x=1\r\n" + rest + "\r\n0\r\n\r\n"}},
    };
    for (const auto& c : cases) {
        RawTlsClient client(port());
        ASSERT_TRUE(client.connected()) << c.name;
        client.send(c.head);
        for (const auto& piece : c.pieces) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            client.send(piece);
        }
        auto reply = client.receive();
        EXPECT_EQ(reply.substr(0, 15), "HTTP/1.1 200 OK") << c.name << "\n" << reply;
        EXPECT_EQ(reply.find("error"), std::string::npos) << c.name << "\n" << reply;
    }
    auto stored = get(ana, "Produto/excluido=false&descricao=partido&databasecliente=" + ana.db() + "&");
    ASSERT_EQ(stored.status, 200) << stored.body;
    EXPECT_EQ(stored.json().size(), std::size(cases)) << stored.body;
}

TEST_F(HttpWireTest, AClientThatWaitsForContinueGetsIt)
{
    auto ana = login("ana@loja.com.br");
    auto body = product(ana, "esperado").dump();
    RawTlsClient client(port());
    ASSERT_TRUE(client.connected());
    client.send("PUT " + path("Produto") + " HTTP/1.1\r\nHost: localhost\r\n" + authorization(ana) +
                "Content-Type: application/json\r\nConnection: close\r\nExpect: 100-continue\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n");
    EXPECT_EQ(client.receive(300), "HTTP/1.1 100 Continue\r\n\r\n");
    client.send(body);
    EXPECT_EQ(client.receive(2000).substr(0, 15), "HTTP/1.1 200 OK");
}

TEST_F(HttpWireTest, HeadAnswersWithTheHeadOfItsGet)
{
    auto got = sendHead(port(), dateRequest("Connection: close\r\n"));
    auto head = sendHead(port(), "HEAD" + dateRequest("Connection: close\r\n").substr(3));
    auto length = got.substr(got.find("Content-Length:"));
    length = length.substr(0, length.find("\r\n"));
    EXPECT_EQ(head.substr(0, 15), "HTTP/1.1 200 OK") << head;
    EXPECT_NE(head.find(length), std::string::npos) << head;
    EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n") << "no body after the head: " << head;
}

TEST_F(HttpWireTest, MalformedHeadsAreRefusedAndTheConnectionEnds)
{
    const std::pair<std::string, std::string> cases[] = {
        {"GET /x HTTP/1.1\r\nHost localhost\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"GET /x HTTP/3\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"PUT /x HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabc", "HTTP/1.1 400 Bad Request\r\n"},
        {"GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", "HTTP/1.1 414 URI Too Long\r\n"},
        {"GET /x HTTP/1.1\r\nX-A: " + std::string(70000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
    };
    for (const auto& [request, status] : cases) {
        RawTlsClient client(port());
        ASSERT_TRUE(client.connected());
        client.send(request);
        auto reply = client.receive();
        EXPECT_EQ(reply.substr(0, status.size()), status) << request.substr(0, 60);
        EXPECT_TRUE(client.closedByServer()) << request.substr(0, 60);
    }
    EXPECT_EQ(fallbackGet("getDateServer").status, 200);
}

} // namespace
} // namespace qv::backend::test
