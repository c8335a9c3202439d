#include <gtest/gtest.h>

#include "platform/dataset/JsonDate.h"
#include "platform/dataset/NumberText.h"

namespace qv {
namespace {

TEST(NumberTextTest, DoublesInInvariantShortForm) {
    const std::pair<double, const char*> cases[] = {
        {10.0, "10"},
        {12.5, "12.5"},
        {0.0001, "0.0001"},
        {-3.25, "-3.25"},
        {0.1 + 0.2, "0.3"},
        {-0.0, "0"},
        {1234567.891, "1234567.891"},
        {1e20, "100000000000000000000"},
        {1e21, "1E21"},
        {1.5e-8, "1.5E-8"},
        {123456789012345678.0, "123456789012346000"},
    };
    for (const auto& [value, textForm] : cases) {
        EXPECT_EQ(shortestDecimal(value), textForm);
    }
}

TEST(NumberTextTest, CurrencyKeepsItsFourDecimals) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {12345678, "1234.5678"},
        {1000000, "100"},
        {-1, "-0.0001"},
        {0, "0"},
        {50000, "5"},
        {-32500, "-3.25"},
        {INT64_MAX, "922337203685477.5807"},
        {INT64_MIN, "-922337203685477.5808"},
    };
    for (const auto& [raw, textForm] : cases) {
        EXPECT_EQ(shortestDecimal(Currency::fromRaw(raw)), textForm);
    }
}

TEST(JsonDateTest, WallTimeWrittenWithZ) {
    EXPECT_EQ(toJsonDate(DateTime()), "1899-12-30T00:00:00.000Z");
    const auto d = DateTime::fromParts({2024, 4, 10, 13, 45, 0, 0});
    EXPECT_EQ(toJsonDate(*d), "2024-04-10T13:45:00.000Z");
    const auto e = DateTime::fromParts({2025, 3, 10, 14, 5, 9, 123});
    EXPECT_EQ(toJsonDate(*e), "2025-03-10T14:05:09.123Z");
}

TEST(JsonDateTest, ReadsTheFormsRepliesUse) {
    const auto expected = DateTime::fromParts({2025, 3, 10, 14, 5, 9, 123});
    for (const char* text : {"2025-03-10T14:05:09.123Z", "2025-03-10T14:05:09.1234",
                             "2025-03-10 14:05:09.123", "2025-03-10T14:05:09.123-03:00"}) {
        EXPECT_EQ(parseJsonDate(text), expected) << text;
    }
    EXPECT_EQ(parseJsonDate("2025-03-10"), DateTime::fromDate(2025, 3, 10));
    EXPECT_EQ(parseJsonDate("2025-03-10T14:05"), DateTime::fromParts({2025, 3, 10, 14, 5, 0, 0}));
    for (const char* bad : {"", "2025-02-30", "2025-03-10T25:00:00", "10/03/2025", "2025-03-10T14:05:09Zx",
                            "2025-03-10T14:05:09."}) {
        EXPECT_FALSE(parseJsonDate(bad).has_value()) << bad;
    }
}

TEST(JsonDateTest, EdgeDatesRoundTrip) {
    for (const DateParts& p :
         {DateParts{1, 1, 1, 0, 0, 0, 0}, DateParts{9999, 12, 31, 23, 59, 59, 999},
          DateParts{1899, 12, 29, 23, 59, 59, 999}, DateParts{2024, 2, 29, 0, 0, 0, 1}}) {
        const auto d = DateTime::fromParts(p);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(parseJsonDate(toJsonDate(*d)), d) << toJsonDate(*d);
    }
}

} // namespace
} // namespace qv
