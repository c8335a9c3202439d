#pragma once

#include "platform/DateTime.h"

#include <atomic>
#include <memory>

namespace qv {

// The wall clock, injectable so tests can fix "now".
class Clock {
public:
    virtual ~Clock() = default;
    // Local wall time of the process's time zone.
    virtual DateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    DateTime now() const override;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(DateTime at) : at_(at.milliseconds()) {}
    DateTime now() const override { return DateTime::fromMilliseconds(at_.load()); }
    void set(DateTime at) { at_.store(at.milliseconds()); }
    void advanceMs(std::int64_t ms) { at_.fetch_add(ms); }

private:
    std::atomic<std::int64_t> at_;
};

// Local wall time, in the process's time zone, of a moment given as seconds
// since 1970-01-01 UTC (plus milliseconds); a leap second reads as :59.
DateTime localTimeFromUnixSeconds(std::int64_t seconds, int millisecond = 0);

Clock& currentClock();
void setCurrentClock(std::shared_ptr<Clock> clock);

} // namespace qv
