#include "fonts/DesignMetrics.h"

#include <gtest/gtest.h>

namespace cvp::fonts {
namespace {

TEST(ScaleDesignUnitsTest, RoundsHalvesAwayFromZero) {
    struct Case {
        int64_t value;
        int em;
        int upem;
        int expected;
    };
    const Case cases[] = {
        {1229, 50, 2048, 30},                           // 30.00
        {1024, 1, 2048, 1},                             // 0.5 exactly
        {1023, 1, 2048, 0},                             // just below a half
        {-1024, 1, 2048, -1},                           // negative half
        {-434, 100, 2048, -21},                         // -21.19
        {65535, 10000, 1000, 655350}, {500, 13, 0, 0},  // no em square: nothing to scale by
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleDesignUnits(c.value, c.em, c.upem), c.expected)
            << c.value << " x " << c.em << " / " << c.upem;
    }
}

TEST(ComputeMetricsTest, WindowsCellFromOs2) {
    DesignMetrics d;
    d.unitsPerEm = 2048;
    d.hasOs2 = true;
    d.winAscent = 1854;
    d.winDescent = 434;
    d.hheaAscender = 1705;
    d.hheaDescender = -615;
    d.hheaLineGap = 400;
    const FontMetrics m = ComputeMetrics(d, 100);
    EXPECT_EQ(m.ascent, 91);   // 90.53
    EXPECT_EQ(m.descent, 21);  // 21.19
    EXPECT_EQ(m.height, 112);
    EXPECT_EQ(m.internalLeading, 12);
    EXPECT_EQ(m.emHeight, 100);
    // 400 - (2288 - 2320) = 432 units
    EXPECT_EQ(m.externalLeading, 21);
}

TEST(ComputeMetricsTest, ExternalLeadingNeverNegative) {
    DesignMetrics d;
    d.unitsPerEm = 1000;
    d.hasOs2 = true;
    d.winAscent = 1100;
    d.winDescent = 300;
    d.hheaAscender = 800;
    d.hheaDescender = -200;
    d.hheaLineGap = 90;  // the Windows cell already holds 400 units more
    EXPECT_EQ(ComputeMetrics(d, 20).externalLeading, 0);
}

TEST(ComputeMetricsTest, FallsBackToHheaWithoutUsableOs2) {
    DesignMetrics d;
    d.unitsPerEm = 1000;
    d.hheaAscender = 800;
    d.hheaDescender = -250;
    d.hheaLineGap = 100;
    for (bool hasEmptyOs2 : {false, true}) {
        d.hasOs2 = hasEmptyOs2;  // an OS/2 table with a zero Windows cell is no help
        const FontMetrics m = ComputeMetrics(d, 40);
        EXPECT_EQ(m.ascent, 32);
        EXPECT_EQ(m.descent, 10);
        EXPECT_EQ(m.height, 42);
        EXPECT_EQ(m.internalLeading, 2);
        EXPECT_EQ(m.externalLeading, 4);
    }
}

}  // namespace
}  // namespace cvp::fonts
