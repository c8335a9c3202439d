#pragma once
#include <mutex>
#include <string>
#include <unordered_map>

namespace qv::backend {

// One address holds at most a few connections at once, so that a client
// opening many cannot take every worker of a service.
class ConnectionGuard {
public:
    explicit ConnectionGuard(int perAddress) : perAddress_(perAddress) {}
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // Counts a new connection of `address`; false, and nothing counted, when
    // the address already holds its share.
    bool admit(const std::string& address);
    void release(const std::string& address);

private:
    int perAddress_;
    std::mutex mutex_;
    std::unordered_map<std::string, int> open_;
};

} // namespace qv::backend
