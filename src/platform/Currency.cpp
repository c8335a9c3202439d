#include "platform/Currency.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace qv {

void detail::currencyOverflow() { throw std::overflow_error("Valor monetário fora do limite"); }

namespace {

// 128-bit intermediates keep products of two amounts exact.
__extension__ typedef __int128 Int128;

// A 128-bit result as an amount, or the overflow error.
std::int64_t fit(Int128 v) {
    if (v > INT64_MAX || v < INT64_MIN) {
        detail::currencyOverflow();
    }
    return static_cast<std::int64_t>(v);
}

// Rounds a double already scaled to raw units; NaN, infinities and values
// beyond int64 do not fit.
std::int64_t fitDouble(double scaled) {
    // 2^63 is exact as a double; the range is [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    if (!(scaled >= -limit && scaled < limit)) {
        detail::currencyOverflow();
    }
    return static_cast<std::int64_t>(scaled);
}

constexpr std::int64_t pow10(int n) {
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i) {
        r *= 10;
    }
    return r;
}

Int128 negate(Int128 v) {
    Int128 r = 0;
    if (__builtin_sub_overflow(Int128(0), v, &r)) {
        detail::currencyOverflow();
    }
    return r;
}

// Divides with the quotient rounded; works on 128-bit values so products of
// two amounts do not overflow. `roundUp` gets the remainder's size, what is
// left of the divisor after it (comparing the two is comparing twice the
// remainder with the divisor, without overflow) and the quotient.
template <class Rule>
Int128 divideRounded(Int128 num, Int128 den, Rule roundUp) {
    if (den < 0) {
        num = negate(num);
        den = negate(den);
    }
    Int128 q = num / den;
    const Int128 r = num % den;
    const Int128 rest = r < 0 ? -r : r;
    if (roundUp(rest, den - rest, q)) {
        q += (num < 0) ? -1 : 1;
    }
    return q;
}

Int128 divideHalfEven(Int128 num, Int128 den) {
    return divideRounded(num, den, [](Int128 r, Int128 other, Int128 q) { return r > other || (r == other && q % 2 != 0); });
}

Int128 divideHalfAway(Int128 num, Int128 den) {
    return divideRounded(num, den, [](Int128 r, Int128 other, Int128) { return r >= other; });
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
    return Currency(fitDouble(std::nearbyint(value * Scale)));
}

Currency Currency::fromDoubleHalfAwayFromZero(double value) {
    return Currency(fitDouble(std::round(value * Scale)));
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
        if (integer > INT64_MAX / Scale + 1) {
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
    if (negative) {
        raw = -raw;
    }
    if (raw > INT64_MAX || raw < INT64_MIN) {
        return std::nullopt;
    }
    return Currency(static_cast<std::int64_t>(raw));
}

Currency Currency::roundHalfAwayFromZero(int decimals) const {
    if (decimals >= 4) {
        return *this;
    }
    if (4 - decimals > 18) {
        return Currency(); // every amount is below half of such a unit
    }
    const std::int64_t unit = pow10(4 - decimals);
    return Currency(fit(divideHalfAway(raw_, unit) * unit));
}

Currency Currency::roundHalfEven(int decimals) const {
    if (decimals >= 4) {
        return *this;
    }
    if (4 - decimals > 18) {
        return Currency(); // every amount is below half of such a unit
    }
    const std::int64_t unit = pow10(4 - decimals);
    return Currency(fit(divideHalfEven(raw_, unit) * unit));
}

Currency Currency::truncateTowardZero(int decimals) const {
    if (decimals >= 4) {
        return *this;
    }
    if (4 - decimals > 18) {
        return Currency();
    }
    const std::int64_t unit = pow10(4 - decimals);
    return Currency(raw_ / unit * unit);
}

Currency Currency::multiplyHalfEven(Currency a, Currency b) {
    return Currency(fit(divideHalfEven(static_cast<Int128>(a.raw_) * b.raw_, Scale)));
}

Currency Currency::multiplyHalfAwayFromZero(Currency a, Currency b) {
    return Currency(fit(divideHalfAway(static_cast<Int128>(a.raw_) * b.raw_, Scale)));
}

Currency Currency::mulDivHalfEven(Currency a, std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) {
        return Currency();
    }
    return Currency(fit(divideHalfEven(static_cast<Int128>(a.raw_) * numerator, denominator)));
}

Currency Currency::mulDivHalfAwayFromZero(Currency a, std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) {
        return Currency();
    }
    return Currency(fit(divideHalfAway(static_cast<Int128>(a.raw_) * numerator, denominator)));
}

__extension__ Currency Currency::fractionHalfEven(__int128 numerator, __int128 denominator) {
    if (denominator == 0) {
        return Currency();
    }
    return Currency(fit(divideHalfEven(numerator, denominator)));
}

__extension__ Currency Currency::fractionCutThenHalfAwayFromZero(__int128 numerator, __int128 denominator,
                                                                 int decimals) {
    if (denominator == 0) {
        return Currency();
    }
    if (denominator < 0) {
        numerator = negate(numerator);
        denominator = negate(denominator);
    }
    decimals = std::clamp(decimals, 0, 3);
    // In millionths of a unit the value is numerator * 100 / denominator; the
    // tolerance is one millionth towards the sign.
    __extension__ const __int128 sign = numerator > 0 ? 1 : (numerator < 0 ? -1 : 0);
    __extension__ const __int128 cutUnit = pow10(5 - decimals);
    __extension__ __int128 scaled = 0, den = 0;
    if (__builtin_mul_overflow(numerator, 100, &scaled) || __builtin_add_overflow(scaled, sign * denominator, &scaled) ||
        __builtin_mul_overflow(denominator, cutUnit, &den)) {
        detail::currencyOverflow();
    }
    Int128 rounded = 0;
    if (__builtin_mul_overflow(divideHalfAway(scaled / den, 10), pow10(4 - decimals), &rounded)) {
        detail::currencyOverflow();
    }
    return Currency(fit(rounded));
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
