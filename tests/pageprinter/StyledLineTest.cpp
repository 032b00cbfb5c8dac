#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EmfText.h"
#include "TestPrinters.h"
#include "helpers/RunProgram.h"
#include "pageprinter/PageText.h"
#include "pageprinter/TPagePrinter.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {
namespace {

using testing::Caps;
using testing::DecodePage;
using testing::MakePrinter;
using Strings = std::vector<std::string>;

TTextStyle Bold() {
    TTextStyle s;
    s.bold = true;
    return s;
}

// 720 dpi: a 10-point em is 100 pixels, a monospaced character 60 pixels
// wide; the text area is 1200 x 1000 pixels, twenty characters across.
class StyledLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pp.PrintableWidthPx(), 1200);
        ASSERT_EQ(pp.LineHeight(), 100);
    }
    testing::PageContent Page(int n) { return DecodePage(pp.PageGraphic(n)->bytes); }
    // Each drawn line as one string, bold segments in brackets.
    Strings MarkedLines(int n) {
        std::map<int, std::string> lines;
        for (const testing::TextRecord& t : Page(n).texts) {
            lines[t.y] += t.weight == 700 ? "[" + t.Utf8() + "]" : t.Utf8();
        }
        Strings out;
        for (const auto& [y, line] : lines) {
            out.push_back(line);
        }
        return out;
    }

    std::unique_ptr<cvp::printing::TSMPrinter> printer = MakePrinter(Caps(720, 1200, 1000, 0, 0));
    TPagePrinter pp{printer.get()};
};

TEST_F(StyledLine, SegmentsTakeTheirStyleAndKeepThePlainLinesColumns) {
    // A proportional face: its bold advances differ from the plain ones, so a
    // segment measured in its own face would drift off the plain columns.
    pp.SetFont({.name = "DejaVu Sans", .size = 8});
    pp.SetTabSize(4);
    const std::u32string line = U"Wi\tBOLD red mm uu";
    TTextStyle red, slanted, marked;
    red.foreground = 0x0000CD;
    slanted.italic = slanted.strikeOut = true;
    marked.underline = true;
    marked.background = 0x00FFFF;
    const TStyleRuns runs = {{3, 4, Bold()}, {8, 3, red}, {12, 2, slanted}, {15, 2, marked}};
    pp.BeginDoc();
    pp.WriteLine(line);
    pp.WriteLine(line, runs);
    pp.WriteLine(U"after");
    pp.EndDoc();

    const testing::PageContent page = Page(1);
    ASSERT_EQ(page.texts.size(), 10u);
    const testing::TextRecord& plain = page.texts[0];
    ASSERT_EQ(plain.Utf8(), "Wi  BOLD red mm uu");
    const std::vector<testing::TextRecord> styled(page.texts.begin() + 1, page.texts.end() - 1);
    Strings texts;
    for (const testing::TextRecord& t : styled) {
        texts.push_back(t.Utf8());
    }
    EXPECT_EQ(texts, (Strings{"Wi  ", "BOLD", " ", "red", " ", "mm", " ", "uu"}));
    size_t at = 0;
    for (const testing::TextRecord& t : styled) {
        SCOPED_TRACE(t.Utf8());
        int x = plain.x;
        for (size_t i = 0; i < at; ++i) {
            x += plain.dx[i];
        }
        EXPECT_EQ(t.x, x);
        EXPECT_EQ(t.y, plain.y + pp.LineHeight());
        EXPECT_EQ(t.dx, std::vector<int32_t>(plain.dx.begin() + long(at),
                                             plain.dx.begin() + long(at + t.dx.size())));
        at += t.dx.size();
    }
    const auto& bold = styled[1];
    const auto& coloured = styled[3];
    const auto& italic = styled[5];
    const auto& underlined = styled[7];
    EXPECT_EQ(bold.weight, 700);
    EXPECT_EQ(coloured.color, 0x0000CDu);
    EXPECT_TRUE(italic.italic && italic.strikeOut);
    EXPECT_TRUE(underlined.underline);
    for (size_t i : {0, 2, 4, 6}) {
        const auto& t = styled[i];
        EXPECT_TRUE(t.weight == 400 && !t.italic && !t.underline && !t.strikeOut && t.color == 0)
            << "plain segment " << i;
    }
    // The background spans the segment's advances and the whole line height.
    int right = underlined.x;
    for (int32_t dx : underlined.dx) {
        right += dx;
    }
    EXPECT_EQ(page.fills,
              (std::vector<testing::FillRecord>{
                  {underlined.x, underlined.y, right, underlined.y + pp.LineHeight(), 0x00FFFF}}));
    // Search and page text read the segments back as the one line.
    const auto read = ReadPageText(pp.PageGraphic(1)->bytes);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].text, u"Wi  BOLD red mm uu");
    // The next plain line is back in the page's font and colour.
    const auto& after = page.texts.back();
    EXPECT_EQ(after.Utf8(), "after");
    EXPECT_TRUE(after.weight == 400 && !after.underline && after.color == 0);
}

