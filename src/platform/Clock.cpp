#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace qv {

DateTime SystemClock::now() const {
    using namespace std::chrono;
    const auto tp = system_clock::now();
    const std::time_t t = system_clock::to_time_t(tp);
    std::tm local{};
    localtime_r(&t, &local);
    DateParts p;
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    p.hour = local.tm_hour;
    p.minute = local.tm_min;
    p.second = local.tm_sec >= 60 ? 59 : local.tm_sec;
    p.millisecond = static_cast<int>(duration_cast<milliseconds>(tp.time_since_epoch()).count() % 1000);
    return DateTime::fromParts(p).value_or(DateTime());
}

namespace {

std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<Clock>& clockSlot() {
    static std::shared_ptr<Clock> slot = std::make_shared<SystemClock>();
    return slot;
}

} // namespace

Clock& currentClock() {
    std::lock_guard lock(clockMutex());
    return *clockSlot();
}

void setCurrentClock(std::shared_ptr<Clock> c) {
    std::lock_guard lock(clockMutex());
    clockSlot() = c ? std::move(c) : std::make_shared<SystemClock>();
}

} // namespace qv
