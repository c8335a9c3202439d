#include "backend/ConnectionGuard.h"

namespace qv::backend {

bool ConnectionGuard::admit(const std::string& address)
{
    std::lock_guard lock(mutex_);
    int& open = open_[address];
    if (open >= perAddress_)
        return false;
    ++open;
    return true;
}

void ConnectionGuard::release(const std::string& address)
{
    std::lock_guard lock(mutex_);
    auto it = open_.find(address);
    if (it != open_.end() && --it->second <= 0)
        open_.erase(it);
}

} // namespace qv::backend
