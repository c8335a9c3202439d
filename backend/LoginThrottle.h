#pragma once
#include "platform/DateTime.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace qv::backend {

// Failed password checks counted per login and address together, and per
// address. Past the free failures, each further failure locks its key for
// twice the time of the one before (up to a ceiling); a locked key is refused
// without a check. No key is a login alone: guesses from one place never lock
// the owner out of another. IPv6 addresses count by their /64 network, which
// one client can fill.
class LoginThrottle {
public:
    struct Limits {
        int freeFailuresPerLogin = 5; // for a login from one address
        int freeFailuresPerAddress = 20;
        std::int64_t firstLockMs = 1000;
        std::int64_t longestLockMs = 15 * 60'000;
    };
    explicit LoginThrottle(Limits limits) : limits_(limits) {}

    // Before a password check: the end of the lock that refuses it, or
    // nullopt when it may run (it is then counted as running until failed()
    // or succeeded() is called).
    std::optional<DateTime> admit(const std::string& login, const std::string& address, DateTime now);
    // Counts a failure; answers the end of a lock it starts.
    std::optional<DateTime> failed(const std::string& login, const std::string& address, DateTime now);
    void succeeded(const std::string& login, const std::string& address);
    // A check that ended without an answer (an error).
    void abandoned(const std::string& login, const std::string& address);

private:
    struct Entry {
        int failures = 0;
        std::int64_t lastFailureMs = 0;
        std::int64_t lockedUntilMs = 0;
        int inFlight = 0; // checks running now
    };
    void forgetOld(Entry& e, DateTime now) const;
    std::optional<DateTime> refusal(Entry& e, int freeFailures, DateTime now) const;
    std::optional<DateTime> count(Entry& e, int freeFailures, DateTime now);

    static std::string addressKey(const std::string& address);
    static std::string loginKey(const std::string& login, const std::string& address);

    Limits limits_;
    std::mutex mutex_;
    std::map<std::string, Entry> logins_; // by login and address
    std::map<std::string, Entry> addresses_;
};

} // namespace qv::backend
