// The sheets follow the job choices kept for the printer on show, and
// another printer brings its own.

#include <QAction>
#include <QLabel>

#include "shell/bars/TBarCombo.h"
#include "shell/settings/StoredJobChoices.h"
#include "shell/settings/ViewerSettings.h"
#include "shell/support/CupsWindowTest.h"

namespace cvp::shell::testing {
namespace {

using SheetChoicesWindow = CupsWindowTest;

// Office_A4 keeps numberUp 2 in the user settings, so the four-page report fills 2 sheets there;
// Home_Letter has no kept choices and shows one page a sheet, 4 sheets.
TEST_F(SheetChoicesWindow, EachPrinterBringsItsKeptChoices) {
    cvp::printing::TJobChoices office;
    office.numberUp = 2;
    {
        // The settings object goes out of scope before Start, so what it wrote is saved before the
        // window reads it.
        QSettings user = UserSettings();
        WriteStoredJobChoices(user, "Office_A4", office);
    }
    auto w = Start({WriteReport("four.txt", 4)});
    RunLayout(*w);
    w->actSheetView->trigger();
    EXPECT_EQ(w->pageStatusPanel->text(), "Sheet 1 of 2");

    w->dxPrinter->SetText("Home_Letter");
    if (w->LayoutRequested())
        RunLayout(*w);
    EXPECT_EQ(w->pageStatusPanel->text(), "Sheet 1 of 4");

    w->dxPrinter->SetText("Office_A4");
    if (w->LayoutRequested())
        RunLayout(*w);
    EXPECT_EQ(w->pageStatusPanel->text(), "Sheet 1 of 2");
    // Sheet view is toggled back off and the printer's shared choices emptied, since both outlive
    // this window.
    w->actSheetView->trigger();
    cvp::printing::GlobalPrinter().JobChoices = {};
}

}  // namespace
}  // namespace cvp::shell::testing
