#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/DocumentLayout.h"
#include "document/DocumentReader.h"
#include "helpers/FakePrinterBackend.h"
#include "helpers/RunProgram.h"
#include "pageprinter/EmfText.h"

using namespace cvp::document;
using cvp::pageprinter::TPagePrinter;
using cvp::pageprinter::testing::DecodePage;
using cvp::printing::TPrinterOrientation;

namespace {

std::unique_ptr<cvp::printing::TSMPrinter> A4Printer() {
    auto fake = std::make_unique<cvp::test::FakePrinterBackend>();
    fake->AddPrinter("Laser", cvp::test::FakePrinterBackend::A4(600));
    fake->defaultPrinter = "Laser";
    return std::make_unique<cvp::printing::TSMPrinter>(std::move(fake));
}

// The main window's page printer: half-inch margins, lines cut, not wrapped.
void WindowSettings(TPagePrinter& pp) {
    pp.SetWordWrap(false);
    pp.SetMarginTop(0.5);
    pp.SetMarginBottom(0.5);
    pp.SetMarginLeft(0.5);
    pp.SetMarginRight(0.5);
}

struct Pass {
    std::unique_ptr<cvp::printing::TSMPrinter> printer = A4Printer();
    TPagePrinter pp{printer.get()};
    DocumentLines lines;
    std::vector<std::string> notices;
    LayoutReport report;

    explicit Pass(const std::string& text, LayoutSettings settings = {}, int maxLines = 200) {
        WindowSettings(pp);
        lines = ParseDocument(text);
        LayoutCallbacks callbacks;
        callbacks.notice = [this](const std::string& m) { notices.push_back(m); };
        report = RenderDocument(pp, printer.get(), lines,
                                MeasureDocument(lines, maxLines, settings.reading), settings, "",
                                callbacks);
    }
    std::vector<std::string> PageTexts(int page) const {
        return DecodePage(pp.PageGraphic(page)->bytes).Strings();
    }
};

std::string Repeat(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line + "\n";
    return out;
}

}  // namespace

