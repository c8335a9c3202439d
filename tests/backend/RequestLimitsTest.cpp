#include "platform/Base64.h"
#include "tests/backend/BackendFixture.h"
#include "tests/backend/RawTls.h"

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace qv::backend::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string fallbackAuthorization(const ServerSettings& s)
{
    return "Authorization: Basic " + base64::encode(s.fallbackUser + ":" + s.fallbackToken) + "\r\n";
}

// A head that announces a body of `length` bytes, sent before the login.
std::string bodyHead(const ServerSettings& s, std::size_t length)
{
    return "POST " + s.basePath + "ResetarSenha/ana@loja.com.br HTTP/1.1\r\nHost: localhost\r\n" +
           fallbackAuthorization(s) + "Content-Type: application/json\r\nContent-Length: " + std::to_string(length) +
           "\r\n\r\n";
}

// The server drops bodies that come too slowly; short waits keep the test short.
class SlowBodyTest : public BackendFixture {
protected:
    void adjust(ServerSettings& s) override
    {
        s.readWaitMs = 1500;
        s.minBodyBytesPerSecond = 2000;
        s.requestTimeoutMs = 2500;
    }
};

// 64 connections from three addresses drip a body a byte at a time; the
// two workers stay free for everybody else, and the drips are dropped.
TEST_F(SlowBodyTest, DrippingBodiesTakeNoWorkerAndAreDropped)
{
    auto ana = login("ana@loja.com.br");
    const auto& s = service->settings();
    // The same requests without drips: on a loaded machine the bound follows
    // the machine's pace, while a worker held by a drip costs a whole wait.
    milliseconds quiet{0};
    for (int i = 0; i < 5; ++i) {
        auto asked = Clock::now();
        ASSERT_EQ(get(ana, "Configuracao/&databasecliente=1&").status, 200);
        quiet = std::max(quiet, std::chrono::duration_cast<milliseconds>(Clock::now() - asked));
    }
    const milliseconds bound = std::max(milliseconds(100), 4 * quiet);
    ASSERT_LT(bound, milliseconds(s.readWaitMs / 2)) << "the machine is too slow for this test to tell";
    std::vector<std::unique_ptr<RawTlsClient>> drips;
    for (int i = 0; i < 64; ++i) {
        auto from = "127.0.0." + std::to_string(2 + i % 3);
        drips.push_back(std::make_unique<RawTlsClient>(server->port(ServiceKind::Adm), from));
        ASSERT_TRUE(drips.back()->connected()) << i;
        drips.back()->send(bodyHead(s, 60000) + "{");
    }
    std::atomic<bool> dripping{true};
    std::thread dripper([&] {
        while (dripping) {
            for (auto& d : drips)
                d->send(" ");
            std::this_thread::sleep_for(milliseconds(200));
        }
    });
    auto started = Clock::now();
    milliseconds slowest{0};
    for (int i = 0; i < 5; ++i) {
        auto asked = Clock::now();
        auto reply = get(ana, "Configuracao/&databasecliente=1&");
        EXPECT_EQ(reply.status, 200) << reply.body;
        slowest = std::max(slowest, std::chrono::duration_cast<milliseconds>(Clock::now() - asked));
    }
    EXPECT_LT(slowest, bound) << "without drips: " << quiet.count() << " ms";
    EXPECT_LT(Clock::now() - started, milliseconds(s.readWaitMs)) << "the drips ran all along";
    // At five bytes a second none keeps the pace: dropped after the first wait.
    std::this_thread::sleep_for(milliseconds(s.readWaitMs + 500) - (Clock::now() - started));
    dripping = false;
    dripper.join();
    int dropped = 0;
    for (auto& d : drips)
        dropped += d->closedByServer() ? 1 : 0;
    EXPECT_EQ(dropped, 64);
}

// A body that keeps the pace but would take longer than a whole request may.
TEST_F(SlowBodyTest, ARequestEndsAtItsDeadlineHoweverItsBodyKeepsComing)
{
    const auto& s = service->settings();
    RawTlsClient client(server->port(ServiceKind::Adm));
    ASSERT_TRUE(client.connected());
    auto started = Clock::now();
    client.send(bodyHead(s, 60000) + "{");
    bool open = true;
    while (open && Clock::now() - started < milliseconds(s.requestTimeoutMs + 1500)) {
        std::this_thread::sleep_for(milliseconds(100));
        open = client.send(std::string(s.minBodyBytesPerSecond / 5, ' ')); // twice the pace
    }
    EXPECT_TRUE(client.closedByServer());
    auto lasted = Clock::now() - started;
    EXPECT_GT(lasted, milliseconds(s.requestTimeoutMs - 200));
    EXPECT_LT(lasted, milliseconds(s.requestTimeoutMs + 1500));
}

using RequestLimitsTest = BackendFixture;

