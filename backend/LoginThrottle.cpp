#include "backend/LoginThrottle.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstring>

#include <arpa/inet.h>

namespace qv::backend {

std::string LoginThrottle::addressKey(const std::string& address)
{
    in6_addr a{};
    if (address.find(':') == std::string::npos || ::inet_pton(AF_INET6, address.c_str(), &a) != 1)
        return address;
    if (IN6_IS_ADDR_V4MAPPED(&a)) {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, a.s6_addr + 12, text, sizeof text);
        return text;
    }
    std::memset(a.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &a, text, sizeof text);
    return std::string(text) + "/64";
}

std::string LoginThrottle::loginKey(const std::string& login, const std::string& address)
{
    return text::asciiLower(login) + '\n' + addressKey(address);
}

void LoginThrottle::forgetOld(Entry& e, DateTime now) const
{
    // Failures long past are forgotten, so a day of typos does not add up.
    if (now.milliseconds() - e.lastFailureMs > limits_.longestLockMs)
        e.failures = 0;
}

std::optional<DateTime> LoginThrottle::refusal(Entry& e, int freeFailures, DateTime now) const
{
    forgetOld(e, now);
    if (e.lockedUntilMs > now.milliseconds())
        return DateTime::fromMilliseconds(e.lockedUntilMs);
    // Checks already running count as failures to come: parallel guesses get
    // no more tries than sequential ones.
    if (e.inFlight > 0 && e.failures + e.inFlight >= freeFailures)
        return DateTime::fromMilliseconds(now.milliseconds() + limits_.firstLockMs);
    return std::nullopt;
}

std::optional<DateTime> LoginThrottle::admit(const std::string& login, const std::string& address, DateTime now)
{
    std::lock_guard lock(mutex_);
    // Bounded memory under a spray of invented logins.
    for (auto* map : {&logins_, &addresses_})
        if (map->size() > 100'000)
            map->clear();
    Entry& l = logins_[loginKey(login, address)];
    Entry& a = addresses_[addressKey(address)];
    auto byLogin = refusal(l, limits_.freeFailuresPerLogin, now);
    auto byAddress = refusal(a, limits_.freeFailuresPerAddress, now);
    if (byLogin || byAddress)
        return DateTime::fromMilliseconds(
            std::max(byLogin ? byLogin->milliseconds() : 0, byAddress ? byAddress->milliseconds() : 0));
    ++l.inFlight;
    ++a.inFlight;
    return std::nullopt;
}

std::optional<DateTime> LoginThrottle::count(Entry& e, int freeFailures, DateTime now)
{
    e.inFlight = std::max(0, e.inFlight - 1);
    forgetOld(e, now);
    e.lastFailureMs = now.milliseconds();
    ++e.failures;
    int over = e.failures - freeFailures;
    if (over <= 0)
        return std::nullopt;
    std::int64_t ms = limits_.firstLockMs;
    for (int i = 1; i < over && ms < limits_.longestLockMs; ++i)
        ms *= 2;
    e.lockedUntilMs = now.milliseconds() + std::min(ms, limits_.longestLockMs);
    return DateTime::fromMilliseconds(e.lockedUntilMs);
}

std::optional<DateTime> LoginThrottle::failed(const std::string& login, const std::string& address, DateTime now)
{
    std::lock_guard lock(mutex_);
    auto a = count(logins_[loginKey(login, address)], limits_.freeFailuresPerLogin, now);
    auto b = count(addresses_[addressKey(address)], limits_.freeFailuresPerAddress, now);
    if (a && b)
        return a->milliseconds() >= b->milliseconds() ? a : b;
    return a ? a : b;
}

// The address keeps its failures: one known password must not reset the
// guessing of other logins from the same place.
void LoginThrottle::succeeded(const std::string& login, const std::string& address)
{
    abandoned(login, address);
    std::lock_guard lock(mutex_);
    logins_.erase(loginKey(login, address));
}

void LoginThrottle::abandoned(const std::string& login, const std::string& address)
{
    std::lock_guard lock(mutex_);
    for (Entry* e : {&logins_[loginKey(login, address)], &addresses_[addressKey(address)]})
        e->inFlight = std::max(0, e->inFlight - 1);
}

} // namespace qv::backend