TEST(RenderDocument, WidestLineChoosesTheOrientation) {
    Pass portrait(std::string(85, 'x') + "\n");
    EXPECT_EQ(portrait.pp.Orientation(), TPrinterOrientation::poPortrait);
    Pass landscape(std::string(86, 'x') + "\n");
    EXPECT_EQ(landscape.pp.Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_GT(landscape.pp.PageGraphic(1)->widthPx, landscape.pp.PageGraphic(1)->heightPx);
    EXPECT_TRUE(landscape.notices.empty());
    // Characters, not bytes: 85 two-byte characters still fit portrait.
    std::string wide;
    for (int i = 0; i < 85; ++i)
        wide += "\xC3\xA9";
    EXPECT_EQ(Pass(wide + "\n").pp.Orientation(), TPrinterOrientation::poPortrait);
}

TEST(RenderDocument, FontShrinksUntilTheLongestPageFits) {
    // 60 lines between form feeds at 12 points do not fit an A4 text area.
    std::string report = "\f" + Repeat("short line", 60) + "\f" + Repeat("x", 10);
    Pass pass(report);
    const int size = pass.pp.Font().size;
    EXPECT_LT(size, 12);
    const long long available = pass.pp.UnitsToPixelsY(pass.pp.TextAreaHeight());
    EXPECT_LE(60LL * pass.pp.TextHeight(), available);
    auto font = pass.pp.Font();
    font.size = size + 1;
    pass.pp.SetFont(font);
    EXPECT_GT(60LL * pass.pp.TextHeight(), available) << "shrank one point too far";
    // Every line of the long page is on one page; the form feed that
    // begins the report makes no empty page before it.
    EXPECT_EQ(pass.pp.PageCount(), 2);
    EXPECT_EQ(pass.PageTexts(1).size(), 60u);

    // Never below the smallest size, however long the page.
    Pass tiny("\f" + Repeat("y", 5000) + "\f\n", {}, 100000);
    EXPECT_EQ(tiny.pp.Font().size, 2);
}

TEST(RenderDocument, WithoutFormFeedsOnlyTheWidthIsFitted) {
    Pass pass(Repeat("z", 500));
    EXPECT_EQ(pass.pp.Font().size, 12);
    EXPECT_GT(pass.pp.PageCount(), 1);  // pages break where the text area is full
    Pass wide(std::string(200, 'w') + "\n");
    EXPECT_LT(wide.pp.Font().size, 12);
    EXPECT_LE(wide.pp.TextWidth(std::u32string(200, U'w')),
              wide.pp.UnitsToPixelsX(wide.pp.TextAreaWidth()));
}

TEST(RenderDocument, FixedSizeKeepsOrientationAndCutsWideLines) {
    LayoutSettings fixed;
    fixed.autoFit = false;
    auto printer = A4Printer();
    TPagePrinter pp(printer.get());
    WindowSettings(pp);
    auto font = pp.Font();
    font.size = 10;
    pp.SetFont(font);
    auto lines = ParseDocument(std::string(300, 'q') + "\n");
    RenderDocument(pp, printer.get(), lines, MeasureDocument(lines, 200), fixed, "");
    EXPECT_EQ(pp.Orientation(), TPrinterOrientation::poPortrait);
    EXPECT_EQ(pp.Font().size, 10);
    auto texts = DecodePage(pp.PageGraphic(1)->bytes).Strings();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LT(texts[0].size(), 300u);
    EXPECT_GT(texts[0].size(), 50u);
}

TEST(RenderDocument, FormFeedsStartPages) {
    LayoutSettings keep;
    keep.reading.keepBlankPages = true;
    Pass first("\fstarts on two\nsecond\n", keep);
    ASSERT_EQ(first.pp.PageCount(), 2);
    EXPECT_TRUE(first.PageTexts(1).empty());
    EXPECT_EQ(first.PageTexts(2), (std::vector<std::string>{"starts on two", "second"}));

    Pass middle("one\nbefore\fafter\nthree\n");
    ASSERT_EQ(middle.pp.PageCount(), 2);
    EXPECT_EQ(middle.PageTexts(1), (std::vector<std::string>{"one"}));
    EXPECT_EQ(middle.PageTexts(2), (std::vector<std::string>{"beforeafter", "three"}));

    // Several form feeds in one line make one page break.
    EXPECT_EQ(Pass("\f\f\f", keep).pp.PageCount(), 2);
    EXPECT_EQ(Pass("\f\n\f\n\f\n", keep).pp.PageCount(), 4);

    Pass empty("");
    EXPECT_EQ(empty.pp.PageCount(), 1);
}

TEST(RenderDocument, NeverWritesTheDocumentFile) {
    namespace fs = std::filesystem;
    cvp::test::TempFolder temp;
    const fs::path dir = temp.Path();
    fs::path doc = dir / "report.txt";
    { std::ofstream(doc) << "keep me\n"; }
    auto printer = A4Printer();
    TPagePrinter pp(printer.get());
    auto lines = ReadDocumentFile(doc.string());
    auto measure = MeasureDocument(lines, 200);

    // A print-to-file setting left over from a print job records pages anyway.
    pp.SetFilename(doc.string());
    pp.SetPrintToFile(true);
    RenderDocument(pp, printer.get(), lines, measure, {}, doc.string());
    EXPECT_EQ(pp.PageCount(), 1);

    LayoutSettings toDocument;
    toDocument.textFile = (dir / "." / "report.txt").string();
    EXPECT_THROW(RenderDocument(pp, printer.get(), lines, measure, toDocument, doc.string()),
                 ELayoutError);
    std::stringstream content;
    content << std::ifstream(doc).rdbuf();
    EXPECT_EQ(content.str(), "keep me\n");

    LayoutSettings toText;
    toText.textFile = (dir / "out.txt").string();
    RenderDocument(pp, printer.get(), lines, measure, toText, doc.string());
    std::stringstream text;
    text << std::ifstream(dir / "out.txt").rdbuf();
    EXPECT_EQ(text.str(), "keep me\n");
    EXPECT_FALSE(pp.PrintToFile());
}

TEST(RenderDocument, AFailureClosesTheLayout) {
    auto printer = A4Printer();
    TPagePrinter pp(printer.get());
    auto lines = ParseDocument("a\nb\n");
    LayoutSettings broken;
    broken.textFile = "/nonexistent-folder/out.txt";
    EXPECT_ANY_THROW(
        RenderDocument(pp, printer.get(), lines, MeasureDocument(lines, 200), broken, ""));
    EXPECT_FALSE(pp.Printing());
    pp.SetMarginTop(1);  // would raise while a layout were still open
}

TEST(RenderDocument, ReportsProgressAndLetsEventsRunWithoutPayingPerLine) {
    auto printer = A4Printer();
    TPagePrinter pp(printer.get());
    auto lines = ParseDocument(Repeat("progress line", 20000));
    std::vector<int> percents;
    int eventCalls = 0;
    LayoutCallbacks callbacks;
    callbacks.progress = [&](int p) { percents.push_back(p); };
    callbacks.processEvents = [&] { ++eventCalls; };
    RenderDocument(pp, printer.get(), lines, MeasureDocument(lines, 200), {}, "", callbacks);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 0);  // reset at the end
    EXPECT_LE(percents.size(), 102u);
    EXPECT_LT(eventCalls, 20000 / 8);
}

