#include "platform/Currency.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

using qv::Currency;

namespace {

// Independent oracle working on the decimal digits of |value| × 10^10:
// add one millionth, drop everything past the third decimal, then look at
// the third decimal to round the second half away from zero.
std::int64_t oracleRaw(bool negative, std::uint64_t magnitudeE10) {
    std::string digits = std::to_string(magnitudeE10 + 10000);  // + 0.000001
    digits = std::string(digits.size() < 11 ? 11 - digits.size() : 0, '0') + digits;
    const std::string integerPart = digits.substr(0, digits.size() - 10);
    const std::string decimals = digits.substr(digits.size() - 10, 3);
    std::uint64_t cents = std::stoull(integerPart) * 100 + std::stoull(decimals.substr(0, 2));
    if (decimals[2] >= '5') {
        ++cents;
    }
    const std::int64_t raw = static_cast<std::int64_t>(cents * 100);
    return negative ? -raw : raw;
}

Currency viaCurrency(bool negative, std::uint64_t magnitudeE10) {
    // value = magnitude / 10^10 units = magnitude / 10^6 raw.
    __extension__ __int128 n = static_cast<__int128>(magnitudeE10);
    return Currency::fractionCutThenHalfAwayFromZero(negative ? -n : n, 1000000, 2);
}

} // namespace

TEST(CurrencyCutRounding, KnownValues) {
    struct Case {
        const char* value;  // ten decimals at most
        std::uint64_t magnitudeE10;
        bool negative;
        std::int64_t raw;
    } cases[] = {
        {"5.22", 52200000000, false, 52200},
        {"2.675", 26750000000, false, 26800},
        {"2.665", 26650000000, false, 26700},
        {"-2.665", 26650000000, true, -26700},
        {"0.0049995 (tolerance lifts it)", 49995000, false, 100},
        {"0.004999 (the tolerance reaches 0.005)", 49990000, false, 100},
        {"0.0049989 (just below)", 49989000, false, 0},
        {"-0.0049995", 49995000, true, -100},
        {"19.3343", 193343000000, false, 193300},
        {"1.8849999", 18849999000, false, 18900},
        {"0", 0, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(viaCurrency(c.negative, c.magnitudeE10).raw(), c.raw) << c.value;
        EXPECT_EQ(oracleRaw(c.negative, c.magnitudeE10), c.raw) << c.value;
    }
    EXPECT_EQ(Currency::fromRaw(26750).cutThenHalfAwayFromZero(2).raw(), 26800);
    EXPECT_EQ(Currency::fromRaw(-26749).cutThenHalfAwayFromZero(2).raw(), -26700);
    EXPECT_EQ(Currency::fractionCutThenHalfAwayFromZero(1, 0, 2).raw(), 0);
    EXPECT_EQ(Currency::fractionCutThenHalfAwayFromZero(-2675, -1, 2).raw(), 2700);  // sign of the denominator
    EXPECT_EQ(Currency::fractionHalfEven(25, 10).raw(), 2);
    EXPECT_EQ(Currency::fractionHalfEven(35, 10).raw(), 4);
    EXPECT_EQ(Currency::fractionHalfEven(-35, 10).raw(), -4);
}

TEST(CurrencyCutRounding, AgreesWithDecimalDigitRoundingOverAGeneratedTable) {
    std::mt19937_64 rng(20261216);
    std::uniform_int_distribution<std::uint64_t> magnitude(0, 10'000'000ULL * 10'000'000'000ULL);
    std::uniform_int_distribution<int> nearBoundary(-20000, 20000);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t m = magnitude(rng);
        if (i % 2 == 0) {
            // Around x.xx5 where the tolerance decides.
            m = m / 100000000 * 100000000 + 50000000 + static_cast<std::uint64_t>(nearBoundary(rng) + 20000) - 20000;
        }
        const bool negative = (i % 3) == 0;
        ASSERT_EQ(viaCurrency(negative, m).raw(), oracleRaw(negative, m)) << (negative ? "-" : "") << m;
    }
}
