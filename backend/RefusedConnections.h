#pragma once
#include <chrono>
#include <vector>

struct pollfd;

namespace qv::backend {

// Connections turned away when accepted. Our side stops writing at once and
// what the client still sends is read and dropped until it closes too (or a
// second passes): it sees an orderly end, not a reset in the middle of its
// handshake.
class RefusedConnections {
public:
    RefusedConnections() = default;
    ~RefusedConnections();
    RefusedConnections(const RefusedConnections&) = delete;
    RefusedConnections& operator=(const RefusedConnections&) = delete;

    void add(int fd);
    // Appends what to wait for; `settle` takes the same entries after the poll.
    void watch(std::vector<pollfd>& fds) const;
    void settle(const pollfd* fds);
    // Milliseconds until the next one is given up, -1 when none waits.
    int timeoutMs() const;

private:
    struct Entry {
        int fd;
        std::chrono::steady_clock::time_point until;
    };
    std::vector<Entry> entries_;
};

} // namespace qv::backend
