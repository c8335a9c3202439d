#pragma once

#include "platform/Currency.h"

namespace qv {

// An exact rational amount for the steps of the tax calculation whose
// intermediate values are not rounded (reduced bases, grossed-up import bases):
// every rounding then happens once, on the exact value, with a named rule.
// Overflow of the 128-bit terms throws std::overflow_error.
class ExactValue {
public:
    constexpr ExactValue() = default;
    static ExactValue of(Currency value);
    static ExactValue ofUnits(long long units);

    ExactValue operator+(const ExactValue& o) const;
    ExactValue operator-(const ExactValue& o) const;
    ExactValue operator*(const ExactValue& o) const;
    // Division by zero gives 0.
    ExactValue operator/(const ExactValue& o) const;
    ExactValue operator-() const;
    ExactValue& operator+=(const ExactValue& o) { return *this = *this + o; }
    ExactValue& operator-=(const ExactValue& o) { return *this = *this - o; }

    // value × rate / 100
    ExactValue percent(Currency rate) const;

    int sign() const { return num_ > 0 ? 1 : (num_ < 0 ? -1 : 0); }
    bool isZero() const { return num_ == 0; }
    bool operator==(const ExactValue& o) const { return num_ == o.num_ && den_ == o.den_; }
    bool operator<(const ExactValue& o) const { return (*this - o).sign() < 0; }

    // The two-decimal tax rounding (cut to three places after a 0.000001
    // tolerance, then half away from zero).
    Currency r2() const;
    // Kept in a currency field: nearest fourth decimal, ties to even.
    Currency toCurrency() const;

private:
    __extension__ typedef __int128 Int;
    ExactValue(Int num, Int den);
    Int num_ = 0;
    Int den_ = 1;  // always positive, coprime with num_
};

// The two-decimal tax rounding of a currency amount.
inline Currency r2(Currency value) { return value.cutThenHalfAwayFromZero(2); }

} // namespace qv
