#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPrinters.h"
#include "pageprinter/PageSearch.h"
#include "pageprinter/PageText.h"
#include "pageprinter/TPagePrinter.h"

namespace cvp::pageprinter {
namespace {

using testing::Caps;
using testing::MakePrinter;

// 720 dpi: a character is 60 pixels wide and a line 100 high; the text area
// is 1200 x 1000 pixels at (0, 0), so a page holds 20 characters by 9 lines,
// with a 400-pixel bottom margin for the footer.
class PageSearch : public ::testing::Test {
protected:
    void SetUp() override {
        // A 400 px bottom margin leaves a 1000 px text area and a band below it for the footer.
        pp.SetMarginBottom(400.0 / 720);
        pp.SetFriendlyFooter(U"&lLedger&r Page &p");
        ASSERT_EQ(pp.TextWidth(U"x"), 60);
        ASSERT_EQ(pp.PrintableWidthPx(), 1200);
        ASSERT_EQ(pp.PrintableHeightPx(), 1000);
    }
    void LayOut(const std::vector<std::u32string>& lines) {
        pp.BeginDoc();
        for (const auto& line : lines)
            pp.WriteLine(line);
        pp.EndDoc();
    }
    // One TPageSearch is reused for every page, and matches are gathered in page order.
    std::vector<TFindMatch> FindAll(std::u32string_view text, TFindOptions options = {}) {
        TPageSearch search(text, options);
        std::vector<TFindMatch> all;
        for (int n = 1; n <= pp.PageCount(); ++n) {
            auto page = search.FindInPage(n, pp.PageGraphic(n)->bytes);
            all.insert(all.end(), page.begin(), page.end());
        }
        return all;
    }

