#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EmfText.h"
#include "TestPrinters.h"
#include "helpers/RunProgram.h"
#include "pageprinter/TPagePrinter.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {
namespace {

using testing::Caps;
using testing::DecodePage;
using testing::MakePrinter;
using Strings = std::vector<std::string>;

// 720 dpi makes a 10-point em 100 pixels: a monospaced character is 60 pixels
// wide and a line 100 pixels high; the page's text area is 600 x 1000 pixels.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pp.TextWidth(U"x"), 60);
        ASSERT_EQ(pp.LineHeight(), 100);
        ASSERT_EQ(pp.PrintableWidthPx(), 600);
        ASSERT_EQ(pp.PrintableHeightPx(), 1000);
    }
    testing::PageContent Page(int n) { return DecodePage(pp.PageGraphic(n)->bytes); }
    Strings Texts(int n) { return Page(n).Strings(); }
    // Lays out a fresh document of the given lines and returns page 1's strings in recorded order.
    Strings LayOut(const std::vector<std::u32string>& lines) {
        pp.BeginDoc();
        for (const auto& line : lines) {
            pp.WriteLine(line);
        }
        pp.EndDoc();
        return Texts(1);
    }

    std::unique_ptr<cvp::printing::TSMPrinter> printer = MakePrinter(Caps(720, 600, 1000, 0, 0));
    TPagePrinter pp{printer.get()};
};

TEST_F(Layout, ALineExactlyAsWideAsTheTextAreaIsWrittenWhole) {
    // Ten 60 px characters are exactly 600 px, so the line needs no break.
    EXPECT_EQ(LayOut({U"0123456789"}), (Strings{"0123456789"}));
    pp.SetMarginRight(1.0 / 720);  // one pixel less room
    ASSERT_EQ(pp.PrintableWidthPx(), 599);
    // At 599 px only nine characters fit; there is no blank, so the line is broken inside the
    // word.
    EXPECT_EQ(LayOut({U"0123456789"}), (Strings{"012345678", "9"}));
    pp.SetWordWrap(false);
    // Without word wrap the rest of the line is cut off, not carried to a new line.
    EXPECT_EQ(LayOut({U"0123456789"}), (Strings{"012345678"}));
}

TEST_F(Layout, ASingleCharacterWiderThanTheLineIsDrawnAnyway) {
    pp.SetMarginRight(570.0 / 720);
    ASSERT_EQ(pp.PrintableWidthPx(), 30);
    // At 30 px not even one 60 px "W" fits, so each character is drawn alone on its own line and
    // "WW" becomes two lines.
    EXPECT_EQ(LayOut({U"W", U"WW"}), (Strings{"W", "W", "W"}));
}

TEST_F(Layout, WrappingBreaksAfterBlanksAndInsideLongWords) {
    struct Case {
        std::u32string line;
        bool wrap;
        Strings pieces;
    };
    // With ten characters per line: a blank that ends the tenth column stays with the first piece;
    // a blank that would be the eleventh character is dropped; a word with no blank breaks at ten
    // characters; a long word after "aa " is split into 10 + 10 + 3.
    const Case cases[] = {
        {U"aaaa bbbb cccc", true, {"aaaa bbbb ", "cccc"}},   // blank kept at the break
        {U"aaaa bbbbb cccc", true, {"aaaa bbbbb", "cccc"}},  // blank at the break dropped
        {U"abcdefghijklmno", true, {"abcdefghij", "klmno"}},
        {U"aa bbbbbbbbbbbbbbbbbbbbbbb", true, {"aa ", "bbbbbbbbbb", "bbbbbbbbbb", "bbb"}},
        {U"aaaa bbbb cccc", false, {"aaaa bbbb "}},
    };
    for (const Case& c : cases) {
        pp.SetWordWrap(c.wrap);
        EXPECT_EQ(LayOut({c.line}), c.pieces) << U32ToUtf8(c.line);
    }
}

TEST_F(Layout, TabsEmptyLinesAndAlignment) {
    // Tabs move to the next multiple of the tab size: from column 8 a tab goes to column 16,
    // giving 8 blanks.
    EXPECT_EQ(ExpandTabs(U"a\tb", 8), U"a       b");
    EXPECT_EQ(ExpandTabs(U"12345678\tb", 8), U"12345678        b");
    EXPECT_EQ(ExpandTabs(U"\t", 0), U" ");  // never stalls on a zero tab size

    pp.BeginDoc();
    pp.WriteLine(U"a\tb");
    pp.WriteLine(U"");
    pp.SetAlignment(TAlignment::taRightJustify);
    pp.WriteLine(U"abc");
    pp.SetAlignment(TAlignment::taCenter);
    pp.WriteLine(U"abc");
    pp.EndDoc();
    auto page = Page(1);
    ASSERT_EQ(page.texts.size(), 3u);
    EXPECT_EQ(page.texts[0].Utf8(), "a       b");
    EXPECT_EQ(page.texts[0].y, 0);
    // The expanded line is recorded with one 60 px advance per character.
    EXPECT_EQ(page.texts[0].dx, std::vector<int32_t>(9, 60));
    // Right-justified "abc" (180 px) starts at 600 - 180 = 420.
    EXPECT_EQ(page.texts[1].x, 420);  // the empty line took a line of space
    EXPECT_EQ(page.texts[1].y, 200);
    // Centred "abc" starts at (600 - 180) / 2 = 210.
    EXPECT_EQ(page.texts[2].x, 210);
    EXPECT_EQ(page.texts[2].y, 300);
}

