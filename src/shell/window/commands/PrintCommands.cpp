// Print, Print Setup, and the printer list that follows the print system.

#include <QApplication>

#include "printing/TSMPrinter.h"
#include "shell/dialogs/TfrmPrint.h"
#include "shell/dialogs/TfrmPrintSetup.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {

void TfrmPreview::PrintCommand() {
    TfrmPrint dialog(this, PagePrinter(), SkinName);
    dialog.LayOutAgain = [this] { return LayOutNow(); };
    dialog.exec();
    FillPrinterList();
    RequestLayout();
}

void TfrmPreview::PrintSetupCommand() {
    TfrmPrintSetup dialog(this, PagePrinter().Printer(), SkinName);
    dialog.exec();
    FillPrinterList();
    RequestLayout();
}

bool TfrmPreview::LayOutNow() {
    const int shown = PagePrinter().PageNumber();
    FillPrinterList();
    RequestLayout();
    acAccurateTimer1Timer();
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