    std::unique_ptr<cvp::printing::TSMPrinter> printer = MakePrinter(Caps(720, 1200, 1400, 0, 0));
    TPagePrinter pp{printer.get()};
};

TEST_F(PageSearch, FindsTheTextWhereTheLayoutPutIt) {
    pp.SetWordWrap(true);
    LayOut({U"a\tb", U"0123456789ABCDEFGHIJKLMN", U"ledger and journal total", U"5", U"6", U"7",
            U"8", U"9", U"page two"});
    // Nine lines fill page 1, so "9" and "page two" go to page 2.
    ASSERT_EQ(pp.PageCount(), 2);

    // The tab is found as the blanks it became.
    auto tab = FindAll(U"a       b");
    ASSERT_EQ(tab.size(), 1u);
    EXPECT_EQ(tab[0].page, 1);
    EXPECT_EQ(tab[0].left, 0);
    EXPECT_EQ(tab[0].right, 9 * 60);
    // A tab is never found, because the page holds only the blanks it was expanded to.
    EXPECT_TRUE(FindAll(U"\t").empty());

    // Each piece of a wrapped line is a line of its own; nothing spans the break.
    EXPECT_TRUE(FindAll(U"JK").empty());
    auto piece = FindAll(U"LMN");
    ASSERT_EQ(piece.size(), 1u);
    // The 24-character line wrapped after 20 characters; "KLMN" is its second piece, on the third
    // line at y 200.
    EXPECT_EQ(piece[0].lineText, u"KLMN");
    EXPECT_EQ(piece[0].left, 60);
    EXPECT_EQ(piece[0].right, 4 * 60);
    EXPECT_EQ(piece[0].top, 200);
    EXPECT_GE(piece[0].bottom, 300);
    auto word = FindAll(U"total");
    ASSERT_EQ(word.size(), 1u);
    EXPECT_EQ(word[0].top, 400);
    EXPECT_EQ(word[0].lineText, u"total");

    // The footer with its page number; the body's "page two" is not a page 2 footer.
    auto footer = FindAll(U"Page 2", {.matchCase = true});
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer[0].page, 2);
    // The footer's 400 px band centres a 100 px line at (400 - 100) / 2 = 150 below the text area.
    EXPECT_EQ(footer[0].top, 1000 + 150);
    auto pages = FindAll(U"ledger");
    ASSERT_EQ(pages.size(), 3u);  // the footers and the body line, in reading order
    // Case-insensitive: the body line on page 1 comes before page 1's footer.
    EXPECT_EQ(pages[0].lineText, u"ledger and journal ");
    EXPECT_EQ(pages[1].page, 1);
    EXPECT_EQ(pages[2].page, 2);
}

TEST_F(PageSearch, ACutLineIsFoundUpToTheCut) {
    pp.SetWordWrap(false);
    LayOut({U"0123456789ABCDEFGHIJKLMN"});
    EXPECT_EQ(FindAll(U"HIJ").size(), 1u);
    EXPECT_TRUE(FindAll(U"JK").empty());
    EXPECT_TRUE(FindAll(U"LMN").empty());
}

TEST_F(PageSearch, PiecesOfALineAreJoinedByOneBlankOverTheGap) {
    LayOut({U"x"});
    auto lines = ReadPageText(pp.PageGraphic(1)->bytes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, u"x");
    // The footer's left and right cells are joined by one blank, which spans the gap between them.
    EXPECT_EQ(lines[1].text, u"Ledger  Page 1");
    EXPECT_EQ(lines[1].left[6], lines[1].right[5]);  // the joining blank starts after "Ledger"
    EXPECT_EQ(lines[1].right[6], lines[1].left[7]);  // and ends where " Page 1" begins
    // The match crosses the joining blank.
    ASSERT_EQ(FindAll(U"r  P").size(), 1u);
}

TEST_F(PageSearch, DamagedRecordingsGiveTheTextUpToTheDamage) {
    LayOut({U"first", U"second"});
    std::vector<uint8_t> bytes = pp.PageGraphic(1)->bytes;
    // Two body lines and the footer.
    EXPECT_EQ(ReadPageText(bytes).size(), 3u);
    // Cut inside the last record: what came before it is still read.
    bytes.resize(bytes.size() - 30);
    EXPECT_FALSE(ReadPageText(bytes).empty());
    bytes.resize(40);
    // Too short to hold the text records, so nothing is read.
    EXPECT_TRUE(ReadPageText(bytes).empty());
    EXPECT_TRUE(ReadPageText({}).empty());
    // A buffer filled with one repeated byte is no recording and yields nothing.
    std::vector<uint8_t> noise(4096, 0xA5);
    EXPECT_TRUE(ReadPageText(noise).empty());
}

// Builds a one-line page where character i spans x 10i to 10i + 10, so match positions can be
// checked as plain arithmetic.
TPageTextLine LineOf(std::u16string text) {
    TPageTextLine line;
    for (size_t i = 0; i < text.size(); ++i) {
        line.left.push_back(int32_t(10 * i));
        line.right.push_back(int32_t(10 * i + 10));
    }
    line.text = std::move(text);
    line.bottom = 12;
    return line;
}

TEST(PageSearchMatching, CaseAndWholeWords) {
    const TPageTextLine line =
        LineOf(u"Invoice INVOICE invoices Łódź ЖУРНАЛ Σοφός x_invoice 7invoice");
    struct Case {
        std::u32string text;
        TFindOptions options;
        size_t count;
    } cases[] = {
        {U"invoice", {}, 5},
        {U"invoice", {.matchCase = true}, 3},
        {U"invoice", {.wholeWords = true}, 2},
        {U"INVOICE", {.matchCase = true, .wholeWords = true}, 1},
        {U"łÓDŹ", {}, 1},
        {U"журнал", {}, 1},
        {U"журнал", {.matchCase = true}, 0},
        {U"ΣΟΦΌΣ", {}, 1},
        {U"oice INV", {.wholeWords = true}, 0},
        {U"Invoice INVOICE", {.wholeWords = true}, 1},
        {U"", {}, 0},
        {U"€", {}, 0},
        {U"\t", {}, 0},
    };
    for (const Case& c : cases) {
        TPageSearch search(c.text, c.options);
        std::vector<TFindMatch> found;
        search.FindInLine(1, 0, line, found);
        EXPECT_EQ(found.size(), c.count) << "case " << (&c - cases);
    }
    std::vector<TFindMatch> found;
    TPageSearch(U"INVOICES", {}).FindInLine(4, 2, line, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].page, 4);
    EXPECT_EQ(found[0].line, 2);
    // "Invoice " and "INVOICE " take 16 characters, so "invoices" starts at 16 and spans 160 to
    // 240 px.
    EXPECT_EQ(found[0].start, 16u);
    EXPECT_EQ(found[0].left, 160);
    EXPECT_EQ(found[0].right, 240);
}

TEST(PageSearchMatching, OverlappingOccurrencesCountOnce) {
    std::vector<TFindMatch> found;
    TPageSearch(U"aa", {}).FindInLine(1, 0, LineOf(u"aaaaa"), found);
    ASSERT_EQ(found.size(), 2u);
    // After a match the search resumes past it: "aa" in "aaaaa" matches at 0 and 2.
    EXPECT_EQ(found[1].start, 2u);
}

}  // namespace
}  // namespace cvp::pageprinter
