#include "platform/Currency.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace qv {

namespace {

// 128-bit intermediates keep products of two amounts exact.
__extension__ typedef __int128 Int128;

constexpr std::int64_t pow10(int n) {
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i) {
        r *= 10;
    }
    return r;
}

// Divides with the quotient rounded; works on 128-bit values so products of
// two amounts do not overflow.
Int128 divideHalfEven(Int128 num, Int128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Int128 q = num / den;
    Int128 r = num % den;
    Int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > den || (twice == den && (q % 2 != 0))) {
        q += (num < 0) ? -1 : 1;
    }
    return q;
}

Int128 divideHalfAway(Int128 num, Int128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Int128 q = num / den;
    Int128 r = num % den;
    if ((r < 0 ? -r : r) * 2 >= den) {
        q += (num < 0) ? -1 : 1;
    }
    return q;
}

std::string formatRaw(std::int64_t raw, int decimals, char decimalSep, char thousandsSep) {
    if (decimals < 0) {
        decimals = 0;
    }
    if (decimals > 4) {
        decimals = 4;
    }
    const std::int64_t unit = pow10(4 - decimals);
    const std::int64_t scaled = static_cast<std::int64_t>(divideHalfAway(raw, unit));
    const bool negative = scaled < 0;
    const std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    const std::uint64_t div = static_cast<std::uint64_t>(pow10(decimals));
    std::string integer = std::to_string(mag / div);
    if (thousandsSep) {
        std::string grouped;
        const int n = static_cast<int>(integer.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) {
                grouped += thousandsSep;
            }
            grouped += integer[static_cast<std::size_t>(i)];
        }
        integer = grouped;
    }
    std::string out = negative ? "-" + integer : integer;
    if (decimals > 0) {
        std::string frac = std::to_string(mag % div);
        out += decimalSep;
        out += std::string(static_cast<std::size_t>(decimals) - frac.size(), '0') + frac;
    }
    return out;
}

} // namespace

Currency Currency::fromDoubleHalfEven(double value) {
    return Currency(static_cast<std::int64_t>(std::nearbyint(value * Scale)));
}

Currency Currency::fromDoubleHalfAwayFromZero(double value) {
    return Currency(static_cast<std::int64_t>(std::round(value * Scale)));
}

std::optional<Currency> Currency::parsePoint(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    Int128 integer = 0;
    bool anyDigit = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        integer = integer * 10 + (text[i] - '0');
        anyDigit = true;
        if (integer > INT64_MAX / Scale) {
            return std::nullopt;
        }
    }
    Int128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            anyDigit = true;
            if (fracDigits < 4) {
                frac = frac * 10 + (text[i] - '0');
                ++fracDigits;
            } else if (fracDigits == 4) {
                roundUp = text[i] >= '5';
                ++fracDigits;
            }
        }
    }
    if (!anyDigit || i != text.size()) {
        return std::nullopt;
    }
    for (int d = std::min(fracDigits, 4); d < 4; ++d) {
        frac *= 10;
    }
    Int128 raw = integer * Scale + frac + (roundUp ? 1 : 0);
    return Currency(static_cast<std::int64_t>(negative ? -raw : raw));
}

Currency Currency::roundHalfAwayFromZero(int decimals) const {
    if (decimals >= 4) {
        return *this;
    }
    const std::int64_t unit = pow10(4 - decimals);
    return Currency(static_cast<std::int64_t>(divideHalfAway(raw_, unit)) * unit);
}

Currency Currency::roundHalfEven(int decimals) const {
    if (decimals >= 4) {
        return *this;
    }
    const std::int64_t unit = pow10(4 - decimals);
    return Currency(static_cast<std::int64_t>(divideHalfEven(raw_, unit)) * unit);
}

Currency Currency::truncateTowardZero(int decimals) const {
    if (decimals >= 4) {
        return *this;
    }
    const std::int64_t unit = pow10(4 - decimals);
    return Currency(raw_ / unit * unit);
}

Currency Currency::multiplyHalfEven(Currency a, Currency b) {
    return Currency(static_cast<std::int64_t>(divideHalfEven(static_cast<Int128>(a.raw_) * b.raw_, Scale)));
}

Currency Currency::multiplyHalfAwayFromZero(Currency a, Currency b) {
    return Currency(static_cast<std::int64_t>(divideHalfAway(static_cast<Int128>(a.raw_) * b.raw_, Scale)));
}

Currency Currency::mulDivHalfEven(Currency a, std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) {
        return Currency();
    }
    return Currency(static_cast<std::int64_t>(divideHalfEven(static_cast<Int128>(a.raw_) * numerator, denominator)));
}

Currency Currency::mulDivHalfAwayFromZero(Currency a, std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) {
        return Currency();
    }
    return Currency(static_cast<std::int64_t>(divideHalfAway(static_cast<Int128>(a.raw_) * numerator, denominator)));
}

__extension__ Currency Currency::fractionHalfEven(__int128 numerator, __int128 denominator) {
    if (denominator == 0) {
        return Currency();
    }
    return Currency(static_cast<std::int64_t>(divideHalfEven(numerator, denominator)));
}

__extension__ Currency Currency::fractionCutThenHalfAwayFromZero(__int128 numerator, __int128 denominator,
                                                                 int decimals) {
    if (denominator == 0) {
        return Currency();
    }
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    decimals = std::clamp(decimals, 0, 3);
    // In millionths of a unit the value is numerator * 100 / denominator; the
    // tolerance is one millionth towards the sign.
    __extension__ const __int128 sign = numerator > 0 ? 1 : (numerator < 0 ? -1 : 0);
    __extension__ const __int128 cutUnit = pow10(5 - decimals);
    __extension__ const __int128 cut = (numerator * 100 + sign * denominator) / (denominator * cutUnit);
    return Currency(static_cast<std::int64_t>(divideHalfAway(cut, 10)) * pow10(4 - decimals));
}

Currency Currency::cutThenHalfAwayFromZero(int decimals) const {
    return fractionCutThenHalfAwayFromZero(raw_, 1, decimals);
}

double Currency::ratio(Currency a, Currency b) {
    if (b.raw_ == 0) {
        return 0.0;
    }
    return static_cast<double>(a.raw_) / static_cast<double>(b.raw_);
}

std::string Currency::toPointString(int decimals) const { return formatRaw(raw_, decimals, '.', 0); }
std::string Currency::toCommaString(int decimals) const { return formatRaw(raw_, decimals, ',', 0); }
std::string Currency::toDisplayString(int decimals) const { return formatRaw(raw_, decimals, ',', '.'); }

} // namespace qv
