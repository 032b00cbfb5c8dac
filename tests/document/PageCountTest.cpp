// The page count a header shows is known before the first page: it must be
// the count the pass then makes, wherever the pages break.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "document/DocumentLayout.h"
#include "document/DocumentReader.h"
#include "helpers/FakePrinterBackend.h"
#include "helpers/RunProgram.h"
#include "pageprinter/EmfText.h"

using namespace cvp::document;
using cvp::pageprinter::TPagePrinter;
using cvp::pageprinter::testing::DecodePage;

namespace {

// Sets up one layout pass on a fake A4 printer with word wrap off and half-unit margins. The
// footer's "&N" prints the page total, which the test reads back from the last page. printer is
// declared before pp, so pp is destroyed first, while the printer it was given still exists.
struct CountedPass {
    std::unique_ptr<cvp::printing::TSMPrinter> printer;
    TPagePrinter pp{nullptr};

    CountedPass() {
        auto fake = std::make_unique<cvp::test::FakePrinterBackend>();
        fake->AddPrinter("Laser", cvp::test::FakePrinterBackend::A4(600));
        fake->defaultPrinter = "Laser";
        printer = std::make_unique<cvp::printing::TSMPrinter>(std::move(fake));
        pp.AssignPrinter(printer.get());
        pp.SetWordWrap(false);
        for (auto set : {&TPagePrinter::SetMarginTop, &TPagePrinter::SetMarginBottom,
                         &TPagePrinter::SetMarginLeft, &TPagePrinter::SetMarginRight})
            (pp.*set)(0.5);
        cvp::pageprinter::TPageDecoration decoration;
        decoration.footer.right = U"&N";
        pp.SetDecoration(decoration);
    }
    // Parses the text, measures it, and renders every page into pp. PageCount and PageTotal are
    // then read from pp.
    void Run(const std::string& text, const LayoutSettings& settings) {
        const DocumentLines lines = ParseDocument(text);
        RenderDocument(pp, printer.get(), lines, MeasureDocument(lines, 200, settings.reading),
                       settings, "");
    }
};

std::string Lines(int count, const std::string& text = "ledger line") {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text + "\n";
    return out;
}

}  // namespace

TEST(PageCount, IsThePassesOwnWhereverPagesBreak) {
    // Lines a page holds at the fixed 10-point size.
    const int n = CountedPass().pp.LinesPerPage();
    ASSERT_GT(n, 10);
    // autoFit off keeps the fixed size that n was measured at. The default settings in "fitted to
    // the longest page" change the size instead.
    LayoutSettings fixed;
    fixed.autoFit = false;
    LayoutSettings asa = fixed;
    asa.reading.asa = true;
    LayoutSettings wrapped = fixed;
    wrapped.wrapLongLines = true;
    struct Case {
        const char* name;
        std::string text;
        LayoutSettings settings;
        std::function<void(TPagePrinter&)> setUp = {};
    };
    const Case cases[] = {
        {"one short of a page", Lines(n - 1), fixed},
        // The page after a full one is begun at once, and stays empty.
        {"a page exactly", Lines(n), fixed},
        {"two pages and a bit", Lines(2 * n + 3), fixed},
        {"form feed after a full page", Lines(n) + "\fnext\n", fixed},
        {"form feeds", "a\n\fb\n\f\fc\n", fixed},
        {"carriage control", Lines(n / 2, " x") + Lines(n / 2, "-y") + "1z\n" + Lines(3, "0w"),
         asa},
        {"wrapped lines", Lines(n, std::string(300, 'w')) + Lines(5, "tab\tword x y z"), wrapped},
        {"fitted to the longest page", Lines(300) + "\f" + Lines(80), LayoutSettings{}},
        {"line numbers narrow a wrapped line", Lines(n, std::string(110, 'w')), wrapped,
         [](TPagePrinter& pp) {
             auto decoration = pp.Decoration();
             decoration.lineNumbers = cvp::pageprinter::TLineNumbering::lnEveryLine;
             pp.SetDecoration(decoration);
         }},
        // Taller lines than the text area: each takes a page of its own.
        {"no room for a line", Lines(3), fixed,
         [](TPagePrinter& pp) {
             pp.SetMarginTop(5.8);
             pp.SetMarginBottom(5.8);
         }},
    };
    // A fresh pass for each case, so no decoration or margin change carries over. The total known
    // before the first page must equal the count made, and that number must appear on the last
    // page.
    for (const Case& c : cases) {
        CountedPass pass;
        if (c.setUp)
            c.setUp(pass.pp);
        pass.Run(c.text, c.settings);
        const int pages = pass.pp.PageCount();
        EXPECT_EQ(pass.pp.PageTotal(), pages) << c.name;
        // And the last page says so.
        const auto last = DecodePage(pass.pp.PageGraphic(pages)->bytes).Strings();
        EXPECT_NE(std::find(last.begin(), last.end(), std::to_string(pages)), last.end()) << c.name;
    }
}

// With a text file set, the 500 lines are not split by height. Only the two form feeds break
// pages, so the total is 3. The file holds the two form feeds, and the footer's total, written as
// "3", ends a line.
TEST(PageCount, TextFilePagesAreItsFormFeedPages) {
    cvp::test::TempFolder tmp;
    CountedPass pass;
    LayoutSettings settings;
    settings.textFile = tmp.File("out.txt");
    pass.Run(Lines(500) + "\fsecond\n\fthird\n", settings);
    EXPECT_EQ(pass.pp.PageTotal(), 3);
    const std::string text = cvp::test::ReadFile(tmp.File("out.txt"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
    EXPECT_NE(text.find("3\n"), std::string::npos);
}