TEST_F(Layout, NineLinesOfOneHundredPixelsFillAThousandPixelPage) {
    int newPages = 0, newLines = 0;
    pp.OnNewPage = [&](TPagePrinter&) { ++newPages; };
    pp.OnNewLine = [&](TPagePrinter&) { ++newLines; };
    pp.BeginDoc();
    std::vector<int> lineNumbers;
    for (int i = 1; i <= 10; ++i) {
        pp.WriteLine(U"L" + Utf8ToU32(std::to_string(i)));
        // LineNumber is read after each write, so it shows the next line's index on the page.
        lineNumbers.push_back(pp.LineNumber());
    }
    EXPECT_EQ(pp.PageNumber(), 2);
    pp.EndDoc();
    EXPECT_EQ(pp.PageCount(), 2);
    // After EndDoc the current page is back at the first one.
    EXPECT_EQ(pp.PageNumber(), 1);
    EXPECT_EQ(newPages, 2);
    // OnNewLine fires for each of the 10 line ends plus once for each of the 2 page starts.
    EXPECT_EQ(newLines, 10 + 2);  // every line end and every page start
    EXPECT_EQ(lineNumbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 1}));
    auto first = Page(1);
    ASSERT_EQ(first.texts.size(), 9u);
    EXPECT_EQ(first.texts[8].y, 800);
    EXPECT_EQ(Texts(2), (Strings{"L10"}));
    EXPECT_EQ(Page(2).texts[0].y, 0);
}

TEST_F(Layout, WritePiecesContinueTheLine) {
    pp.BeginDoc();
    pp.Write(U"abc");
    pp.Write(U"def");
    // "abc" and "def" are three 60 px characters each, so the pen is at 360.
    EXPECT_EQ(pp.CurrentX(), 360);
    pp.Write(U"ghijklmno");
    pp.NewLine();
    pp.EndDoc();
    auto page = Page(1);
    // From x 360 only 240 px (4 characters) remain, so "ghijklmno" is split into "ghij" and
    // "klmno".
    ASSERT_EQ(page.Strings(), (Strings{"abc", "def", "ghij", "klmno"}));
    EXPECT_EQ(page.texts[1].x, 180);
    EXPECT_EQ(page.texts[2].x, 360);
    EXPECT_EQ(page.texts[3].x, 0);
    EXPECT_EQ(page.texts[3].y, 100);
}

TEST_F(Layout, NewPageRightAfterBeginDocLeavesOnlyTheHeader) {
    pp.SetHeader(U"HEAD");
    pp.SetHeaderFormat(U"<0.5");
    pp.BeginDoc();
    // NewPage returns the new page's number; page 1 keeps only its header.
    EXPECT_EQ(pp.NewPage(), 2);
    pp.WriteLine(U"body");
    pp.EndDoc();
    ASSERT_EQ(pp.PageCount(), 2);
    EXPECT_EQ(Texts(1), (Strings{"HEAD"}));
    EXPECT_EQ(Texts(2), (Strings{"HEAD", "body"}));
}

TEST_F(Layout, LinesOfAWrappedFooterNeverBreakThePage) {
    // A footer of four rows in a one-inch column hangs below the text area.
    pp.SetFooter(U"aaaa bbbb cccc dddd");
    // "<0.5" is a 360 px column, six characters, so the 19-character footer wraps into four rows.
    pp.SetFooterFormat(U"<0.5");
    int newPages = 0;
    pp.OnNewPage = [&](TPagePrinter&) { ++newPages; };
    pp.BeginDoc();
    pp.WriteLine(U"body");
    pp.EndDoc();
    EXPECT_EQ(pp.PageCount(), 1);
    // The footer's rows never start a page of their own: one page, one OnNewPage call.
    EXPECT_EQ(newPages, 1);
    // Cells keep the blank at their break.
    EXPECT_EQ(Texts(1), (Strings{"aaaa ", "bbbb ", "cccc ", "dddd", "body"}));
}

