// A new layout after a change of font, size or page setup shows the page
// that holds the line that was first on view before.

#include <QAction>
#include <QDialog>
#include <QRadioButton>
#include <functional>

#include "pageprinter/PageText.h"
#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/TfrmPageSetup.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {
namespace {

using KeepPlace = WindowTest;

// Reads a page back from the bytes of its page graphic, so the lines are the ones the layout
// actually put on that page, in page order.
std::vector<std::string> PageLines(TfrmPreview& w, int page) {
    std::vector<std::string> lines;
    for (const auto& line :
         cvp::pageprinter::ReadPageText(w.PagePrinter().PageGraphic(page)->bytes))
        lines.emplace_back(line.text.begin(), line.text.end());
    return lines;
}

// Matches by substring, not equality; an empty page gives false.
bool Holds(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const auto& line : lines)
        if (line.find(wanted) != std::string::npos)
            return true;
    return false;
}

TEST_F(KeepPlace, TheFirstLineOnViewStaysOnView) {
    std::string text;
    for (int i = 1; i <= 900; ++i)
        text += "report line " + std::to_string(i) + " of nine hundred\n";
    auto w = Start({temp.Write("long.txt", text)});
    RunLayout(*w);
    // Each case pairs a name for the failure trace with the change it makes; they run in order,
    // each starting from the layout the previous one left.
    struct Case {
        const char* change;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"size 8", [&] { w->dxFontSize->SetText("8"); }},
        {"size 20", [&] { w->dxFontSize->SetText("20"); }},
        {"auto scale", [&] { w->actAutoScale->trigger(); }},
        {"font", [&] { w->dxFont->SetItemIndex(w->dxFont->count() - 1); }},
        {"page setup",
         [&] {
             OnNextModal<TfrmPageSetup>([](TfrmPageSetup* d) {
                 d->btnLandscape->setChecked(true);
                 d->accept();
             });
             w->actPageSetup->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A page two thirds of the way in, e.g. 30 pages gives page 20 by integer division, is far
        // from page 1, so a new layout that simply restarted at the top would fail the check.
        const int pages = w->PagePrinter().PageCount();
        ASSERT_GT(pages, 4);
        w->previewPanel->GoToPage(pages * 2 / 3);
        // The first line of the page on show is the line that must stay in view after the change.
        const std::string first = PageLines(*w, w->PagePrinter().PageNumber()).front();
        ASSERT_NE(first.find("report line"), std::string::npos) << first;
        c.act();
        RunLayout(*w);
        const int shown = w->PagePrinter().PageNumber();
        EXPECT_TRUE(Holds(PageLines(*w, shown), first)) << first << " not on page " << shown;
        // The page list and the zoom list must follow the page the new layout shows, with zoom
        // back to the whole page.
        EXPECT_EQ(w->dxGoToPage->Text().toStdString(), std::to_string(shown));
        EXPECT_EQ(w->dxZoom->Text(), "Whole Page");
    }
    // Another document starts at its first page.
    w->previewPanel->GoToPage(3);
    // A change is pending when the file is opened, yet the new document still starts at page 1
    // rather than at a kept place.
    w->dxFontSize->SetText("10");
    OnNextModal<QDialog>([&](QDialog* d) {
        // Only a file dialog gets a pick; any other dialog the open raises is left as it comes.
        if (auto* files = qobject_cast<QFileDialog*>(d))
            PickFile(files, QString::fromStdString(WriteReport("other.txt", 6)));
    });
    w->actOpen->trigger();
    RunLayout(*w);
    EXPECT_EQ(w->PagePrinter().PageNumber(), 1);
}

}  // namespace
}  // namespace cvp::shell::testing
