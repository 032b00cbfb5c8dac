// Where the small pages go on a sheet.
#include <gtest/gtest.h>

#include <algorithm>

#include "printing/SheetLayout.h"

using cvp::printing::PlaceCell;
using cvp::printing::TPlacement;

namespace {

constexpr double kW = 595, kH = 842;  // A4 in points

// Where a page's top-left corner lands.
std::pair<double, double> Corner(const TPlacement& p) {
    return {p.e, p.f};
}

TEST(SheetLayout, CellsFollowTheOrderInsideTheSheet) {
    // 4 per sheet: a 2x2 grid at half size, untouched.
    struct Case {
        const char* layout;
        int index;
        double left, top;  // the small page's box
    } cases[] = {{"lrtb", 1, kW / 2, 0},      {"tblr", 1, 0, kH / 2}, {"rltb", 0, kW / 2, 0},
                 {"btrl", 0, kW / 2, kH / 2}, {"lrbt", 0, 0, kH / 2}, {"bogus", 3, kW / 2, kH / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        TPlacement p = PlaceCell(4, c.layout, kW, kH, kW, kH, c.index);
        EXPECT_DOUBLE_EQ(p.a, 0.5);
        EXPECT_DOUBLE_EQ(p.d, 0.5);
        EXPECT_NEAR(p.left, c.left, 1e-9);
        EXPECT_NEAR(p.top, c.top, 1e-9);
        EXPECT_EQ(Corner(p), std::make_pair(p.left, p.top));
    }
}

TEST(SheetLayout, TwoPerSheetTurnsThePagesAndStaysInsideTheSheet) {
    for (int up : {2, 6, 9, 16}) {
        for (int i = 0; i < up; ++i) {
            SCOPED_TRACE(std::to_string(up) + " up, cell " + std::to_string(i));
            TPlacement p = PlaceCell(up, "lrtb", kW, kH, kW, kH, i);
            EXPECT_GE(p.left, -1e-9);
            EXPECT_GE(p.top, -1e-9);
            EXPECT_LE(p.left + p.width, kW + 1e-9);
            EXPECT_LE(p.top + p.height, kH + 1e-9);
            // Every corner of the page maps into the box.
            for (auto [x, y] : {std::pair{0.0, 0.0}, {kW, 0.0}, {0.0, kH}, {kW, kH}}) {
                double sx = p.a * x + p.c * y + p.e, sy = p.b * x + p.d * y + p.f;
                EXPECT_NEAR(std::clamp(sx, p.left, p.left + p.width), sx, 1e-6);
                EXPECT_NEAR(std::clamp(sy, p.top, p.top + p.height), sy, 1e-6);
            }
        }
    }
    // 2 up on portrait paper: turned, larger than half size, the first page's
    // top running up the sheet's left side, so it reads as the upper half
    // once the sheet is turned.
    TPlacement first = PlaceCell(2, "lrtb", kW, kH, kW, kH, 0);
    TPlacement second = PlaceCell(2, "lrtb", kW, kH, kW, kH, 1);
    EXPECT_GT(first.c, 0.7);
    EXPECT_DOUBLE_EQ(first.a, 0);
    EXPECT_GT(first.top, second.top);
}

}  // namespace