// A second Transfer-Encoding line is part of the same list: "chunked" then
// "gzip" is not a chunked body, and the request hidden behind it is never read.
TEST_F(RequestLimitsTest, ADoubledTransferEncodingIsRefused)
{
    const auto& s = service->settings();
    const std::string hidden = "GET " + s.basePath + "getDateServer HTTP/1.1\r\nHost: localhost\r\n" +
                               fallbackAuthorization(s) + "\r\n";
    const std::pair<std::string, std::string> cases[] = {
        {"Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", "HTTP/1.1 501 Not Implemented\r\n"},
        {"Transfer-Encoding: chunked, chunked\r\n", "HTTP/1.1 400 Bad Request\r\n"},
    };
    for (const auto& [codings, status] : cases) {
        RawTlsClient client(server->port(ServiceKind::Adm));
        ASSERT_TRUE(client.connected());
        client.send("POST " + s.basePath + "ResetarSenha/ana@loja.com.br HTTP/1.1\r\nHost: localhost\r\n" +
                    fallbackAuthorization(s) + codings + "\r\n0\r\n\r\n" + hidden);
        auto reply = client.receive();
        EXPECT_EQ(reply.substr(0, status.size()), status) << codings << reply;
        EXPECT_EQ(reply.find("HTTP/1.1 200"), std::string::npos) << codings << reply;
        EXPECT_NE(reply.find("Connection: close\r\n"), std::string::npos) << codings << reply;
        EXPECT_TRUE(client.closedByServer()) << codings;
    }
}

// The owner logs in from their station whatever a stranger tries from
// another; the stranger's own address is slowed down for every login.
TEST_F(RequestLimitsTest, FailuresFromOneAddressDoNotLockTheOwnerOutOfAnother)
{
    const auto& s = service->settings();
    auto token = [&](const std::string& user, const std::string& password) {
        return "GET " + s.basePath + "Token/usuario=" + user + "&tokenequipamento=&databasecliente=0& HTTP/1.1\r\n" +
               "Host: localhost\r\nConnection: close\r\nAuthorization: Basic " + base64::encode(user + ":" + password) +
               "\r\n\r\n";
    };
    auto status = [&](const std::string& from, const std::string& user, const std::string& password) {
        RawTlsClient client(server->port(ServiceKind::Adm), from);
        if (!client.connected())
            return std::string("no handshake");
        client.send(token(user, password));
        return client.receiveReply(2000).substr(0, 12);
    };
    // The owner's login guessed until it locks there, then invented logins
    // until the address locks.
    for (int i = 0; i < s.addressFreeFailures + 1; ++i) {
        auto user = i <= s.loginFreeFailures ? std::string("ana@loja.com.br") : "ninguem" + std::to_string(i) + "@loja.com.br";
        auto reply = status("127.0.0.9", user, "chute" + std::to_string(i));
        EXPECT_EQ(reply, "HTTP/1.1 401") << i;
    }
    EXPECT_EQ(status("127.0.0.9", "ana@loja.com.br", "segredo1"), "HTTP/1.1 429");
    EXPECT_EQ(status("127.0.0.9", "bia@outra.com.br", "segredo1"), "HTTP/1.1 429") << "the address is slowed down";
    EXPECT_EQ(status("127.0.0.1", "ana@loja.com.br", "segredo1"), "HTTP/1.1 200") << "the owner's station";
    // A typo at the owner's station costs nothing more than itself.
    EXPECT_EQ(status("127.0.0.10", "ana@loja.com.br", "segredo2"), "HTTP/1.1 401");
    EXPECT_EQ(status("127.0.0.10", "ana@loja.com.br", "segredo1"), "HTTP/1.1 200");
}

TEST(LoginThrottle, LocksFallOnTheLoginAtAnAddressAndOnTheAddress)
{
    LoginThrottle t({2, 4, 1000, 8000});
    DateTime now = DateTime::fromMilliseconds(1'000'000);
    auto fail = [&](const std::string& login, const std::string& address) {
        EXPECT_FALSE(t.admit(login, address, now)) << login << " " << address;
        t.failed(login, address, now);
    };
    fail("ana", "10.0.0.1");
    fail("ANA", "10.0.0.1");
    fail("ana", "10.0.0.1"); // the third: locked
    EXPECT_TRUE(t.admit("ana", "10.0.0.1", now));
    EXPECT_FALSE(t.admit("ana", "10.0.0.2", now)) << "another address";
    t.succeeded("ana", "10.0.0.2");
    EXPECT_FALSE(t.admit("bia", "10.0.0.1", now)) << "the address has failures left";
    t.failed("bia", "10.0.0.1", now);
    fail("bia", "10.0.0.1"); // the fifth failure of the address: locked
    EXPECT_TRUE(t.admit("carla", "10.0.0.1", now));
    // IPv6 counts by network: the next address of the same /64 is the same place.
    for (const char* address : {"2001:db8::1", "2001:db8::2", "2001:db8::3", "2001:db8::4", "2001:db8::5"}) {
        ASSERT_FALSE(t.admit("x" + std::string(address), address, now)) << address;
        t.failed("x" + std::string(address), address, now);
    }
    EXPECT_TRUE(t.admit("bia", "2001:db8::99", now));
    EXPECT_FALSE(t.admit("bia", "2001:db8:0:1::1", now)) << "another network";
    t.succeeded("bia", "2001:db8:0:1::1");
    EXPECT_TRUE(t.admit("ana", "::ffff:10.0.0.1", now)) << "an IPv4 address written as IPv6";
}

