// Splitting positioned characters into strings, and rounding the moves
// between them without drift.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "pdf/document/PDFFormat.h"
#include "pdf/metafile/TEMWTextRuns.h"

using namespace cvp::pdf;

namespace {

// Every font advance is half an em; two-byte ones a whole em.
double FontAdvance(bool twoByte, uint32_t) {
    return twoByte ? 1.0 : 0.5;
}

// One-byte codes in parentheses, two-byte ones in angle brackets, Tc only when the run sets a
// character spacing, and g the run's total advance.
std::string Describe(const std::vector<TTextRun>& runs) {
    std::string s;
    for (const TTextRun& r : runs) {
        s += r.TwoByte ? "<" : "(";
        for (uint32_t c : r.Codes)
            s += char(c);
        s += r.TwoByte ? ">" : ")";
        if (r.CharSpacing)
            s += " Tc=" + FormatNumber5(*r.CharSpacing);
        s += " g=" + FormatNumber5(r.Advance) + ";";
    }
    return s;
}

struct RunCase {
    const char* name;
    std::vector<TTextChar> chars;
    double tolerance;
    const char* expected;
};

}  // namespace

// First row: against the font's 0.5 the differences are 0.1, 0 and 0.1, so Tc is their mean 0.2/3
// = 0.06667 and g is 0.6+0.5+0.6 = 1.7. Third row: C's difference of 0.4 exceeds 0.15 yet C closes
// the string; Tc averages only A and B, (0+0.1)/2 = 0.05, while g counts all three, 2.
TEST(TEMWTextRuns, SplitsByToleranceAndClass) {
    const RunCase cases[] = {
        {"advances within tolerance: one string, average difference as spacing",
         {{false, 'A', 0.6}, {false, 'B', 0.5}, {false, 'C', 0.6}},
         0.15,
         "(ABC) Tc=0.06667 g=1.7;"},
        {"exactly at the tolerance still matches",
         {{false, 'A', 0.65}, {false, 'B', 0.35}},
         0.15,
         "(AB) Tc=0 g=1;"},
        {"a larger difference ends the string after that character",
         {{false, 'A', 0.5}, {false, 'B', 0.6}, {false, 'C', 0.9}, {false, 'D', 0.5}},
         0.15,
         "(ABC) Tc=0.05 g=2;(D) Tc=0 g=0.5;"},
        {"a mismatching first character keeps the spacing set before",
         {{false, 'A', 2.0}, {false, 'B', 0.5}},
         0.15,
         "(A) g=2;(B) Tc=0 g=0.5;"},
        {"a change of class starts a new string",
         {{false, 'A', 0.5}, {true, 'x', 1.0}, {true, 'y', 1.1}, {false, 'B', 0.5}},
         0.15,
         "(A) Tc=0 g=0.5;<xy> Tc=0.05 g=2.1;(B) Tc=0 g=0.5;"},
        {"the glyph tolerance is tighter",
         {{true, 'x', 1.12}, {true, 'y', 1.0}},
         0.1,
         "<x> g=1.12;<y> Tc=0 g=1;"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(BuildTextRuns(c.chars, FontAdvance, c.tolerance)), c.expected);
    }
    // No characters give no runs.
    EXPECT_TRUE(BuildTextRuns({}, FontAdvance, 0.15).empty());
}

// Each step returns 7/12 rounded to two decimals with the earlier error carried in; 0.0051 allows
// half a hundredth of accumulated error, so after 132 steps the total still lies that close to 77.
TEST(TEMWTextRuns, MovesCarryTheRoundingSoLongLinesDoNotDrift) {
    // 7/12 em is written as 0.58 or 0.59; 132 of them must still end where
    // the recording puts the line's end.
    TTextMoveRounding rounding;
    double written = 0;
    for (int i = 0; i < 132; ++i) {
        double v = rounding.Next(7.0 / 12.0);
        std::string text = FormatNumber(v);
        double parsed = 0;
        std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The carry is exact only if the returned value survives formatting and parsing unchanged.
        EXPECT_EQ(parsed, v) << "the value returned is the one written";
        written += parsed;
        EXPECT_NEAR(written, (i + 1) * 7.0 / 12.0, 0.0051) << "after character " << i;
    }
}
