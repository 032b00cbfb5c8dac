#include "pdf/document/PDFFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace cvp::pdf {
namespace {

struct NumberCase {
    double value;
    const char* twoDecimals;
    const char* fiveDecimals;
};

TEST(PDFFormat, NumbersFollowThePatterns) {
    const double inf = std::numeric_limits<double>::infinity();
    const NumberCase cases[] = {
        {0, "0", "0"},
        {-0.0, "0", "0"},
        {0.5, "0.5", "0.5"},
        {12.346, "12.35", "12.346"},
        {3.0, "3", "3"},
        {-1.25, "-1.25", "-1.25"},
        {595, "595", "595"},
        {-842, "-842", "-842"},
        // Values that round to zero never carry a sign.
        {-0.001, "0", "-0.001"},
        {-0.004999, "0", "-0.005"},
        {-0.000004, "0", "0"},
        // Exact binary ties round away from zero.
        {0.125, "0.13", "0.125"},
        {-0.125, "-0.13", "-0.125"},
        {2.375, "2.38", "2.375"},
        {0.015625, "0.02", "0.01563"},
        {-0.015625, "-0.02", "-0.01563"},
        // Not ties: the nearest double lies below the half.
        {1.005, "1", "1.005"},
        {0.285, "0.28", "0.285"},
        // Rounding carries into the integer part.
        {0.999, "1", "0.999"},
        {9.996, "10", "9.996"},
        {-9.999999, "-10", "-10"},
        {0.1 + 0.2, "0.3", "0.3"},
        {1.0 / 3, "0.33", "0.33333"},
        {128 / 255.0, "0.5", "0.50196"},
        {0.016, "0.02", "0.016"},
        {1e9 + 0.25, "1000000000.25", "1000000000.25"},
        {std::nan(""), "0", "0"},
        {inf, "0", "0"},
        {-inf, "0", "0"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(FormatNumber(c.value), c.twoDecimals) << c.value;
        EXPECT_EQ(FormatNumber5(c.value), c.fiveDecimals) << c.value;
    }
}

TEST(PDFFormat, TwoDecimalsAgreeWithPrintfNearHalves) {
    // Values just either side of a half hundredth, none an exact binary tie:
    // the C library's correctly rounded output is the judge.
    const double offsets[] = {0.001, 0.0049999, 0.004999999, 0.005000001, 0.0050001, 0.009};
    for (double base : {0.0, 1.0, 37.0, 595.0, 9999.0, 123456.0, 9999999.0}) {
        for (int cents = 0; cents < 100; ++cents) {
            for (double offset : offsets) {
                for (double sign : {1.0, -1.0}) {
                    const double value = sign * (base + cents / 100.0 + offset);
                    // Exact ties (the sum can land on one) round away from
                    // zero, not to even as printf does; the table covers them.
                    const long double hundredths = std::fabs(value) * 100.0L;  // exact
                    if (hundredths - std::floor(hundredths) == 0.5L)
                        continue;
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "%.2f", value);
                    std::string expected = buf;
                    while (expected.back() == '0')
                        expected.pop_back();
                    if (expected.back() == '.')
                        expected.pop_back();
                    if (expected == "-0")
                        expected = "0";
                    ASSERT_EQ(FormatNumber(value), expected) << buf;
                }
            }
        }
    }
}

TEST(PDFFormat, Integers) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-17), "-17");
    EXPECT_EQ(IntToStr(2147483647), "2147483647");
    EXPECT_EQ(Reference(12), "12 0 R");
}

TEST(PDFFormat, StringEscapesOnlyTheFiveSpecialBytes) {
    EXPECT_EQ(EscapeString(""), "()");
    EXPECT_EQ(EscapeString("C:\\Reports\\daily (v2).txt"), "(C:\\\\Reports\\\\daily \\(v2\\).txt)");
    EXPECT_EQ(EscapeString("a\nb\rc"), "(a\\nb\\rc)");
    EXPECT_EQ(EscapeString("))(("), "(\\)\\)\\(\\()");
    // Tabs, form feeds, NUL and bytes above 127 stay as they are.
    std::string raw("\t\f\x00\xE9\xFF%", 6);
    EXPECT_EQ(EscapeString(raw), "(" + raw + ")");
}

TEST(PDFFormat, TextStringsAreLiteralOnlyWhenPlainAscii) {
    struct Case {
        const char* name;
        std::string text;
        std::string written;
    } cases[] = {
        {"empty", "", "()"},
        {"plain ASCII keeps its escapes", "daily (v2) C:\\x\ttab", "(daily \\(v2\\) C:\\\\x\ttab)"},
        {"line ends", "a\r\nb", "(a\\r\\nb)"},
        {"UTF-8", "M\xC3\xBCller", "<FEFF004D00FC006C006C00650072>"},
        {"parentheses need no escape in hex", "(\xE2\x82\xAC)", "<FEFF002820AC0029>"},
        {"outside the BMP: a surrogate pair", "\xF0\x9F\x98\x80!", "<FEFFD83DDE000021>"},
        {"highest code point", "\xF4\x8F\xBF\xBF", "<FEFFDBFFDFFF>"},
        {"Windows-1252 when not UTF-8", "M\xFCller \x80", "<FEFF004D00FC006C006C00650072002020AC>"},
        {"a cut sequence", "ab\xC3", "<FEFF0061006200C3>"},
        {"an overlong form", "\xC0\xAF", "<FEFF00C000AF>"},
        {"an encoded surrogate", "\xED\xA0\x80", "<FEFF00ED00A020AC>"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "<FEFF00F4009020AC20AC>"},
        // PDFDocEncoding holds accents at 0x18..0x1F and nothing at 0x7F.
        {"control bytes", std::string("a\x1F\x7F\0", 4), "<FEFF0061001F007F0000>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextString(c.text), c.written);
    }
}

TEST(PDFFormat, HexGlyphs) {
    std::string s;
    AppendHex4(s, 0x0003);
    AppendHex4(s, 0xABCD);
    AppendHex4(s, 0xFFFF);
    EXPECT_EQ(s, "0003ABCDFFFF");
}

}  // namespace
}  // namespace cvp::pdf