class MemoryTest : public BackendFixture {
protected:
    void adjust(ServerSettings& s) override { s.threads = 16; }
};

std::size_t statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stoul(line.substr(std::strlen(field)));
    return 0;
}

// 16 clients send 15 MB each at once: the bodies wait in spool files and
// come into memory a few at a time; the memory goes back afterwards.
TEST_F(MemoryTest, SixteenLargeBodiesAtOnceStayInBoundsAndTheMemoryGoesBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators keep freed memory";
#endif
    auto ana = login("ana@loja.com.br");
    constexpr std::size_t kBody = 15 * 1024 * 1024;
    const std::string prefix = "{\"referencia\":0,\"baseDadosCliente\":" + ana.db() + ",\"descricao\":\"grande\",\"observacao\":\"";
    const std::string suffix = "\"}";
    const std::string head = "PUT " + service->settings().basePath + "Produto HTTP/1.1\r\nHost: localhost\r\n" +
                             "Authorization: Basic " + base64::encode(ana.login + ":" + ana.token) +
                             "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                             std::to_string(kBody) + "\r\n\r\n";
    const std::string filler(64 * 1024, 'o');
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak is counted from here
    auto before = statusKb("VmRSS:");
    std::vector<std::string> replies(16);
    std::vector<std::thread> clients;
    for (std::size_t c = 0; c < replies.size(); ++c)
        clients.emplace_back([&, c] {
            RawTlsClient client(server->port(ServiceKind::Adm));
            if (!client.connected())
                return;
            client.send(head + prefix);
            std::size_t sent = prefix.size();
            while (sent + suffix.size() < kBody) {
                auto n = std::min(filler.size(), kBody - suffix.size() - sent);
                if (!client.send(std::string_view(filler).substr(0, n)))
                    return;
                sent += n;
            }
            client.send(suffix);
            replies[c] = client.receive(20000);
        });
    for (auto& t : clients)
        t.join();
    auto peak = statusKb("VmHWM:");
    for (const auto& reply : replies)
        EXPECT_EQ(reply.substr(0, 15), "HTTP/1.1 200 OK") << reply.substr(0, 300);
    EXPECT_LT(peak, 300u * 1024) << "peak " << peak / 1024 << " MB, " << before / 1024 << " MB before";
    std::this_thread::sleep_for(milliseconds(100));
    auto after = statusKb("VmRSS:");
    EXPECT_LT(after, before + 64 * 1024) << after / 1024 << " MB after, " << before / 1024 << " MB before";
}

// An idle kept connection holds no worker; TLS below 1.2 is refused and the
// suites are the ones configured.
TEST_F(RequestLimitsTest, IdleKeptConnectionsHoldNoWorkerAndOldTlsIsRefused)
{
    const auto& s = service->settings();
    const std::string date = "GET " + s.basePath + "getDateServer HTTP/1.1\r\nHost: localhost\r\n" +
                             fallbackAuthorization(s) + "\r\n";
    std::vector<std::unique_ptr<RawTlsClient>> kept;
    for (int i = 0; i < 8; ++i) {
        kept.push_back(std::make_unique<RawTlsClient>(server->port(ServiceKind::Adm)));
        kept.back()->send(date);
        EXPECT_EQ(kept.back()->receiveReply().substr(0, 15), "HTTP/1.1 200 OK");
    }
    EXPECT_EQ(server->busyWorkers(), 0u);
    EXPECT_EQ(fallbackGet("getDateServer").status, 200);
    for (auto& c : kept) { // still open, and answering
        c->send(date);
        EXPECT_EQ(c->receiveReply().substr(0, 15), "HTTP/1.1 200 OK");
    }

    RawTlsClient old(server->port(ServiceKind::Adm), {}, TLS1_1_VERSION);
    EXPECT_FALSE(old.connected());
    RawTlsClient tls12(server->port(ServiceKind::Adm), {}, TLS1_2_VERSION);
    ASSERT_TRUE(tls12.connected());
    EXPECT_STREQ(SSL_get_version(tls12.ssl()), "TLSv1.2");
    RawTlsClient tls13(server->port(ServiceKind::Adm));
    ASSERT_TRUE(tls13.connected());
    EXPECT_STREQ(SSL_CIPHER_get_name(SSL_get_current_cipher(tls13.ssl())), "TLS_AES_128_GCM_SHA256");
}

} // namespace
} // namespace qv::backend::test
