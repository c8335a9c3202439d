#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace qv {

// A handler that one thread may set while another calls it: the caller
// takes a copy under the lock and runs the copy, so a handler replaced
// meanwhile finishes its current call.
template <class Signature>
class SharedHandler {
public:
    SharedHandler() = default;
    SharedHandler(const SharedHandler&) = delete;
    SharedHandler& operator=(const SharedHandler&) = delete;

    SharedHandler& operator=(std::function<Signature> f) {
        std::lock_guard l(mutex_);
        f_ = std::move(f);
        return *this;
    }
    std::function<Signature> get() const {
        std::lock_guard l(mutex_);
        return f_;
    }
    explicit operator bool() const { return static_cast<bool>(get()); }
    // Empty: nothing runs and a default value comes back.
    template <class... Args>
    auto operator()(Args&&... args) const {
        using R = decltype(std::declval<std::function<Signature>>()(std::forward<Args>(args)...));
        if (auto f = get()) return f(std::forward<Args>(args)...);
        return R();
    }

private:
    mutable std::mutex mutex_;
    std::function<Signature> f_;
};

} // namespace qv
