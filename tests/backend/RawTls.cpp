#include "tests/backend/RawTls.h"

#include <openssl/ssl.h>

#include <csignal>
#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::backend::test {

RawSocket::RawSocket(int port, const std::string& from)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (!from.empty()) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (::inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            return;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

RawSocket::~RawSocket() { ::close(fd_); }

RawTlsClient::RawTlsClient(int port, const std::string& from, int maxVersion)
    : socket_(port, from), ctx_(SSL_CTX_new(TLS_client_method()), SSL_CTX_free), ssl_(nullptr, SSL_free)
{
    std::signal(SIGPIPE, SIG_IGN); // a write after the server closed fails instead of ending the tests
    if (maxVersion) {
        SSL_CTX_set_min_proto_version(ctx_.get(), 0);
        SSL_CTX_set_max_proto_version(ctx_.get(), maxVersion);
        SSL_CTX_set_security_level(ctx_.get(), 0); // lets the client offer the old versions at all
    }
    ssl_.reset(SSL_new(ctx_.get()));
    SSL_set_fd(ssl_.get(), socket_.fd());
    connected_ = socket_.connected() && SSL_connect(ssl_.get()) == 1;
}

RawTlsClient::~RawTlsClient() = default;

bool RawTlsClient::send(std::string_view bytes)
{
    return SSL_write(ssl_.get(), bytes.data(), static_cast<int>(bytes.size())) > 0;
}

std::string RawTlsClient::receive(int quietMs)
{
    std::string reply;
    char buf[16384];
    while (!closed_) {
        if (SSL_pending(ssl_.get()) == 0) {
            pollfd p{socket_.fd(), POLLIN, 0};
            if (::poll(&p, 1, quietMs) <= 0)
                break;
        }
        int n = SSL_read(ssl_.get(), buf, sizeof buf);
        if (n <= 0) {
            closed_ = true;
            break;
        }
        reply.append(buf, static_cast<std::size_t>(n));
    }
    return reply;
}

std::string RawTlsClient::receiveReply(int quietMs)
{
    std::string reply;
    char buf[16384];
    while (!closed_) {
        auto end = reply.find("\r\n\r\n");
        if (end != std::string::npos) {
            auto at = reply.find("Content-Length: ");
            std::size_t length = at < end ? std::strtoul(reply.c_str() + at + 16, nullptr, 10) : 0;
            if (reply.size() >= end + 4 + length)
                break;
        }
        if (SSL_pending(ssl_.get()) == 0) {
            pollfd p{socket_.fd(), POLLIN, 0};
            if (::poll(&p, 1, quietMs) <= 0)
                break;
        }
        int n = SSL_read(ssl_.get(), buf, sizeof buf);
        if (n <= 0) {
            closed_ = true;
            break;
        }
        reply.append(buf, static_cast<std::size_t>(n));
    }
    return reply;
}

bool RawTlsClient::closedByServer()
{
    receive(2000);
    return closed_;
}

std::string sendHead(int port, const std::string& head)
{
    RawTlsClient client(port);
    if (!client.connected())
        return "no handshake";
    client.send(head);
    return client.receive();
}

} // namespace qv::backend::test
