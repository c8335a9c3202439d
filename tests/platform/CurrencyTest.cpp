#include "platform/Currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <random>

using qv::Currency;

__extension__ typedef __int128 Int128;

TEST(Currency, ParsesPointTextExactly) {
    struct Case {
        const char* text;
        std::int64_t raw;
    } cases[] = {
        {"0", 0},          {"1", 10000},        {"-1.5", -15000},       {"1234.5678", 12345678},
        {"0.00005", 1},    {"-0.00005", -1},    {"0.00004", 0},         {"+2.1", 21000},
        {".5", 5000},      {"922337203685477.5807", INT64_MAX},
    };
    for (const auto& c : cases) {
        auto v = Currency::parsePoint(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
    for (const char* bad : {"", "-", "1,5", "1.2.3", "abc", "1e3", " 1"}) {
        EXPECT_FALSE(Currency::parsePoint(bad).has_value()) << bad;
    }
}

TEST(Currency, RoundingRulesSayWhatTheyDo) {
    struct Case {
        std::int64_t raw;
        int decimals;
        std::int64_t halfAway;
        std::int64_t halfEven;
        std::int64_t truncated;
    } cases[] = {
        {26750, 2, 26800, 26800, 26700},   // 2.675
        {26650, 2, 26700, 26600, 26600},   // 2.665
        {-26750, 2, -26800, -26800, -26700},
        {-26650, 2, -26700, -26600, -26600},
        {15000, 0, 20000, 20000, 10000},   // 1.5
        {25000, 0, 30000, 20000, 20000},   // 2.5
        {12344, 3, 12340, 12340, 12340},
        {12345, 3, 12350, 12340, 12340},
        {12345, 4, 12345, 12345, 12345},
    };
    for (const auto& c : cases) {
        const Currency v = Currency::fromRaw(c.raw);
        EXPECT_EQ(v.roundHalfAwayFromZero(c.decimals).raw(), c.halfAway) << c.raw;
        EXPECT_EQ(v.roundHalfEven(c.decimals).raw(), c.halfEven) << c.raw;
        EXPECT_EQ(v.truncateTowardZero(c.decimals).raw(), c.truncated) << c.raw;
    }
}

TEST(Currency, RoundingAgreesWithDecimalTextRounding) {
    // Independent oracle: round the decimal text by hand.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t raw = static_cast<std::int64_t>(rng() % 2000000001) - 1000000000;
        const std::int64_t mag = raw < 0 ? -raw : raw;
        const std::int64_t cents = mag / 100;
        const std::int64_t rest = mag % 100;
        std::int64_t away = cents + (rest >= 50 ? 1 : 0);
        std::int64_t even = cents + ((rest > 50 || (rest == 50 && cents % 2 == 1)) ? 1 : 0);
        if (raw < 0) {
            away = -away;
            even = -even;
        }
        const Currency v = Currency::fromRaw(raw);
        ASSERT_EQ(v.roundHalfAwayFromZero(2).raw(), away * 100) << raw;
        ASSERT_EQ(v.roundHalfEven(2).raw(), even * 100) << raw;
    }
}

TEST(Currency, ProductsAndProportions) {
    const Currency price = *Currency::parsePoint("10.00");
    const Currency rate = *Currency::parsePoint("0.18");
    EXPECT_EQ(Currency::multiplyHalfEven(price * 3 - Currency::fromUnits(1), rate).toPointString(2), "5.22");
    EXPECT_EQ(Currency::multiplyHalfEven(Currency::fromRaw(5), Currency::fromRaw(5000)).raw(), 2);   // 2.5 -> 2
    EXPECT_EQ(Currency::multiplyHalfAwayFromZero(Currency::fromRaw(5), Currency::fromRaw(5000)).raw(), 3);
    EXPECT_EQ(Currency::mulDivHalfEven(Currency::fromUnits(100), 1, 3).raw(), 333333);
    EXPECT_EQ(Currency::mulDivHalfEven(Currency::fromUnits(1), 1, 0).raw(), 0);
    EXPECT_DOUBLE_EQ(Currency::ratio(Currency::fromUnits(1), Currency::fromUnits(4)), 0.25);
    EXPECT_EQ(Currency::ratio(Currency::fromUnits(1), Currency()), 0.0);
}

TEST(Currency, TextForms) {
    const Currency v = *Currency::parsePoint("-1234567.125");
    EXPECT_EQ(v.toPointString(2), "-1234567.13");
    EXPECT_EQ(v.toCommaString(3), "-1234567,125");
    EXPECT_EQ(v.toDisplayString(2), "-1.234.567,13");
    EXPECT_EQ(Currency().toDisplayString(2), "0,00");
    EXPECT_EQ(Currency::fromRaw(5).toPointString(4), "0.0005");
    EXPECT_EQ(Currency::fromUnits(999).toDisplayString(0), "999");
    EXPECT_EQ(Currency::fromUnits(1000).toDisplayString(0), "1.000");
}

TEST(Currency, FromDouble) {
    EXPECT_EQ(Currency::fromDoubleHalfEven(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Currency::fromDoubleHalfEven(2.675).raw(), 26750);
    EXPECT_EQ(Currency::fromDoubleHalfAwayFromZero(2.5).raw(), 25000);
    EXPECT_EQ(Currency::fromDoubleHalfEven(-1.23456).raw(), -12346);
}

// Every way in and every operation near the int64 edge: fits exactly, or
// throws std::overflow_error; nothing wraps.
TEST(Currency, OverflowIsReportedNeverWrapped) {
    constexpr std::int64_t maxUnits = INT64_MAX / Currency::Scale; // 922337203685477
    const Currency max = Currency::fromRaw(INT64_MAX);
    const Currency min = Currency::fromRaw(INT64_MIN);
    const Currency one = Currency::fromRaw(1);
    struct Case {
        const char* what;
        std::function<Currency()> run;
        std::optional<std::int64_t> raw; // nullopt: must throw
    } cases[] = {
        {"fromUnits(max units)", [] { return Currency::fromUnits(maxUnits); }, maxUnits * Currency::Scale},
        {"fromUnits(max units + 1)", [] { return Currency::fromUnits(maxUnits + 1); }, std::nullopt},
        {"fromUnits(-max units)", [] { return Currency::fromUnits(-maxUnits); }, -maxUnits * Currency::Scale},
        {"fromUnits(-max units - 1)", [] { return Currency::fromUnits(-maxUnits - 1); }, std::nullopt},
        {"fromUnits(10^15)", [] { return Currency::fromUnits(1'000'000'000'000'000); }, std::nullopt},
        {"max + 0", [&] { return max + Currency(); }, INT64_MAX},
        {"max + 1 raw", [&] { return max + one; }, std::nullopt},
        {"min - 1 raw", [&] { return min - one; }, std::nullopt},
        {"min + 1 raw - 1 raw", [&] { return min + one - one; }, INT64_MIN},
        {"max += 1 raw", [&] { Currency c = max; c += one; return c; }, std::nullopt},
        {"min -= 1 raw", [&] { Currency c = min; c -= one; return c; }, std::nullopt},
        {"-max", [&] { return -max; }, -INT64_MAX},
        {"-min", [&] { return -min; }, std::nullopt},
        {"max * 1", [&] { return max * 1; }, INT64_MAX},
        {"max * 2", [&] { return max * 2; }, std::nullopt},
        {"min * -1", [&] { return min * -1; }, std::nullopt},
        {"1 raw * 2^63 (unsigned)", [&] { return one * (std::uint64_t{1} << 63); }, std::nullopt},
        {"max * true", [&] { return max * true; }, INT64_MAX},
        {"multiply max by 1", [&] { return Currency::multiplyHalfEven(max, Currency::fromUnits(1)); }, INT64_MAX},
        {"multiply max by 1.0001",
         [&] { return Currency::multiplyHalfAwayFromZero(max, Currency::fromRaw(10001)); }, std::nullopt},
        {"max * 3 / 3", [&] { return Currency::mulDivHalfEven(max, 3, 3); }, INT64_MAX},
        {"max * 3 / 2", [&] { return Currency::mulDivHalfAwayFromZero(max, 3, 2); }, std::nullopt},
        {"min / -1", [&] { return Currency::mulDivHalfEven(min, 1, -1); }, std::nullopt},
        {"2^64 / 2 raw", [] { return Currency::fractionHalfEven(static_cast<Int128>(1) << 64, 2); }, std::nullopt},
        {"max rounded to 4", [&] { return max.roundHalfEven(4); }, INT64_MAX},
        {"max rounded to 2 (...5807 to ...5800)", [&] { return max.roundHalfEven(2); }, INT64_MAX - 7},
        {"max rounded to 3, away", [&] { return max.roundHalfAwayFromZero(3); }, std::nullopt},
        {"max rounded to 0, even", [&] { return max.roundHalfEven(0); }, std::nullopt},
        {"max truncated to 2", [&] { return max.truncateTowardZero(2); }, INT64_MAX / 100 * 100},
        {"max rounded to -20", [&] { return max.roundHalfAwayFromZero(-20); }, 0},
        {"max cut to 2", [&] { return max.cutThenHalfAwayFromZero(2); }, INT64_MAX - 7},
        {"max cut to 0", [&] { return max.cutThenHalfAwayFromZero(0); }, std::nullopt},
        {"fromDouble(9.2e14)", [] { return Currency::fromDoubleHalfEven(9.2e14); }, 9'200'000'000'000'000'000},
        {"fromDouble(9.3e14)", [] { return Currency::fromDoubleHalfEven(9.3e14); }, std::nullopt},
        {"fromDouble(1e15)", [] { return Currency::fromDoubleHalfEven(1e15); }, std::nullopt},
        {"fromDouble(-1e15)", [] { return Currency::fromDoubleHalfAwayFromZero(-1e15); }, std::nullopt},
        {"fromDouble(NaN)", [] { return Currency::fromDoubleHalfEven(std::nan("")); }, std::nullopt},
        {"fromDouble(inf)", [] { return Currency::fromDoubleHalfAwayFromZero(HUGE_VAL); }, std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.raw) {
            EXPECT_EQ(c.run().raw(), *c.raw) << c.what;
        } else {
            EXPECT_THROW(c.run(), std::overflow_error) << c.what;
        }
    }
    // Parsing says nullopt, as for any text that is not an amount.
    EXPECT_EQ(Currency::parsePoint("-922337203685477.5808")->raw(), INT64_MIN);
    for (const char* tooLarge : {"922337203685477.5808", "-922337203685477.5809", "922337203685478",
                                 "922337203685477.99995", "99999999999999999999999"}) {
        EXPECT_FALSE(Currency::parsePoint(tooLarge).has_value()) << tooLarge;
    }
    // The extremes still print.
    EXPECT_EQ(min.toPointString(4), "-922337203685477.5808");
    EXPECT_EQ(max.toDisplayString(2), "922.337.203.685.477,58");
}
