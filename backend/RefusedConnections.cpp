#include "backend/RefusedConnections.h"

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::backend {
namespace {

constexpr auto kPatience = std::chrono::seconds(1);
// A flood from one address must not pile up descriptors here.
constexpr std::size_t kMaxWaiting = 256;

} // namespace

RefusedConnections::~RefusedConnections()
{
    for (const auto& e : entries_)
        ::close(e.fd);
}

void RefusedConnections::add(int fd)
{
    if (entries_.size() >= kMaxWaiting) {
        ::close(entries_.front().fd);
        entries_.erase(entries_.begin());
    }
    ::shutdown(fd, SHUT_WR);
    entries_.push_back({fd, std::chrono::steady_clock::now() + kPatience});
}

void RefusedConnections::watch(std::vector<pollfd>& fds) const
{
    for (const auto& e : entries_)
        fds.push_back({e.fd, POLLIN, 0});
}

void RefusedConnections::settle(const pollfd* fds)
{
    auto now = std::chrono::steady_clock::now();
    std::size_t i = 0;
    std::erase_if(entries_, [&](const Entry& e) {
        const auto& p = fds[i++];
        bool done = e.until <= now;
        if (p.revents) {
            char scrap[4096];
            auto n = ::recv(e.fd, scrap, sizeof scrap, MSG_DONTWAIT);
            done = done || n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
        }
        if (done)
            ::close(e.fd);
        return done;
    });
}

int RefusedConnections::timeoutMs() const
{
    if (entries_.empty())
        return -1;
    auto next = std::min_element(entries_.begin(), entries_.end(),
                                 [](const Entry& a, const Entry& b) { return a.until < b.until; })->until;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(next - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

} // namespace qv::backend
