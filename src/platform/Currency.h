#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

namespace detail {
// Throws std::overflow_error: an amount or a result that does not fit.
[[noreturn]] void currencyOverflow();
} // namespace detail

// Fixed-point money: an int64 scaled by 10 000 (four decimals), as the
// original platform's currency type. There is no implicit conversion from
// double or int, and Currency * Currency does not compile: every product
// names its rounding rule.
//
// Every way in and every operation either fits (about ±922 trillion) or
// throws std::overflow_error; nothing wraps. Parsing gives nullopt instead.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(std::int64_t raw) { return Currency(raw); }
    static constexpr Currency fromUnits(std::int64_t units) {
        std::int64_t raw = 0;
        if (__builtin_mul_overflow(units, Scale, &raw)) detail::currencyOverflow();
        return Currency(raw);
    }
    // The original's double-to-currency assignment: nearest, ties to even.
    static Currency fromDoubleHalfEven(double value);
    static Currency fromDoubleHalfAwayFromZero(double value);
    // Exact reading of "-1234.5678" (point decimal, no thousands separator);
    // more than four decimals round half away from zero. Empty or bad text: nullopt.
    static std::optional<Currency> parsePoint(std::string_view text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / Scale; }
    constexpr bool isZero() const { return raw_ == 0; }

    Currency roundHalfAwayFromZero(int decimals) const;
    Currency roundHalfEven(int decimals) const;
    Currency truncateTowardZero(int decimals) const;

    // a * b with the product rounded to four decimals.
    static Currency multiplyHalfEven(Currency a, Currency b);
    static Currency multiplyHalfAwayFromZero(Currency a, Currency b);
    // a * numerator / denominator computed exactly, then rounded to four decimals.
    static Currency mulDivHalfEven(Currency a, std::int64_t numerator, std::int64_t denominator);
    static Currency mulDivHalfAwayFromZero(Currency a, std::int64_t numerator, std::int64_t denominator);
    // The two-step rounding of the original's number-to-text conversion (tax
    // amounts): the exact value numerator / denominator (in raw units, 1/10 000)
    // is cut to decimals + 1 places after adding 0.000001 towards its sign, then
    // rounded half away from zero to `decimals` (0 to 3). A zero denominator gives 0.
    __extension__ static Currency fractionCutThenHalfAwayFromZero(__int128 numerator, __int128 denominator,
                                                                  int decimals);
    Currency cutThenHalfAwayFromZero(int decimals) const;
    // numerator / denominator raw units to the nearest raw unit, ties to even.
    __extension__ static Currency fractionHalfEven(__int128 numerator, __int128 denominator);
    // a / b as a ratio of two amounts (for proportions); b zero gives 0.
    static double ratio(Currency a, Currency b);

    // "1234.50": point decimal, `decimals` places (rounded half away from zero).
    std::string toPointString(int decimals = 2) const;
    // "1234,50": comma decimal, no thousands separator.
    std::string toCommaString(int decimals = 2) const;
    // "1.234,50": the Brazilian money display form.
    std::string toDisplayString(int decimals = 2) const;

    constexpr Currency operator-() const { return Currency() - *this; }
    constexpr Currency operator+(Currency o) const {
        std::int64_t r = 0;
        if (__builtin_add_overflow(raw_, o.raw_, &r)) detail::currencyOverflow();
        return Currency(r);
    }
    constexpr Currency operator-(Currency o) const {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(raw_, o.raw_, &r)) detail::currencyOverflow();
        return Currency(r);
    }
    constexpr Currency& operator+=(Currency o) { return *this = *this + o; }
    constexpr Currency& operator-=(Currency o) { return *this = *this - o; }
    template <std::integral I>
    constexpr Currency operator*(I n) const {
        std::int64_t r = 0;
        // Widened first: the builtin takes no bool, and any integer fits.
        __extension__ const __int128 factor = static_cast<__int128>(n);
        if (__builtin_mul_overflow(raw_, factor, &r)) detail::currencyOverflow();
        return Currency(r);
    }
    constexpr auto operator<=>(const Currency&) const = default;

    // Deleted so that mixing money with floating point never compiles.
    Currency operator*(Currency) const = delete;
    Currency operator+(double) const = delete;
    Currency operator-(double) const = delete;
    Currency operator*(double) const = delete;

private:
    constexpr explicit Currency(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

} // namespace qv
