#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct DateParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// A local wall-clock date-time counted, like the original platform's, in days
// since 1899-12-30, but kept as whole milliseconds so that conversions never
// drift. The zero value is 1899-12-30 00:00, the "empty date".
class DateTime {
public:
    static constexpr std::int64_t MsPerDay = 86'400'000;

    constexpr DateTime() = default;
    static constexpr DateTime fromMilliseconds(std::int64_t ms) { return DateTime(ms); }
    // Days as the original's floating value, rounded to the nearest millisecond.
    static DateTime fromDays(double days);
    // nullopt when the calendar values are out of range.
    static std::optional<DateTime> fromParts(const DateParts& parts);
    static std::optional<DateTime> fromDate(int year, int month, int day);
    static bool isValidDate(int year, int month, int day);
    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

    constexpr std::int64_t milliseconds() const { return ms_; }
    double toDays() const { return static_cast<double>(ms_) / MsPerDay; }
    constexpr bool isZero() const { return ms_ == 0; }

    DateParts parts() const;
    DateTime datePart() const;
    std::int64_t timeOfDayMs() const;
    // 1 = Sunday … 7 = Saturday, as the original's DayOfWeek.
    int dayOfWeek() const;

    DateTime addDays(std::int64_t days) const { return DateTime(ms_ + days * MsPerDay); }
    DateTime addMilliseconds(std::int64_t ms) const { return DateTime(ms_ + ms); }
    // Adds months keeping the day, clamped to the last day of the target month.
    DateTime addMonths(int months) const;

    // Formats with the original's tokens: yyyy yy mm m dd d hh h nn n ss s zzz;
    // "mm" right after an hour token means minutes. Other characters are copied;
    // text between double quotes is literal.
    std::string format(std::string_view pattern) const;
    std::string toBrazilianDate() const;         // dd/mm/yyyy
    std::string toBrazilianDateTime() const;     // dd/mm/yyyy hh:nn:ss
    std::string toSqlDateTime() const;           // yyyy-mm-dd hh:nn:ss
    std::string toSqlDate() const;               // yyyy-mm-dd

    // dd/mm/yyyy with an optional " hh:nn[:ss]" part; nullopt on bad text.
    static std::optional<DateTime> parseBrazilian(std::string_view text);

    constexpr auto operator<=>(const DateTime&) const = default;

private:
    constexpr explicit DateTime(std::int64_t ms) : ms_(ms) {}
    std::int64_t ms_ = 0;
};

} // namespace qv
