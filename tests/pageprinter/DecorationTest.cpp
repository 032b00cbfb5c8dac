#include <gtest/gtest.h>
#include <utime.h>

#include <string>
#include <vector>

#include "EmfText.h"
#include "TestPrinters.h"
#include "helpers/RunProgram.h"
#include "pageprinter/FriendlyFormat.h"
#include "pageprinter/PageDecoration.h"
#include "pageprinter/TPagePrinter.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {
namespace {

using testing::DecodePage;
using testing::Letter600;
using testing::MakePrinter;
using Strings = std::vector<std::string>;

// Letter paper at 600 dpi, half-inch margins: the text area is 4500 x 6000
// pixels at (198, 180); a 10-point line is 83 pixels.
class Decoration : public ::testing::Test {
protected:
    void SetUp() override {
        pp.SetMarginLeft(0.5);
        pp.SetMarginRight(0.5);
        pp.SetMarginTop(0.5);
        pp.SetMarginBottom(0.5);
        adv = pp.TextWidth(U"0");
        ASSERT_GT(adv, 0);
        ASSERT_EQ(pp.LineHeight(), 83);
    }
    // Report lines i = 0, 1, ... marked and written as "line i".
    void WriteReport(int count) {
        pp.SetReportLineCount(static_cast<size_t>(count));
        pp.BeginDoc();
        for (int i = 0; i < count; ++i) {
            pp.MarkReportLine(static_cast<size_t>(i));
            const std::string text = "line " + std::to_string(i);
            pp.WriteLine(Utf8ToU32(text));
        }
        pp.EndDoc();
    }

