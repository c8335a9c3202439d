#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace qv {

DateTime localTimeFromUnixSeconds(std::int64_t seconds, int millisecond) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) {
        return {};
    }
    DateParts p;
    p.year = local.tm_year + 1900;
    p.month = local.tm_mon + 1;
    p.day = local.tm_mday;
    p.hour = local.tm_hour;
    p.minute = local.tm_min;
    p.second = local.tm_sec >= 60 ? 59 : local.tm_sec;
    p.millisecond = millisecond;
    return DateTime::fromParts(p).value_or(DateTime());
}

DateTime SystemClock::now() const {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::int64_t floorSeconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    return localTimeFromUnixSeconds(floorSeconds, static_cast<int>(ms - floorSeconds * 1000));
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
