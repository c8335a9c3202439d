#include "platform/Currency.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using qv::Currency;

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
