#include "tests/backend/RawTls.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::backend::test {

RawSocket::RawSocket(int port)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

RawSocket::~RawSocket() { ::close(fd_); }

RawTlsClient::RawTlsClient(int port)
    : socket_(port), ctx_(SSL_CTX_new(TLS_client_method()), SSL_CTX_free), ssl_(SSL_new(ctx_.get()), SSL_free)
{
    SSL_set_fd(ssl_.get(), socket_.fd());
    connected_ = socket_.connected() && SSL_connect(ssl_.get()) == 1;
}

RawTlsClient::~RawTlsClient() = default;

void RawTlsClient::send(std::string_view bytes)
{
    SSL_write(ssl_.get(), bytes.data(), static_cast<int>(bytes.size()));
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