TEST_F(Layout, TheOpenPageCanBeReadBeforeItIsFinished) {
    pp.BeginDoc();
    pp.WriteLine(U"first");
    EXPECT_EQ(pp.PageCount(), 1);
    // PageGraphic gives the page recorded so far while the document is still open.
    EXPECT_EQ(Texts(1), (Strings{"first"}));
    pp.WriteLine(U"second");
    pp.EndDoc();
    EXPECT_EQ(Texts(1), (Strings{"first", "second"}));
    // Only a finished page carries the end-of-file record.
    EXPECT_TRUE(Page(1).sawEof);
    pp.Clear();
    EXPECT_EQ(pp.PageCount(), 0);
}

TEST_F(Layout, RecordedFontIsTheFontAtPrinterResolution) {
    TFont font = pp.Font();
    font.bold = true;
    pp.SetFont(font);
    LayOut({U"x"});
    auto page = Page(1);
    ASSERT_FALSE(page.fontHeights.empty());
    // A negative height in the recorded font asks for a character height of 100 px, the 10-point
    // em at 720 dpi.
    EXPECT_EQ(page.fontHeights.back(), -100);
    EXPECT_EQ(page.fontFaces.back(), u"Courier New");
    // The recorded page is the printable area, 600 x 1000 px here.
    EXPECT_EQ(pp.PageGraphic(1)->widthPx, 600);
    EXPECT_EQ(pp.PageGraphic(1)->heightPx, 1000);
}

TEST_F(Layout, SupplementaryCharactersGetTheirAdvanceOnTheFirstUnit) {
    std::u16string units;
    std::vector<int32_t> advances;
    U32ToUtf16(U"a\U0001F600b", {7, 9, 11}, units, advances);
    EXPECT_EQ(units, u"a\U0001F600b");
    // The supplementary character becomes a surrogate pair: its advance goes on the first unit and
    // the second gets 0.
    EXPECT_EQ(advances, (std::vector<int32_t>{7, 9, 0, 11}));
}

// --- print to file --------------------------------------------------------

std::string ReadFile(const std::string& path) {
    // Reads the whole file as bytes, so form feeds and non-ASCII output are compared exactly.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TextFile : public Layout {
protected:
    void SetUp() override {
        Layout::SetUp();
        path = temp.File("printed.txt");
        pp.SetFilename(path);
        // The file name must be set before print-to-file is turned on.
        pp.SetPrintToFile(true);
    }
    cvp::test::TempFolder temp;
    std::string path;
};

TEST_F(TextFile, WritesLinesAlignmentAndFormFeeds) {
    pp.BeginDoc();
    EXPECT_TRUE(pp.Printing());
    pp.WriteLine(U"one");
    pp.SetAlignment(TAlignment::taRightJustify);
    pp.WriteLine(U"ab");
    pp.SetAlignment(TAlignment::taLeftJustify);
    // Empty lines never force a page break in a text file, however many there are.
    for (int i = 0; i < 12; ++i) {  // no page breaks of their own
        pp.WriteLine(U"");
    }
    pp.NewPage();
    pp.Write(U"x");
    pp.Write(U"y");
    pp.WriteLine(U"\u00e9\u20ac");
    pp.EndDoc();
    EXPECT_FALSE(pp.Printing());
    // Printing to a file records no page graphics.
    EXPECT_EQ(pp.PageCount(), 0);
    EXPECT_EQ(ReadFile(path),
              "one\n        ab\n" + std::string(12, '\n') + "\f\nxy\xc3\xa9\xe2\x82\xac\n");
}

TEST_F(TextFile, HeaderAtEveryPageStartAndWindows1252) {
    pp.SetTextFileEncoding(TTextFileEncoding::teWindows1252);
    pp.SetHeader(U"H|r");
    pp.SetHeaderFormat(U"<0.25|>0.5");
    pp.BeginDoc();
    pp.WriteLine(U"\u00e9\u20ac\u4e00");
    pp.NewPage();
    pp.EndDoc();
    // 180 px and 360 px columns, 12 px inset, 60 px blanks.
    const std::string header = "H" + std::string(5, ' ') + "r\n";
    // In Windows-1252, characters the code page lacks are written as "?"; the header is repeated
    // at the start of each page.
    EXPECT_EQ(ReadFile(path), header + "\xe9\x80?\n\f\n" + header);
}

TEST_F(TextFile, FileErrorsCarryTheSystemMessage) {
    pp.SetPrintToFile(false);
    pp.SetFilename("/nonexistent-folder-of-the-test/out.txt");
    pp.SetPrintToFile(true);
    try {
        pp.BeginDoc();
        FAIL();
    } catch (const EInOutError& e) {
        // The error carries the system's error code and its message text.
        EXPECT_EQ(e.code().value(), ENOENT);
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
    }
    // EndDoc after a failed BeginDoc still leaves the printer not printing.
    pp.EndDoc();
    EXPECT_FALSE(pp.Printing());
}

}  // namespace
}  // namespace cvp::pageprinter
