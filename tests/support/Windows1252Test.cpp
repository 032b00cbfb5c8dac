#include "support/Windows1252.h"

#include <gtest/gtest.h>

using namespace cvp::support;

TEST(Windows1252, MapsEveryByteAndBack) {
    for (int b = 0; b < 256; ++b) {
        char32_t cp = Windows1252ToUnicode(static_cast<uint8_t>(b));
        EXPECT_EQ(UnicodeToWindows1252(cp), b) << b;
    }
    EXPECT_EQ(Windows1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(Windows1252ToUnicode(0x93), U'\u201C');
    EXPECT_EQ(Windows1252ToUnicode(0x99), U'\u2122');
    EXPECT_EQ(Windows1252ToUnicode(0x8D), U'\u008D');
}

TEST(Windows1252, SingleByteClass) {
    struct Case {
        char32_t cp;
        bool single;
    } cases[] = {{U'A', true},       {0, true},          {U'\u00A0', true}, {U'\u00FE', true},
                 {U'\u00FF', false}, {U'\u20AC', true},  {U'\u0081', true}, {U'\u0080', false},
                 {U'\u0430', false}, {U'\u2500', false}, {U'\u201C', true}, {U'\u0178', true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSingleByteChar(c.cp), c.single) << std::hex << uint32_t(c.cp);
    EXPECT_EQ(UnicodeToWindows1252(U'\u0430'), -1);
}
