// Pages recorded again on demand must be the very pages the layout recorded,
// wherever a page began: inside a wrapped line, among carriage control's
// blank lines, under a colour set lines before, behind a form feed.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentLayout.h"
#include "document/DocumentReader.h"
#include "helpers/FakePrinterBackend.h"

using namespace cvp::document;
using cvp::pageprinter::TPagePrinter;

namespace {

// Each recorded page is copied into recorded under its page number, so the layout's first
// recording can be compared with replays. The decoration uses the file name, the time, the page
// total, line numbers and bar lines. Each of these must come out on a replayed page exactly as
// first recorded.
struct Pass {
    std::unique_ptr<cvp::printing::TSMPrinter> printer;
    TPagePrinter pp{nullptr};
    std::map<int, std::vector<uint8_t>> recorded;

    Pass() {
        auto fake = std::make_unique<cvp::test::FakePrinterBackend>();
        fake->AddPrinter("Laser", cvp::test::FakePrinterBackend::A4(300));
        fake->defaultPrinter = "Laser";
        printer = std::make_unique<cvp::printing::TSMPrinter>(std::move(fake));
        pp.AssignPrinter(printer.get());
        cvp::pageprinter::TPageDecoration decoration;
        decoration.header.left = U"&f";
        decoration.header.right = U"&d{%H:%M:%S}";
        decoration.footer.centre = U"Page &p of &N";
        decoration.lineNumbers = cvp::pageprinter::TLineNumbering::lnEveryFifth;
        decoration.barLines = 3;
        pp.SetDecoration(decoration);
        pp.OnPageRecorded = [this](int page, const std::vector<uint8_t>& emf) {
            recorded[page] = emf;
        };
    }
};

// The index on each line keeps the lines distinct, so a page rebuilt from the wrong place would
// differ.
std::string Lines(int count, const std::string& text) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text + std::to_string(i) + "\n";
    return out;
}

}  // namespace

TEST(PageReplay, RecordsEveryPageAgainAsTheLayoutDid) {
    LayoutSettings plain;
    plain.autoFit = false;
    LayoutSettings wrapped = plain;
    wrapped.wrapLongLines = true;
    LayoutSettings asa = plain;
    asa.reading.asa = true;
    struct Case {
        const char* name;
        std::string text;
        LayoutSettings settings;
    };
    const Case cases[] = {
        {"plain pages", Lines(3000, "ledger line "), plain},
        {"wrapped lines across page ends", Lines(500, std::string(700, 'w') + " tail "), wrapped},
        {"carriage control", Lines(600, " x") + Lines(600, "-y") + "1z\n" + Lines(600, "0w"), asa},
        {"colour carried over pages",
         "\x1b[31mred from here\n" + Lines(3000, "still red ") + "\x1b[0mplain\n", plain},
        {"form feeds",
         Lines(30, "a") + "\f" + Lines(2000, "b") + "\f\f" + Lines(5, "c") + "\f" + Lines(300, "d"),
         plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pass pass;
        LayoutSettings settings = c.settings;
        // The shared lines let pages that are no longer held be recorded again from the document.
        settings.recordAgainFrom = std::make_shared<const DocumentLines>(ParseDocument(c.text));
        const DocumentLines& lines = *settings.recordAgainFrom;
        RenderDocument(pass.pp, pass.printer.get(), lines,
                       MeasureDocument(lines, 200, settings.reading), settings, "report.txt");
        const int count = pass.pp.PageCount();
        // More than the pages kept, or nothing is recorded again.
        ASSERT_GT(count, 30);
        ASSERT_EQ(pass.recorded.size(), static_cast<size_t>(count));
        // Fewer pages held than made proves that some of the comparisons below must rebuild pages.
        EXPECT_LT(pass.pp.Pages().HeldCount(), static_cast<size_t>(count));
        // Out of order first, as a user jumps, then through them all as a job goes.
        std::vector<int> order = {count, 1, count / 2, 2, count - 1};
        for (int n = 1; n <= count; ++n)
            order.push_back(n);
        for (int n : order) {
            SCOPED_TRACE("page " + std::to_string(n));
            EXPECT_EQ(pass.pp.PageGraphic(n)->bytes, pass.recorded[n]);
        }
        // Going through every page must not leave more than 24 held.
        EXPECT_LE(pass.pp.Pages().HeldCount(), 24u);
    }
}
