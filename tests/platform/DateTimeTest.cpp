#include "platform/DateTime.h"

#include <gtest/gtest.h>

using qv::DateParts;
using qv::DateTime;

TEST(DateTime, CountsDaysFromTheOriginalEpoch) {
    struct Case {
        int y, m, d;
        double days;
    } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
        {2000, 1, 1, 36526}, {2026, 12, 16, 46372}, {1899, 12, 29, -1},
    };
    for (const auto& c : cases) {
        auto dt = DateTime::fromDate(c.y, c.m, c.d);
        ASSERT_TRUE(dt) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_DOUBLE_EQ(dt->toDays(), c.days);
        const DateParts p = dt->parts();
        EXPECT_EQ(p.year, c.y);
        EXPECT_EQ(p.month, c.m);
        EXPECT_EQ(p.day, c.d);
    }
}

TEST(DateTime, KeepsMillisecondsExact) {
    DateParts p{2024, 2, 29, 23, 59, 59, 999};
    auto dt = DateTime::fromParts(p);
    ASSERT_TRUE(dt);
    EXPECT_EQ(DateTime::fromDays(dt->toDays()), *dt);
    EXPECT_EQ(dt->format("dd/mm/yyyy hh:nn:ss.zzz"), "29/02/2024 23:59:59.999");
    EXPECT_EQ(dt->addMilliseconds(1).toBrazilianDateTime(), "01/03/2024 00:00:00");
}

TEST(DateTime, RefusesImpossibleCalendarValues) {
    EXPECT_FALSE(DateTime::fromDate(2023, 2, 29));
    EXPECT_FALSE(DateTime::fromDate(2024, 13, 1));
    EXPECT_FALSE(DateTime::fromDate(2024, 4, 31));
    EXPECT_FALSE(DateTime::fromParts(DateParts{2024, 1, 1, 24, 0, 0, 0}));
    EXPECT_TRUE(DateTime::fromDate(2000, 2, 29));
    EXPECT_FALSE(DateTime::fromDate(1900, 2, 29));
}

TEST(DateTime, FormatsWithTheOriginalTokens) {
    auto dt = *DateTime::fromParts(DateParts{2026, 3, 5, 7, 8, 9, 10});
    EXPECT_EQ(dt.format("yyyy-mm-dd hh:mm:ss"), "2026-03-05 07:08:09");
    EXPECT_EQ(dt.format("d/m/yy h:n:s"), "5/3/26 7:8:9");
    EXPECT_EQ(dt.format("dd_mm_yy"), "05_03_26");
    EXPECT_EQ(dt.format("hh:nn:ss:zzz"), "07:08:09:010");
    EXPECT_EQ(dt.format("\"dia\" dd"), "dia 05");
    EXPECT_EQ(dt.toSqlDate(), "2026-03-05");
    EXPECT_EQ(dt.dayOfWeek(), 5);   // Thursday
    EXPECT_EQ(DateTime().dayOfWeek(), 7);
}

TEST(DateTime, ParsesBrazilianText) {
    EXPECT_EQ(DateTime::parseBrazilian("16/12/2026")->toSqlDate(), "2026-12-16");
    EXPECT_EQ(DateTime::parseBrazilian("1/2/26 13:45")->toSqlDateTime(), "2026-02-01 13:45:00");
    EXPECT_EQ(DateTime::parseBrazilian("01/02/2026 13:45:07")->toSqlDateTime(), "2026-02-01 13:45:07");
    for (const char* bad : {"", "32/01/2026", "29/02/2025", "01-02-2026", "01/02/2026x", "01/02/2026 25:00"}) {
        EXPECT_FALSE(DateTime::parseBrazilian(bad)) << bad;
    }
}

TEST(DateTime, AddsMonthsClampingTheDay) {
    auto jan31 = *DateTime::fromDate(2025, 1, 31);
    EXPECT_EQ(jan31.addMonths(1).toSqlDate(), "2025-02-28");
    EXPECT_EQ(jan31.addMonths(13).toSqlDate(), "2026-02-28");
    EXPECT_EQ(jan31.addMonths(-2).toSqlDate(), "2024-11-30");
}