// The window keeps the reader's place by these: the first line of each page.
TEST(RenderDocument, ReportsTheFirstLineOfEachPage) {
    struct Layout {
        std::vector<std::pair<int, size_t>> starts;
        std::vector<std::vector<std::string>> pages;
    };
    auto layOut = [](const std::string& text, LayoutSettings settings = {}) {
        Layout layout;
        auto printer = A4Printer();
        TPagePrinter pp{printer.get()};
        WindowSettings(pp);
        const DocumentLines lines = ParseDocument(text);
        LayoutCallbacks callbacks;
        callbacks.pageStarted = [&](int page, size_t line) {
            layout.starts.emplace_back(page, line);
        };
        RenderDocument(pp, printer.get(), lines, MeasureDocument(lines, 200), settings, "",
                       callbacks);
        for (int page = 1; page <= pp.PageCount(); ++page)
            layout.pages.push_back(DecodePage(pp.PageGraphic(page)->bytes).Strings());
        return layout;
    };
    using Starts = std::vector<std::pair<int, size_t>>;
    // A line with a form feed is the first of its page.
    EXPECT_EQ(layOut("a\nb\fc\nd\n\fe\n").starts, (Starts{{1, 0}, {2, 1}, {3, 3}}));
    // A full page goes on with the next line.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + "\n";
    LayoutSettings fixed;
    fixed.autoFit = false;
    const Layout full = layOut(text, fixed);
    ASSERT_GE(full.pages.size(), 3u);
    ASSERT_EQ(full.starts.size(), full.pages.size());
    for (size_t page = 0; page < full.pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_EQ(full.starts[page].first, static_cast<int>(page + 1));
        ASSERT_FALSE(full.pages[page].empty());
        EXPECT_EQ(full.pages[page].front(), "line " + std::to_string(full.starts[page].second));
    }
}

TEST(RenderDocument, FormFeedsMakeNoBlankSheets) {
    // Each page begins with a form feed and the report ends with one, as
    // line printers' output does: three pages, not five.
    const std::string report = "\fone\n\ftwo\n\fthree\n\f\n   \n";
    Pass pass(report);
    ASSERT_EQ(pass.pp.PageCount(), 3);
    EXPECT_EQ(pass.PageTexts(1), (std::vector<std::string>{"one"}));
    EXPECT_EQ(pass.PageTexts(3), (std::vector<std::string>{"three"}));
    LayoutSettings keep;
    keep.reading.keepBlankPages = true;
    EXPECT_EQ(Pass(report, keep).pp.PageCount(), 5);
    // Blank lines that close a page with text on it stay there.
    EXPECT_EQ(Pass("text\n\n\n").PageTexts(1), (std::vector<std::string>{"text"}));
    // A last page that begins with a form feed and is the report's only
    // page is still fitted to its height.
    Pass tall("\f" + Repeat("y", 5000) + "\f\n", {}, 100000);
    EXPECT_EQ(tall.pp.Font().size, 2);
}

