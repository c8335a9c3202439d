#pragma once
#include <chrono>
#include <cstddef>
#include <string_view>

struct ssl_st;
struct ssl_ctx_st;

namespace qv::backend {

// One accepted TLS connection on a non-blocking socket. Every wait has a
// deadline; a wait marked stoppable also ends when `stopFd` becomes readable.
class TlsStream {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    enum class Io { Ok, Closed, TimedOut, Stopped, Failed };

    // Owns `fd` from here on.
    TlsStream(ssl_ctx_st& ctx, int fd, int stopFd);
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    Io handshake(Deadline deadline);
    // Reads what has arrived, at most `capacity` bytes, waiting for some.
    Io read(char* into, std::size_t capacity, std::size_t& got, Deadline deadline, bool stoppable);
    // Each wait for room in the socket may last `patience`.
    Io write(std::string_view data, std::chrono::milliseconds patience);
    // Ends the connection with the TLS close alert, without waiting for the
    // peer's. `unread` when the client may still be sending: what it sends is
    // read and dropped for a moment, so that the answer is not lost to a reset.
    void close(bool unread = false);

private:
    // Whether bytes are already here, so that a read needs no wait.
    bool hasBuffered() const;
    Io wait(short events, Deadline deadline, bool stoppable) const;
    Io retry(int result, Deadline deadline, bool stoppable);

    ssl_st* ssl_ = nullptr;
    int fd_;
    int stopFd_;
    bool closed_ = false;
};

} // namespace qv::backend
