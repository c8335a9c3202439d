/*
 * Exact fraction arithmetic on 128-bit integers for the tax steps. Results of the operators pass
 * through the private constructor, which keeps them in lowest terms, and the sums and products are
 * checked, so overflow throws instead of wrapping. Rounding happens only in r2 and toCurrency.
 */
#include "fiscal/tax/ExactValue.h"

#include <stdexcept>

namespace qv {

namespace {

__extension__ typedef __int128 Int;

Int absolute(Int v) { return v < 0 ? -v : v; }

// With one argument zero the result is the other's absolute value, so the constructor turns 0/n
// into 0/1.
Int gcd(Int a, Int b) {
    a = absolute(a);
    b = absolute(b);
    while (b != 0) {
        const Int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

Int checkedMul(Int a, Int b) {
    Int r;
    if (__builtin_mul_overflow(a, b, &r)) {
        throw std::overflow_error("valor fora do limite do cálculo de impostos");
    }
    return r;
}

Int checkedAdd(Int a, Int b) {
    Int r;
    if (__builtin_add_overflow(a, b, &r)) {
        throw std::overflow_error("valor fora do limite do cálculo de impostos");
    }
    return r;
}

} // namespace

// Moves the sign to the numerator and reduces: 6/-4 becomes -3/2. Equality compares the terms
// directly and relies on this. A zero denominator leaves the value 0.
ExactValue::ExactValue(Int num, Int den) {
    if (den == 0) {
        return;
    }
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const Int g = gcd(num, den);
    num_ = g > 1 ? num / g : num;
    den_ = g > 1 ? den / g : den;
}

ExactValue ExactValue::of(Currency value) { return ExactValue(value.raw(), Currency::Scale); }

ExactValue ExactValue::ofUnits(long long units) { return ExactValue(units, 1); }

// Dividing by the common divisor first keeps the terms small: 1/4 + 1/6 has g = 2 and gives (3 +
// 2) / 12.
ExactValue ExactValue::operator+(const ExactValue& o) const {
    const Int g = gcd(den_, o.den_);
    const Int left = checkedMul(num_, o.den_ / g);
    const Int right = checkedMul(o.num_, den_ / g);
    return ExactValue(checkedAdd(left, right), checkedMul(den_ / g, o.den_));
}

ExactValue ExactValue::operator-(const ExactValue& o) const { return *this + (-o); }

ExactValue ExactValue::operator-() const { return ExactValue(-num_, den_); }

ExactValue ExactValue::operator*(const ExactValue& o) const {
    // Cross-reduce first so the terms stay small.
    const Int g1 = gcd(num_, o.den_);
    const Int g2 = gcd(o.num_, den_);
    const Int n1 = g1 > 1 ? num_ / g1 : num_;
    const Int d2 = g1 > 1 ? o.den_ / g1 : o.den_;
    const Int n2 = g2 > 1 ? o.num_ / g2 : o.num_;
    const Int d1 = g2 > 1 ? den_ / g2 : den_;
    return ExactValue(checkedMul(n1, n2), checkedMul(d1, d2));
}

ExactValue ExactValue::operator/(const ExactValue& o) const {
    if (o.num_ == 0) {
        return ExactValue();
    }
    // The reciprocal of a negative value has a negative denominator, which the constructor
    // corrects.
    return *this * ExactValue(o.den_, o.num_);
}

ExactValue ExactValue::percent(Currency rate) const { return *this * of(rate) * ExactValue(1, 100); }

Currency ExactValue::r2() const {
    // Multiplying by Scale expresses the fraction in raw currency units, and the division happens
    // inside the rounding itself.
    return Currency::fractionCutThenHalfAwayFromZero(checkedMul(num_, Currency::Scale), den_, 2);
}

Currency ExactValue::toCurrency() const { return Currency::fractionHalfEven(checkedMul(num_, Currency::Scale), den_); }

} // namespace qv
