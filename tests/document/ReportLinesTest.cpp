/*
 * Tests how report lines combine when overprinted, and how lines with a carriage-control character
 * in the first column are read. Overprint lays one styled line over another. An underscore under a
 * letter underlines it, the same letter again makes it bold, blanks keep what was there, and any
 * other letter replaces it. ReportLineReader reads controlled lines and joins '+' lines onto the
 * line before. It counts controls it does not know, and each line it returns records which
 * document line it came from. LooksLikeCarriageControl decides from the whole document whether it
 * is read this way.
 */
#include <gtest/gtest.h>

#include "document/DocumentReader.h"
#include "document/ReportLines.h"

using namespace cvp::document;
using cvp::pageprinter::TStyleRun;
using cvp::pageprinter::TTextStyle;

namespace {

StyledLine Plain(std::u32string text) {
    return {std::move(text), {}};
}

TTextStyle Bold() {
    TTextStyle s;
    s.bold = true;
    return s;
}

TTextStyle Underlined() {
    TTextStyle s;
    s.underline = true;
    return s;
}

}  // namespace

TEST(Overprint, BlanksLeaveUnderscoresUnderlineRepeatsEmbolden) {
    StyledLine line = Plain(U"TOTAL  DUE");
    // Underscores under TOTAL underline it, the blanks keep the old spaces, DUE written twice
    // becomes bold, and "  x" past the old end is appended plain.
    Overprint(line, Plain(U"_____  DUE  x"));
    EXPECT_EQ(line.text, U"TOTAL  DUE  x");
    EXPECT_EQ(line.runs, (cvp::pageprinter::TStyleRuns{{0, 5, Underlined()}, {7, 3, Bold()}}));

    // An underscore under a letter written later: the letter, underlined.
    StyledLine under = Plain(U"__");
    Overprint(under, Plain(U"ab"));
    EXPECT_EQ(under.text, U"ab");
    EXPECT_EQ(under.runs, (cvp::pageprinter::TStyleRuns{{0, 2, Underlined()}}));

    // Another letter replaces, with its own style.
    StyledLine replaced = Plain(U"a");
    Overprint(replaced, Plain(U"b"));
    EXPECT_EQ(replaced.text, U"b");
    EXPECT_TRUE(replaced.runs.empty());
}

TEST(ReportLineReader, CarriageControlOverprintsAndCounts) {
    const DocumentLines lines = ParseDocument("1HEAD\n+____\n+HEAD\n\n?odd\n+\n");
    ReadingSettings asa;
    asa.asa = true;
    ReportLineReader reader(lines, asa);
    ReportLine line;
    ASSERT_TRUE(reader.Next(line));
    EXPECT_FALSE(line.newPage);  // the first page needs no break
    EXPECT_EQ(line.line.text, U"HEAD");
    TTextStyle both = Bold();
    both.underline = true;
    EXPECT_EQ(line.line.runs, (cvp::pageprinter::TStyleRuns{{0, 4, both}}));
    ASSERT_TRUE(reader.Next(line));  // an empty line has no control to read
    EXPECT_EQ(line.source, 3u);
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line.line.text, U"odd");
    EXPECT_FALSE(reader.Next(line));
    EXPECT_EQ(reader.UnknownControls(), 1u);
}

TEST(LooksLikeCarriageControl, NeedsEveryLineControlledAndTwoPages) {
    struct Case {
        const char* text;
        bool looks;
    } cases[] = {
        {"1PAGE\n data\n0more\n\n1PAGE\n+____\n", true},
        {"1PAGE\n data\n", false},                     // one page
        {"1PAGE\n data\n1PAGE\nplain text\n", false},  // a line without control
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LooksLikeCarriageControl(ParseDocument(c.text)), c.looks) << c.text;
}
