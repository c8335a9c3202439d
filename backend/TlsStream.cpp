#include "backend/TlsStream.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::backend {

TlsStream::TlsStream(ssl_ctx_st& ctx, int fd, int stopFd) : ssl_(SSL_new(&ctx)), fd_(fd), stopFd_(stopFd)
{
    if (ssl_)
        SSL_set_fd(ssl_, fd_);
}

TlsStream::~TlsStream()
{
    if (ssl_)
        SSL_free(ssl_);
    ::close(fd_);
}

TlsStream::Io TlsStream::wait(short events, Deadline deadline, bool stoppable) const
{
    pollfd fds[2] = {{fd_, events, 0}, {stopFd_, POLLIN, 0}};
    while (true) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Io::TimedOut;
        int n = ::poll(fds, stoppable ? 2 : 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Io::Failed;
        if (stoppable && (fds[1].revents & POLLIN))
            return Io::Stopped;
        if (fds[0].revents)
            return Io::Ok; // errors and hang-ups show in the next call
    }
}

TlsStream::Io TlsStream::retry(int result, Deadline deadline, bool stoppable)
{
    switch (SSL_get_error(ssl_, result)) {
    case SSL_ERROR_WANT_READ:
        return wait(POLLIN, deadline, stoppable);
    case SSL_ERROR_WANT_WRITE:
        return wait(POLLOUT, deadline, stoppable);
    case SSL_ERROR_ZERO_RETURN:
        return Io::Closed;
    default:
        // A reset or a bad record: nothing more can be said on this connection.
        ERR_clear_error();
        closed_ = true;
        return Io::Failed;
    }
}

TlsStream::Io TlsStream::handshake(Deadline deadline)
{
    if (!ssl_)
        return Io::Failed;
    while (true) {
        int r = SSL_accept(ssl_);
        if (r == 1)
            return Io::Ok;
        if (auto io = retry(r, deadline, true); io != Io::Ok)
            return io;
    }
}

bool TlsStream::hasBuffered() const { return SSL_has_pending(ssl_) == 1; }

TlsStream::Io TlsStream::read(char* into, std::size_t capacity, std::size_t& got, Deadline deadline, bool stoppable)
{
    got = 0;
    // Nothing buffered: wait first, so that an idle socket costs one poll, not a read that fails and then a poll.
    if (!hasBuffered())
        if (auto io = wait(POLLIN, deadline, stoppable); io != Io::Ok)
            return io;
    while (true) {
        if (SSL_read_ex(ssl_, into, capacity, &got) == 1)
            return Io::Ok;
        if (auto io = retry(0, deadline, stoppable); io != Io::Ok)
            return io;
    }
}

TlsStream::Io TlsStream::write(std::string_view data, std::chrono::milliseconds patience)
{
    while (!data.empty()) {
        std::size_t written = 0;
        if (SSL_write_ex(ssl_, data.data(), data.size(), &written) == 1) {
            data.remove_prefix(written);
            continue;
        }
        if (auto io = retry(0, std::chrono::steady_clock::now() + patience, false); io != Io::Ok)
            return io;
    }
    return Io::Ok;
}

void TlsStream::close(bool unread)
{
    if (closed_ || !ssl_)
        return;
    closed_ = true;
    SSL_shutdown(ssl_); // one try: a non-blocking socket does not wait for the peer
    ERR_clear_error();
    if (!unread)
        return;
    ::shutdown(fd_, SHUT_WR);
    constexpr std::size_t kMostDropped = 1024 * 1024;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    char scrap[16384];
    for (std::size_t dropped = 0; dropped < kMostDropped && wait(POLLIN, until, true) == Io::Ok;) {
        auto n = ::recv(fd_, scrap, sizeof scrap, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return;
        dropped += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
}

} // namespace qv::backend