    std::unique_ptr<cvp::printing::TSMPrinter> printer = MakePrinter(Letter600());
    TPagePrinter pp{printer.get()};
    int adv = 0;
};

TEST(HeaderLines, PartsBecomeColumnsWhereTheyBelong) {
    struct Case {
        std::u32string typed;
        std::u32string data;
        std::u32string format;
    };
    // A 7.5-inch text area.
    const Case cases[] = {
        {U"", U"", U""},
        {U"A", U"A", U"<7.5"},
        {U"|B", U"B", U"^7.5"},
        {U"||C", U"C", U">7.5"},
        {U"A||C", U"A|C", U"<3.75|>3.75"},
        {U"A|B", U"A|B|", U"<2.5|^2.5|>2.5"},
        // The centre stays centred without a left part.
        {U"|B|C", U" |B|C", U"<2.5|^2.5|>2.5"},
        {U"&f|&p of &N|x", U"report.txt|{$PAGE} of {$PAGES}|x", U"<2.5|^2.5|>2.5"},
    };
    for (const Case& c : cases) {
        TPagePrinter pp(nullptr);
        pp.SetMarginLeft(0.5);
        pp.SetMarginRight(0.5);
        pp.SetDocumentFile("/data/report.txt");
        TPageDecoration decoration;
        decoration.header = ParseHeaderLine(c.typed);
        pp.SetDecoration(decoration);
        EXPECT_EQ(pp.Header(), c.data) << U32ToUtf8(c.typed);
        if (!c.data.empty()) {
            EXPECT_EQ(pp.HeaderFormat(), c.format) << U32ToUtf8(c.typed);
        }
    }
}

TEST(HeaderLines, ABackslashKeepsASeparatorInItsPart) {
    struct Case {
        std::u32string typed;
        THeaderLine line;
    };
    const Case cases[] = {
        {U"a\\|b|c", {U"a|b", U"c", U""}},     {U"\\||\\|", {U"|", U"|", U""}},
        {U"a\\\\|b", {U"a\\|b", U"", U""}},    {U"a|b|c|d", {U"a", U"b", U"c|d"}},
        {U"a\\b|c\\", {U"a\\b", U"c\\", U""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHeaderLine(c.typed), c.line) << U32ToUtf8(c.typed);
}

TEST(HeaderLines, PresetsAreKnownBack) {
    for (THeaderPreset preset :
         {THeaderPreset::hpNone, THeaderPreset::hpPage, THeaderPreset::hpFull}) {
        TPageDecoration decoration;
        decoration.barLines = 3;  // not part of a preset
        ApplyPreset(decoration, preset);
        EXPECT_EQ(PresetOf(decoration), preset);
        EXPECT_EQ(decoration.barLines, 3);
    }
    TPageDecoration own;
    own.footer.left = U"&f";
    EXPECT_EQ(PresetOf(own), std::nullopt);
    EXPECT_EQ(FriendlyText(ParseHeaderLine(U"|| Page &p")), U"&r Page &p");
}

// Pages with the "Page N" preset are the pages the page-number footer has
// always made, byte for byte.
TEST_F(Decoration, PagePresetDrawsWhatThePageNumberFooterDrew) {
    TPagePrinter old(printer.get());
    for (TPagePrinter* p : {&old, &pp}) {
        p->SetMarginTop(0.5);
        p->SetMarginLeft(0.5);
        p->SetMarginRight(0.5);
        p->SetMarginBottom(0.75);
    }
    old.SetFriendlyFooter(U"&r Page &p");
    TPageDecoration decoration;
    ApplyPreset(decoration, THeaderPreset::hpPage);
    pp.SetDecoration(decoration);
    for (TPagePrinter* p : {&old, &pp}) {
        p->BeginDoc();
        for (int i = 0; i < 100; ++i)
            p->WriteLine(U"ledger line");
        p->EndDoc();
    }
    ASSERT_EQ(pp.PageCount(), old.PageCount());
    ASSERT_GT(pp.PageCount(), 1);
    for (int page = 1; page <= pp.PageCount(); ++page)
        EXPECT_EQ(pp.PageGraphic(page)->bytes, old.PageGraphic(page)->bytes) << page;
}

TEST_F(Decoration, FullPresetIsABoldHeaderThatCountsThePages) {
    TPageDecoration decoration;
    ApplyPreset(decoration, THeaderPreset::hpFull);
    pp.SetDecoration(decoration);
    pp.SetDocumentFile("/data/report.txt");
    EXPECT_TRUE(pp.UsesPageTotal());
    pp.SetPageTotal(2);
    pp.BeginDoc();
    pp.WriteLine(U"body");
    pp.NewPage();
    pp.EndDoc();
    const auto page = DecodePage(pp.PageGraphic(2)->bytes);
    ASSERT_EQ(page.texts.size(), 3u);
    EXPECT_EQ(page.texts[0].Utf8(), "report.txt");
    EXPECT_EQ(page.texts[1].Utf8(), U32ToUtf8(CurrentMacroValues("").shortDate));
    EXPECT_EQ(page.texts[2].Utf8(), "Page 2 of 2");
    for (const auto& text : page.texts)
        EXPECT_EQ(text.weight, 700) << text.Utf8();
    // The report's own lines keep the plain face.
    EXPECT_EQ(DecodePage(pp.PageGraphic(1)->bytes).texts.back().weight, 400);

    // Unknown, the count shows as such rather than as a wrong number.
    pp.SetPageTotal(0);
    pp.BeginDoc();
    pp.EndDoc();
    EXPECT_EQ(DecodePage(pp.PageGraphic(1)->bytes).texts[2].Utf8(), "Page 1 of ?");
}

TEST_F(Decoration, FileAndPrinterMacros) {
    cvp::test::TempFolder tmp;
    const std::string report = tmp.Write("report.txt", "x\n");
    std::tm changed{};
    changed.tm_year = 2021 - 1900;
    changed.tm_mon = 5;
    changed.tm_mday = 7;
    changed.tm_hour = 8;
    changed.tm_min = 9;
    changed.tm_isdst = -1;
    utimbuf times{};
    times.actime = times.modtime = std::mktime(&changed);
    ASSERT_EQ(::utime(report.c_str(), &times), 0);
    pp.SetDocumentFile(report);
    pp.SetFriendlyHeader(U"&f|&m{%Y-%m-%d %H:%M}|&q|&m");
    EXPECT_EQ(pp.Header(), U"report.txt|2021-06-07 08:09|Fake|06/07/21 08:09:00");
    // Without a file there is no last change; without a printer no name.
    TPagePrinter none(nullptr);
    none.SetDocumentFile(tmp.File("missing.txt"));
    none.SetFriendlyHeader(U"[&m{%Y}][&q]");
    EXPECT_EQ(none.Header(), U"[ ][ ]");
}

// Typed, or from a macro's value, a separator is text of its column.
TEST_F(Decoration, SeparatorsInTheTextSplitNoColumn) {
    pp.SetDocumentFile("/data/a|b.txt");
    TPageDecoration decoration;
    decoration.header = ParseHeaderLine(U"&f|x\\|y|&F");
    decoration.footer.left = U"in|out";
    pp.SetDecoration(decoration);
    pp.BeginDoc();
    pp.EndDoc();
    Strings texts;
    for (const auto& text : DecodePage(pp.PageGraphic(1)->bytes).texts)
        texts.push_back(text.Utf8());
    EXPECT_EQ(texts, (Strings{"a|b.txt", "x|y", "/data/a|b.txt", "in|out"}));
}

TEST_F(Decoration, LineNumbersStandInAGutterOfTheirOwn) {
    TPageDecoration decoration;
    decoration.lineNumbers = TLineNumbering::lnEveryLine;
    pp.SetDecoration(decoration);
    pp.SetReportLineCount(12);
    // Two digits and a blank.
    ASSERT_EQ(pp.GutterWidthPx(), 3 * adv);
    WriteReport(12);
    const auto page = DecodePage(pp.PageGraphic(1)->bytes);
    ASSERT_EQ(page.texts.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        // The number and its line in one output: the number right-aligned
        // against the blank, the line's text where the gutter ends.
        const auto& line = page.texts[static_cast<size_t>(i)];
        const std::string number = std::to_string(i + 1);
        EXPECT_EQ(line.Utf8(), number + " line " + std::to_string(i));
        EXPECT_EQ(line.x + static_cast<int>(number.size()) * adv, 198 + 2 * adv);
        int textX = line.x;
        for (size_t k = 0; k <= number.size(); ++k)
            textX += line.dx[k];
        EXPECT_EQ(textX, 198 + 3 * adv) << line.Utf8();
        EXPECT_EQ(line.y, 180 + i * 83);
    }
}

TEST_F(Decoration, EveryFifthNumberAndNoneOnAWrappedPiece) {
    TPageDecoration decoration;
    decoration.lineNumbers = TLineNumbering::lnEveryFifth;
    decoration.firstLineNumber = 3;
    pp.SetDecoration(decoration);
    pp.SetWordWrap(true);
    const int columns = (4500 - pp.GutterWidthPx()) / adv;
    pp.SetReportLineCount(4);
    pp.BeginDoc();
    for (size_t i = 0; i < 4; ++i) {
        pp.MarkReportLine(i);
        // Report line 5 (index 2) is long enough to wrap once.
        pp.WriteLine(i == 2 ? std::u32string(static_cast<size_t>(columns) + 5, U'w') : U"x");
    }
    pp.WriteLine(U"unmarked");
    pp.EndDoc();
    Strings starts;
    for (const auto& text : DecodePage(pp.PageGraphic(1)->bytes).texts) {
        const std::string utf8 = text.Utf8();
        starts.push_back(utf8.substr(0, std::min<size_t>(utf8.size(), 3)) + "@" +
                         std::to_string(text.x - 198) + "," + std::to_string((text.y - 180) / 83));
    }
    const std::string body = std::to_string(pp.GutterWidthPx());
    EXPECT_EQ(starts, (Strings{"x@" + body + ",0", "x@" + body + ",1", "5 w@0,2",
                               "www@" + body + ",3", "x@" + body + ",4", "unm@" + body + ",5"}));
    EXPECT_EQ(pp.LinesFor(std::u32string(static_cast<size_t>(columns) + 5, U'w')), 2);
    EXPECT_EQ(pp.LinesFor(std::u32string(static_cast<size_t>(columns), U'w')), 1);
}

TEST_F(Decoration, BandsFillTheTextAreaBehindTheLines) {
    const int perPage = pp.LinesPerPage();
    ASSERT_EQ(perPage, 5999 / 83);
    for (int band : {1, 3}) {
        TPageDecoration decoration;
        decoration.barLines = band;
        decoration.barColour = TBarColour::bcGreen;
        pp.SetDecoration(decoration);
        pp.BeginDoc();
        pp.WriteLine(U"one line");
        pp.EndDoc();
        const auto fills = DecodePage(pp.PageGraphic(1)->bytes).fills;
        ASSERT_FALSE(fills.empty());
        for (size_t i = 0; i < fills.size(); ++i) {
            const int first = static_cast<int>(i) * 2 * band;
            const int last = std::min(first + band, perPage);
            EXPECT_EQ(fills[i],
                      (testing::FillRecord{198, 180 + first * 83, 198 + 4500, 180 + last * 83,
                                           BarFill(TBarColour::bcGreen)}))
                << "bands of " << band << ", band " << i;
        }
        EXPECT_EQ(static_cast<int>(fills.size()), (perPage + 2 * band - 1) / (2 * band));
    }
    EXPECT_NE(BarFill(TBarColour::bcGreen), BarFill(TBarColour::bcGrey));
    EXPECT_EQ(BarFill(TBarColour::bcGreen, true), BarFill(TBarColour::bcGrey));
}

TEST_F(Decoration, TextFileKeepsTheNumbersColumn) {
    cvp::test::TempFolder tmp;
    TPageDecoration decoration;
    decoration.lineNumbers = TLineNumbering::lnEveryFifth;
    decoration.barLines = 1;  // nothing to shade in a text file
    pp.SetDecoration(decoration);
    pp.SetFilename(tmp.File("out.txt"));
    pp.SetPrintToFile(true);
    WriteReport(6);
    pp.SetPrintToFile(false);
    EXPECT_EQ(cvp::test::ReadFile(tmp.File("out.txt")),
              "  line 0\n  line 1\n  line 2\n  line 3\n5 line 4\n  line 5\n");
}

}  // namespace
}  // namespace cvp::pageprinter