TEST_F(StyledLine, WrappedPiecesAndCutLinesKeepTheirPartOfTheRuns) {
    struct Case {
        bool wrap;
        std::u32string line;
        TStyleRuns runs;
        Strings lines;
    };
    const Case cases[] = {
        // A run across a break inside a word.
        {true,
         U"0123456789abcdefghijKLMNO",
         {{18, 4, Bold()}},
         {"0123456789abcdefgh[ij]", "[KL]MNO"}},
        // The blank dropped at the break shifts the next piece's runs.
        {true,
         U"aaaaaaaaaaaaaaaaaaBB CCC",
         {{18, 2, Bold()}, {21, 3, Bold()}},
         {"aaaaaaaaaaaaaaaaaa[BB]", "[CCC]"}},
        // A blank kept at the break stays in its run.
        {true,
         U"aaaa bbbb cccc dddd eeee",
         {{15, 7, Bold()}},
         {"aaaa bbbb cccc [dddd ]", "[ee]ee"}},
        // A tab's blanks move the runs after it.
        {true, U"\tabcdefghijklmnop", {{1, 3, Bold()}}, {"        ", "[abc]defghijklmnop"}},
        {false, U"0123456789abcdefghijKLMNO", {{18, 4, Bold()}}, {"0123456789abcdefgh[ij]"}},
        {false, U"0123456789abcdefghij", {{20, 5, Bold()}}, {"0123456789abcdefghij"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U32ToUtf8(c.line));
        pp.SetWordWrap(c.wrap);
        pp.BeginDoc();
        pp.WriteLine(c.line, c.runs);
        EXPECT_EQ(pp.LastLineCut(), !c.wrap && c.line.size() > 20);
        pp.EndDoc();
        EXPECT_EQ(MarkedLines(1), c.lines);
    }
}

TEST_F(StyledLine, PlainRunsRecordTheSameBytesAsAPlainLine) {
    const std::vector<std::u32string> lines = {U"plain",
                                               U"a\tb\tc",
                                               U"aaaa bbbb cccc dddd eeee ffff",
                                               U"",
                                               U"0123456789abcdefghijKLMNO",
                                               U"x",
                                               U"y",
                                               U"z",
                                               U"w",
                                               U"v",
                                               U"u",
                                               U"t"};  // past the page's end
    auto layOut = [&](int form) {
        pp.BeginDoc();
        for (size_t i = 0; i < lines.size(); ++i) {
            pp.SetWordWrap(i != 4);
            const std::u32string& line = lines[i];
            if (form == 0) {
                pp.WriteLine(line);
            } else if (form == 1) {
                pp.WriteLine(line, {});
            } else {
                pp.WriteLine(line, {{0, line.size(), TTextStyle{}}});
            }
        }
        pp.EndDoc();
        std::vector<std::vector<uint8_t>> pages;
        for (int n = 1; n <= pp.PageCount(); ++n) {
            pages.push_back(pp.PageGraphic(n)->bytes);
        }
        return std::make_pair(pages, pp.CutLines());
    };
    const auto plain = layOut(0);
    ASSERT_EQ(plain.first.size(), 2u);
    ASSERT_EQ(plain.second, 1);
    EXPECT_EQ(layOut(1), plain);
    EXPECT_EQ(layOut(2), plain);
}

TEST_F(StyledLine, TextFilesGetTheCharactersOnly) {
    cvp::test::TempFolder temp;
    const std::string path = temp.File("styled.txt");
    pp.SetFilename(path);
    pp.SetPrintToFile(true);
    TTextStyle coloured = Bold();
    coloured.background = 0xFF0000;
    pp.BeginDoc();
    pp.WriteLine(U"a\tBB c", {{1, 3, coloured}});
    pp.EndDoc();
    EXPECT_EQ(cvp::test::ReadFile(path), "a       BB c\n");
}

}  // namespace
}  // namespace cvp::pageprinter
