#include "platform/dataset/JsonDate.h"

#include <cstdio>

namespace qv {

namespace {

bool readDigits(std::string_view s, std::size_t& pos, std::size_t count, int& out) {
    if (pos + count > s.size()) {
        return false;
    }
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + (c - '0');
    }
    pos += count;
    out = v;
    return true;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

std::string toJsonDate(DateTime value) {
    const DateParts p = value.parts();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.year, p.month, p.day, p.hour,
                  p.minute, p.second, p.millisecond);
    return buf;
}

std::optional<DateTime> parseJsonDate(std::string_view s) {
    DateParts p;
    std::size_t pos = 0;
    if (!readDigits(s, pos, 4, p.year) || !expect(s, pos, '-') || !readDigits(s, pos, 2, p.month) ||
        !expect(s, pos, '-') || !readDigits(s, pos, 2, p.day)) {
        return std::nullopt;
    }
    p.hour = p.minute = p.second = p.millisecond = 0;
    if (pos < s.size() && (s[pos] == 'T' || s[pos] == ' ')) {
        ++pos;
        if (!readDigits(s, pos, 2, p.hour) || !expect(s, pos, ':') || !readDigits(s, pos, 2, p.minute)) {
            return std::nullopt;
        }
        if (expect(s, pos, ':')) {
            if (!readDigits(s, pos, 2, p.second)) {
                return std::nullopt;
            }
            if (expect(s, pos, '.')) {
                int scale = 100;
                std::size_t digits = 0;
                while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                    p.millisecond += (s[pos] - '0') * scale;
                    scale /= 10;
                    ++pos;
                    ++digits;
                }
                if (digits == 0) {
                    return std::nullopt;
                }
            }
        }
        if (expect(s, pos, 'Z')) {
        } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
            ++pos;
            int oh = 0;
            int om = 0;
            if (!readDigits(s, pos, 2, oh) || !expect(s, pos, ':') || !readDigits(s, pos, 2, om)) {
                return std::nullopt;
            }
        }
    }
    if (pos != s.size()) {
        return std::nullopt;
    }
    return DateTime::fromParts(p);
}

} // namespace qv