TEST(RenderDocument, CarriageControlMakesThePagesAndSpacing) {
    LayoutSettings asa;
    asa.reading.asa = true;
    const std::string listing =
        "1PAGE ONE\n"
        " single\n"
        "0double\n"
        "-triple\n"
        "1PAGE TWO\n"
        "xunknown control\n"
        "1PAGE THREE\n";
    Pass pass(listing, asa);
    ASSERT_EQ(pass.pp.PageCount(), 3);  // one page per '1', none empty before the first
    EXPECT_EQ(pass.PageTexts(1),
              (std::vector<std::string>{"PAGE ONE", "single", "double", "triple"}));
    EXPECT_EQ(pass.PageTexts(2), (std::vector<std::string>{"PAGE TWO", "unknown control"}));
    EXPECT_EQ(pass.report.unknownControls, 1u);
    EXPECT_FALSE(pass.report.looksLikeAsa);
    // The blank lines are there: "double" is two lines below "single".
    auto rows = DecodePage(pass.pp.PageGraphic(1)->bytes);
    ASSERT_EQ(rows.texts.size(), 4u);
    const int lh = rows.texts[1].y - rows.texts[0].y;
    EXPECT_EQ(rows.texts[2].y - rows.texts[1].y, 2 * lh);
    EXPECT_EQ(rows.texts[3].y - rows.texts[2].y, 3 * lh);

    // Read plainly, the same listing prints its control column, is offered
    // carriage control, and hears of it.
    std::string clean = listing;
    clean[clean.find("xunknown")] = ' ';
    Pass plain(clean);
    EXPECT_EQ(plain.pp.PageCount(), 1);
    EXPECT_EQ(plain.PageTexts(1).front(), "1PAGE ONE");
    EXPECT_TRUE(plain.report.looksLikeAsa);
    EXPECT_EQ(LayoutMessages(plain.report, {}).back(),
              "the report looks like a listing with carriage control in column 1; First column "
              "is carriage control (--asa) reads it so");
}

TEST(RenderDocument, SaysWhatWasCutAndWhatDroveTheFitBelowReadable) {
    std::string report = Repeat("ordinary line", 20) + std::string(700, 'w') + " tail\n";
    Pass pass(report);
    EXPECT_EQ(pass.report.fittedSize, pass.pp.Font().size);
    ASSERT_TRUE(pass.report.fitCause);
    EXPECT_EQ(*pass.report.fitCause, "line 21 has 705 characters");
    EXPECT_EQ(pass.report.cutLines.size(), 1u);
    EXPECT_EQ(pass.report.cutLines[0].line, 20u);
    EXPECT_LT(pass.report.cutLines[0].kept, 705u);

    // A smallest size keeps the rest readable; wrapped, nothing is cut.
    LayoutSettings readable;
    readable.minFontSize = 8;
    readable.wrapLongLines = true;
    Pass wrapped(report, readable);
    EXPECT_EQ(wrapped.pp.Font().size, 8);
    EXPECT_TRUE(wrapped.report.cutLines.empty());
    EXPECT_FALSE(wrapped.report.fitCause);
    EXPECT_GT(wrapped.PageTexts(1).size(), 21u);

    // The page with the most lines is named when the height drove the fit.
    Pass tall(Repeat("a", 3) + "\f" + Repeat("b", 400) + "\fc\n", {}, 1000);
    ASSERT_TRUE(tall.report.fitCause);
    EXPECT_EQ(*tall.report.fitCause, "page 2 has 400 lines");
}
