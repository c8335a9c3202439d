#include "data/common/FuncoesApoio.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace qv {
namespace {

// A one-request-at-a-time HTTP server on loopback that answers with a fixed
// status and body and remembers the last request head.
class LoopbackServer {
public:
    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 8);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    std::string lastRequest() {
        std::lock_guard lock(mutex_);
        return request_;
    }

private:
    void serve() {
        while (!stop_) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            std::string head;
            char buffer[1024];
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                head.append(buffer, static_cast<std::size_t>(n));
            }
            std::string reply;
            {
                std::lock_guard lock(mutex_);
                if (!head.empty()) {
                    request_ = head;
                }
                reply = "HTTP/1.1 " + std::to_string(status_) +
                        " X\r\nContent-Length: " + std::to_string(body_.size()) +
                        "\r\nConnection: close\r\n\r\n" + body_;
            }
            if (!head.empty()) {
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::string request_;
    std::thread thread_;
};

class RedeLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
    }
    test::ScopedUserFolder folder;
    LoopbackServer server;
};

TEST_F(RedeLoopbackTest, PostalCodeLookupOverHttp) {
    TFuncoesApoio::GravarConfiguracao("CONEXAO", "SERVIDORCEP", server.base());
    server.answer(200, "resultado=1&uf=SP&cidade=Sao Paulo");
    EXPECT_EQ(TFuncoesApoio::BuscaCEP("01310-100"),
              (std::vector<std::string>{"resultado=1", "uf=SP", "cidade=Sao Paulo"}));
    const std::string request = server.lastRequest();
    EXPECT_EQ(request.rfind("GET /web_cep.php?cep=01310100&formato=json HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2\r\n"),
              std::string::npos);
    server.answer(500, "erro");
    EXPECT_THROW(TFuncoesApoio::BuscaCEP("01310-100"), std::runtime_error);
}

TEST_F(RedeLoopbackTest, ConnectionProbeTriesTheSecondAddress) {
    TFuncoesApoio::GravarConfiguracao("CONEXAO", "TESTEACESSO1", "http://127.0.0.1:1/");
    TFuncoesApoio::GravarConfiguracao("CONEXAO", "TESTEACESSO2", server.base());
    EXPECT_TRUE(TFuncoesApoio::IsConnected());
    TFuncoesApoio::GravarConfiguracao("CONEXAO", "TESTEACESSO2", "http://127.0.0.1:1/");
    EXPECT_FALSE(TFuncoesApoio::IsConnected());
}

} // namespace
} // namespace qv
