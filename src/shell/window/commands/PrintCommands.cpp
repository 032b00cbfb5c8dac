// Print, Print Setup, and the printer list that follows the print system.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <utility>

#include "printing/TSMPrinter.h"
#include "shell/dialogs/TfrmPrint.h"
#include "shell/dialogs/TfrmPrintSetup.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {

void TfrmPreview::PrintCommand() {
    // A layout asked for and not yet done (a printer list that changed, a
    // report that changed on disk) is done before the dialog counts the pages.
    if (LayoutRequested() && (!LayOutNow() || exitAfterPass_))
        return;
    // A job into a file refuses the report on show, whichever way it came.
    PagePrinter().SetFilename(ReportFile());
    TfrmPrint dialog(this, PagePrinter(), SkinName);
    dialog.LayOutAgain = [this] { return LayOutNow(); };
    printDialogOpen_ = true;
    dialog.exec();
    printDialogOpen_ = false;
    if (std::exchange(exitAfterPrint_, false)) {
        // Closing was agreed to while the job was being sent.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (const std::string& file = dialog.PrintedToFile(); !file.empty())
        hintPanel->setText("Printed to " + QFile::decodeName(file.c_str()));
    FillPrinterList();
    JobChoicesChanged();
    RequestLayout();
}

void TfrmPreview::PrintSetupCommand() {
    TfrmPrintSetup dialog(this, PagePrinter().Printer(), SkinName);
    dialog.exec();
    FillPrinterList();
    // Its Properties may have kept other choices for the printer.
    TakeStoredJobChoices(true);
    ResolveSheetOptions();
    RequestLayout();
}

bool TfrmPreview::LayOutNow() {
    const int shown = PagePrinter().PageNumber();
    FillPrinterList();
    RequestLayout();
    RunRequestedPass();
    if (LayoutRequested() || lastPassFailed_)
        return false;
    const int count = PagePrinter().PageCount();
    if (shown > 1 && count > 0) {
        previewPanel->GoToPage(std::min(shown, count));
        UpdateNavigation();
    }
    return true;
}

void TfrmPreview::PrinterListChanged() {
    // A pass, a job or an open dialog holds on to the list as it is; the
    // next report of the watch comes back to it.
    auto* printer = PagePrinter().Printer();
    if (!printer || Busy || passRunning_ || QApplication::activeModalWidget() ||
        printer->JobActive())
        return;
    bool kept = false;
    try {
        kept = printer->ReloadKeepingCurrent();
    } catch (const std::exception&) {
        // no default to fall back on: the preview uses the fallback page
    }
    FillPrinterList();
    if (!kept)
        RequestLayout();
}

}  // namespace cvp::shell
