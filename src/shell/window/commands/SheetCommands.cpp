// Sheet view: the preview shows the sides of paper as the print job will lay
// the pages out on them, and the page commands turn sides.

#include <QAction>
#include <QScrollBar>
#include <algorithm>
#include <exception>

#include "printing/JobTicket.h"
#include "printing/TSMPrinter.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/settings/StoredJobChoices.h"
#include "shell/settings/ViewerSettings.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {

namespace {

// As the next job will resolve them, without its checks: a choice the queue
// refuses is said when printing, not while looking.
cvp::printing::TSheetOptions SheetOptionsFor(cvp::printing::TSMPrinter* printer) {
    if (!printer)
        return {};
    try {
        if (auto profile = printer->CurrentProfile())
            return cvp::printing::ResolveJob(*profile, printer->JobChoices).sheets;
    } catch (const std::exception&) {
        // no answer from the print system: the choices on their own
    }
    return cvp::printing::ResolveSheets(printer->JobChoices);
}

}  // namespace

// The sheets follow the choices kept for the printer on show until the
// print dialog makes others.
void TfrmPreview::TakeStoredJobChoices(bool again) {
    cvp::printing::TSMPrinter* printer = PagePrinter().Printer();
    if (!printer)
        return;
    const int index = printer->SelectedIndex();
    const auto& list = printer->PrinterList();
    const std::string queue =
        index >= 0 && index < static_cast<int>(list.size()) ? list[index].second.Device : "";
    if (queue.empty() || (queue == choicesQueue_ && !again))
        return;
    choicesQueue_ = queue;
    printer->JobChoices = ReadStoredJobChoices(UserSettings(), QString::fromStdString(queue));
}

void TfrmPreview::SheetViewToggled(bool on) {
    // The print system is asked here and when the choices change, never
    // while painting.
    TakeStoredJobChoices(false);
    if (on)
        previewPanel->SetSheetOptions(SheetOptionsFor(PagePrinter().Printer()));
    previewPanel->SetSheetView(on);
    if (!passRunning_)
        FillGoToList();
    UpdateNavigation();
}

void TfrmPreview::ResolveSheetOptions() {
    // Page view has no use for them; turning sheet view on resolves them.
    TakeStoredJobChoices(false);
    if (!previewPanel->SheetView())
        return;
    previewPanel->SetSheetOptions(SheetOptionsFor(PagePrinter().Printer()));
    if (!passRunning_)
        FillGoToList();
    UpdateNavigation();
}

void TfrmPreview::JobChoicesChanged() {
    ResolveSheetOptions();
}

void TfrmPreview::TurnSheet(QAction* sender) {
    const int count = previewPanel->SheetCount();
    const int shown = previewPanel->ShownSheet();
    int sheet = sender == actFirstPage  ? 1
                : sender == actPrevPage ? shown - 1
                : sender == actNextPage ? shown + 1
                                        : count;
    if (passRunning_) {
        // The sides of the pages recorded so far; the last may still grow.
        sheet = std::clamp(sheet, 1, std::max(1, count));
        if (count > 0 && sheet != shown) {
            previewPanel->GoToSheet(sheet);
            previewPanel->verticalScrollBar()->setValue(0);
        }
    } else if (sheet >= 1 && sheet <= count) {
        previewPanel->GoToSheet(sheet);
    }
    ShowPageStatus(0);
}

}  // namespace cvp::shell
