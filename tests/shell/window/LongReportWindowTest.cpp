// A long report in the window: it is mapped rather than copied, only the
// pages around the one on show stay recorded, and paging, Find and Save as
// PDF still see every page as the layout drew it.

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "document/MappedReport.h"
#include "shell/bars/TFindBar.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using LongReport = WindowTest;

constexpr size_t kMostPagesHeld = 24;

TEST_F(LongReport, KeepsFewPagesYetShowsFindsAndSavesThemAll) {
    const size_t savedThreshold = cvp::document::MapReportsFrom();
    cvp::document::SetMapReportsFrom(0);
    const int pages = 120;
    auto w = Start({WriteReport("long.txt", pages, 40)});
    cvp::document::SetMapReportsFrom(savedThreshold);
    RunLayout(*w);
    ASSERT_EQ(w->PagePrinter().PageCount(), pages);
    EXPECT_TRUE(w->DocumentLines->IsMapped());
    EXPECT_LE(w->PagePrinter().Pages().HeldCount(), kMostPagesHeld);
    w->show();

    // Paging to the end and back: each page painted, the pages held stay few.
    size_t mostHeld = 0;
    for (int n = 1; n < pages; ++n) {
        w->actNextPage->trigger();
        w->previewPanel->viewport()->grab();
        mostHeld = std::max(mostHeld, w->PagePrinter().Pages().HeldCount());
    }
    EXPECT_EQ(w->PagePrinter().PageNumber(), pages);
    w->actFirstPage->trigger();
    w->previewPanel->viewport()->grab();
    EXPECT_LE(mostHeld, kMostPagesHeld);
    EXPECT_LE(w->PagePrinter().Pages().HeldCount(), kMostPagesHeld);

    // Find reaches the last page, which was dropped long ago.
    w->actFind->trigger();
    QTest::keyClicks(w->findBar->edFind, "page 120 line 40");
    ASSERT_TRUE(WaitFor([&] { return !w->findBar->Searching(); }));
    ASSERT_EQ(w->findBar->Matches().size(), 1u);
    EXPECT_EQ(w->findBar->Matches().front().page, pages);

    // Save as PDF draws every page as the layout did.
    w->PDFViewAction = 2;
    const std::string out = temp.File("long.pdf");
    OnNextModal<QFileDialog>([&](QFileDialog* d) { PickFile(d, QString::fromStdString(out)); });
    w->actSavePDF->trigger();
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(cvp::test::RunProgram({"qpdf", "--check", out}).exitCode, 0);
    const std::string last =
        cvp::test::RunProgram({"pdftotext", "-f", "120", "-l", "120", out, "-"}).out;
    EXPECT_NE(last.find("page 120 line 40"), std::string::npos) << last;
    const std::string middle =
        cvp::test::RunProgram({"pdftotext", "-f", "61", "-l", "61", out, "-"}).out;
    EXPECT_NE(middle.find("page 61 line 1"), std::string::npos) << middle;
    EXPECT_LE(w->PagePrinter().Pages().HeldCount(), kMostPagesHeld);
}

}  // namespace
}  // namespace cvp::shell::testing
