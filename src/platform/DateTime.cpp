#include "platform/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// 1899-12-30 counted from 1970-01-01.
const std::int64_t EpochOffsetDays = daysFromCivil(1899, 12, 30);

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

std::string pad(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

int readInt(std::string_view s, std::size_t& i, int maxDigits) {
    int v = 0;
    int n = 0;
    while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        ++i;
        ++n;
    }
    return n == 0 ? -1 : v;
}

} // namespace

bool DateTime::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool DateTime::isValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

DateTime DateTime::fromDays(double days) { return DateTime(static_cast<std::int64_t>(std::llround(days * MsPerDay))); }

std::optional<DateTime> DateTime::fromParts(const DateParts& p) {
    if (!isValidDate(p.year, p.month, p.day) || p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 ||
        p.second < 0 || p.second > 59 || p.millisecond < 0 || p.millisecond > 999) {
        return std::nullopt;
    }
    const std::int64_t days =
        daysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) - EpochOffsetDays;
    const std::int64_t ms = ((p.hour * 60LL + p.minute) * 60 + p.second) * 1000 + p.millisecond;
    return DateTime(days * MsPerDay + ms);
}

std::optional<DateTime> DateTime::fromDate(int year, int month, int day) {
    DateParts p;
    p.year = year;
    p.month = month;
    p.day = day;
    return fromParts(p);
}

DateParts DateTime::parts() const {
    DateParts p;
    const std::int64_t days = floorDiv(ms_, MsPerDay);
    std::int64_t rest = ms_ - days * MsPerDay;
    civilFromDays(days + EpochOffsetDays, p.year, p.month, p.day);
    p.millisecond = static_cast<int>(rest % 1000);
    rest /= 1000;
    p.second = static_cast<int>(rest % 60);
    rest /= 60;
    p.minute = static_cast<int>(rest % 60);
    p.hour = static_cast<int>(rest / 60);
    return p;
}

DateTime DateTime::datePart() const { return DateTime(floorDiv(ms_, MsPerDay) * MsPerDay); }

std::int64_t DateTime::timeOfDayMs() const { return ms_ - floorDiv(ms_, MsPerDay) * MsPerDay; }

int DateTime::dayOfWeek() const {
    // 1899-12-30 was a Saturday (7).
    const std::int64_t days = floorDiv(ms_, MsPerDay);
    return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

DateTime DateTime::addMonths(int months) const {
    DateParts p = parts();
    int total = p.year * 12 + (p.month - 1) + months;
    p.year = total / 12;
    p.month = total % 12 + 1;
    p.day = std::min(p.day, daysInMonth(p.year, p.month));
    auto r = fromParts(p);
    return r ? *r : *this;
}

std::string DateTime::format(std::string_view pattern) const {
    const DateParts p = parts();
    std::string out;
    bool lastWasHour = false;
    std::size_t i = 0;
    auto starts = [&](std::string_view tok) {
        if (pattern.size() - i < tok.size()) {
            return false;
        }
        for (std::size_t k = 0; k < tok.size(); ++k) {
            if ((pattern[i + k] | 0x20) != tok[k]) {
                return false;
            }
        }
        return true;
    };
    while (i < pattern.size()) {
        if (pattern[i] == '"') {
            const std::size_t end = pattern.find('"', i + 1);
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = end == std::string_view::npos ? pattern.size() : end + 1;
            continue;
        }
        if (starts("yyyy")) {
            out += pad(p.year, 4);
            i += 4;
        } else if (starts("yy")) {
            out += pad(p.year % 100, 2);
            i += 2;
        } else if (starts("mm")) {
            out += lastWasHour ? pad(p.minute, 2) : pad(p.month, 2);
            i += 2;
            lastWasHour = false;
            continue;
        } else if (starts("m")) {
            out += std::to_string(lastWasHour ? p.minute : p.month);
            i += 1;
            lastWasHour = false;
            continue;
        } else if (starts("dd")) {
            out += pad(p.day, 2);
            i += 2;
        } else if (starts("d")) {
            out += std::to_string(p.day);
            i += 1;
        } else if (starts("hh")) {
            out += pad(p.hour, 2);
            i += 2;
            lastWasHour = true;
            continue;
        } else if (starts("h")) {
            out += std::to_string(p.hour);
            i += 1;
            lastWasHour = true;
            continue;
        } else if (starts("nn")) {
            out += pad(p.minute, 2);
            i += 2;
        } else if (starts("n")) {
            out += std::to_string(p.minute);
            i += 1;
        } else if (starts("ss")) {
            out += pad(p.second, 2);
            i += 2;
        } else if (starts("s")) {
            out += std::to_string(p.second);
            i += 1;
        } else if (starts("zzz")) {
            out += pad(p.millisecond, 3);
            i += 3;
        } else {
            out += pattern[i];
            ++i;
            // Separators keep "hh:mm" meaning minutes.
            continue;
        }
        lastWasHour = false;
    }
    return out;
}

std::string DateTime::toBrazilianDate() const { return format("dd/mm/yyyy"); }
std::string DateTime::toBrazilianDateTime() const { return format("dd/mm/yyyy hh:nn:ss"); }
std::string DateTime::toSqlDateTime() const { return format("yyyy-mm-dd hh:nn:ss"); }
std::string DateTime::toSqlDate() const { return format("yyyy-mm-dd"); }

std::optional<DateTime> DateTime::parseBrazilian(std::string_view s) {
    std::size_t i = 0;
    DateParts p;
    p.day = readInt(s, i, 2);
    if (p.day < 0 || i >= s.size() || s[i++] != '/') {
        return std::nullopt;
    }
    p.month = readInt(s, i, 2);
    if (p.month < 0 || i >= s.size() || s[i++] != '/') {
        return std::nullopt;
    }
    const std::size_t yearStart = i;
    p.year = readInt(s, i, 4);
    if (p.year < 0) {
        return std::nullopt;
    }
    if (i - yearStart <= 2) {
        p.year += p.year < 50 ? 2000 : 1900;
    }
    if (i < s.size()) {
        if (s[i++] != ' ') {
            return std::nullopt;
        }
        p.hour = readInt(s, i, 2);
        if (p.hour < 0 || i >= s.size() || s[i++] != ':') {
            return std::nullopt;
        }
        p.minute = readInt(s, i, 2);
        if (p.minute < 0) {
            return std::nullopt;
        }
        if (i < s.size()) {
            if (s[i++] != ':') {
                return std::nullopt;
            }
            p.second = readInt(s, i, 2);
            if (p.second < 0) {
                return std::nullopt;
            }
        }
        if (i != s.size()) {
            return std::nullopt;
        }
    }
    return fromParts(p);
}

} // namespace qv
