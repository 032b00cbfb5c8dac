#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "EmfText.h"
#include "TestPrinters.h"
#include "pageprinter/TPagePrinter.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {
namespace {

using testing::DecodePage;
using testing::Letter600;
using testing::MakePrinter;

// A line-printer report: 132 columns, a form feed every 60 lines, landscape.
TEST(PageStore, ALongReportIsKeptCompressed) {
    auto printer = MakePrinter(Letter600());
    TPagePrinter pp(printer.get());
    pp.SetOrientation(cvp::printing::TPrinterOrientation::poLandscape);
    TFont font = pp.Font();
    font.size = 8;
    pp.SetFont(font);
    ASSERT_LE(pp.TextWidth(std::u32string(132, U'x')), pp.PrintableWidthPx());
    ASSERT_GE(pp.PrintableHeightPx(), 61 * pp.LineHeight());

    const int lines = 100000;
    pp.BeginDoc();
    char buffer[160];
    for (int i = 0; i < lines; ++i) {
        if (i > 0 && i % 60 == 0) {
            pp.NewPage();
        }
        std::snprintf(buffer, sizeof buffer, "%08d  %-20s %12.2f  %-40s %10d %20s", i,
                      i % 3 ? "ACCOUNTS RECEIVABLE" : "GENERAL LEDGER", i * 1.37,
                      "Corvane line printer report body text", i * 7, "TOTALS");
        std::string line(buffer);
        line.resize(132, ' ');
        pp.WriteLine(Utf8ToU32(line));
    }
    pp.EndDoc();
    ASSERT_EQ(pp.PageCount(), (lines + 59) / 60);

    const TPageList& pages = pp.Pages();
    const double rawPerPage = static_cast<double>(pages.RawBytes()) / pp.PageCount();
    const double storedPerPage = static_cast<double>(pages.CompressedBytes()) / pp.PageCount();
    RecordProperty("RawBytesPerPage", std::to_string(rawPerPage));
    RecordProperty("StoredBytesPerPage", std::to_string(storedPerPage));
    EXPECT_LT(storedPerPage, rawPerPage / 5);
    EXPECT_LT(storedPerPage, 8 * 1024);

    // Every page comes back whole.
    auto last = DecodePage(pp.PageGraphic(pp.PageCount())->bytes);
    ASSERT_EQ(last.texts.size(), static_cast<size_t>(lines - 60 * (pp.PageCount() - 1)));
    EXPECT_EQ(last.texts.back().Utf8().substr(0, 8), "00099999");
    EXPECT_TRUE(last.sawEof);
    EXPECT_EQ(DecodePage(pp.PageGraphic(1)->bytes).texts.size(), 60u);
}

}  // namespace
}  // namespace cvp::pageprinter
