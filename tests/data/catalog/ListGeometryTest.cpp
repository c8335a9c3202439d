#include <gtest/gtest.h>

#include "data/catalog/ListGeometry.h"

namespace qv {
namespace {

TEST(ListGeometry, ColumnWidths) {
    struct Case {
        int apresenta;
        int campo;
        int fonte;
        int px;
    };
    const Case cases[] = {
        {40, 100, -1, 320},
        {250, 10, -1, 1600},  // at most 200 units
        {0, 10, -1, 80},
        {0, 100, -1, 240},    // nominal width capped for small fonts
        {0, 100, 12, 800},
        {0, 300, 18, 1600},
        {-3, 20, 11, 160},
    };
    for (const auto& tc : cases) {
        DefCampo c;
        c.TamanhoApresenta = tc.apresenta;
        c.TamanhoCampo = tc.campo;
        c.DFont.Size = tc.fonte;
        EXPECT_EQ(listColumnWidthPixels(c), tc.px) << tc.apresenta << "/" << tc.campo << "/" << tc.fonte;
    }
}

TEST(ListGeometry, ItemHeights) {
    EXPECT_EQ(listItemHeight(1), 30);
    EXPECT_EQ(listItemHeight(2), 60);
}

} // namespace
} // namespace qv
