// The command dispatcher and the commands that work in the window itself.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QScrollBar>
#include <algorithm>

#include "desktop/HelpLauncher.h"
#include "document/TextDecoding.h"
#include "pageprinter/EPagePrinter.h"
#include "pageprinter/PreviewGeometry.h"
#include "printing/TSMPrinter.h"
#include "shell/bars/TBarCombo.h"
#include "shell/dialogs/TfrmAbout.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/window/TfrmPreview.h"
#include "support/FileChecks.h"
#include "support/MessageText.h"

namespace cvp::shell {

// Handles every command sent by sender pointer, and the order of the tests decides the case. A
// page turn goes to the sheets first when the panel shows sheets. Otherwise, while a pass runs, it
// moves among the pages recorded so far. Exit during a pass only marks the window to close
// afterwards. Any std::exception becomes a message, and UpdateNavigation runs after every command,
// including one that failed.
void TfrmPreview::actExecute(QAction* sender) {
    auto& pp = PagePrinter();
    try {
        const bool turning = sender == actFirstPage || sender == actPrevPage ||
                             sender == actNextPage || sender == actLastPage;
        // Sheet view wins over a running pass, so sheet turns never reach the pass-page code
        // below.
        if (turning && previewPanel->SheetView()) {
            TurnSheet(sender);
        } else if (passRunning_ && turning) {
            // The pages recorded so far, the last of them still growing.
            const int count = pp.PageCount();
            const int shown = previewPanel->ShownPage();
            int page = shown;
            if (sender == actFirstPage)
                page = 1;
            else if (sender == actPrevPage)
                page = shown - 1;
            else if (sender == actNextPage)
                page = shown + 1;
            else
                page = count;
            // The target is clamped to 1..count. With 3 pages recorded and page 3 shown, Next
            // gives 4, which clamps to 3 and equals shown, so nothing happens. With no pages
            // recorded, count is 0 and the result is 1.
            page = std::max(1, std::min(page, count));
            if (page != shown) {
                previewPanel->SetPassPage(page);
                // A page newly shown during a pass starts at its top.
                previewPanel->verticalScrollBar()->setValue(0);
                ShowPageStatus(0);
            }
        } else if (passRunning_ && sender == actExit) {
            // The pass notices at its next look at the events, then the window closes.
            exitAfterPass_ = true;
        } else if (sender == actFirstPage || sender == actPrevPage || sender == actNextPage ||
                   sender == actLastPage) {
            if (sender == actFirstPage)
                previewPanel->GoToPage(1);
            else if (sender == actPrevPage) {
                // PreviousPageOf and NextPageOf return an optional, and when they give no page the
                // view stays where it is.
                if (auto page = cvp::pageprinter::PreviousPageOf(pp.PageNumber()))
                    previewPanel->GoToPage(*page);
            } else if (sender == actNextPage) {
                if (auto page = cvp::pageprinter::NextPageOf(pp.PageNumber(), pp.PageCount()))
                    previewPanel->GoToPage(*page);
            } else if (sender == actLastPage)
                previewPanel->GoToPage(pp.PageCount());
            // Runs after any of the four page commands, even when no page change was made.
            ShowPageStatus(0);
        } else if (sender == actZoomIn) {
            // Latches the flag: a zoom during a pass sets it, and these lines never clear it.
            zoomedDuringPass_ = zoomedDuringPass_ || passRunning_;
            ZoomInCommand();
        } else if (sender == actZoomOut) {
            zoomedDuringPass_ = zoomedDuringPass_ || passRunning_;
            ZoomOutCommand();
        } else if (sender == actAutoScale) {
            AutoScaleCommand();
        } else if (sender == actFind || sender == actFindNext || sender == actFindPrev) {
            FindCommand(sender);
        } else if (sender == actCopyAll) {
            CopyAllCommand();
        } else if (sender == actOpen) {
            OpenCommand();
        } else if (sender == actReload) {
            ReloadReport();
        } else if (sender == actAbout) {
            ShowAboutBox(this, SkinName);
        } else if (sender == actHelp) {
            cvp::desktop::OpenHelpFile(this);
        } else if (sender == actAskView) {
            // the action has flipped its check mark already
            if (actAskView->isChecked())
                PDFViewAction = 0;
        } else if (sender == actPageSetup) {
            PageSetupCommand();
        } else if (sender == actPrint) {
            PrintCommand();
        } else if (sender == actPrintSetup) {
            PrintSetupCommand();
        } else if (sender == actSavePDF) {
            SavePDF();
        } else if (sender == actDelHist) {
            DeleteHistoryItem();
        } else if (sender == actClearHist) {
            ClearHistory();
        } else if (sender == actExit) {
            close();
        }
        // The bar check commands only flip their own check marks.
    } catch (const std::exception& e) {
        cvp::support::ShowMessageText(e.what());
    }
    // Runs whether the command succeeded, did nothing or threw.
    UpdateNavigation();
}

void TfrmPreview::ZoomInCommand() {
    // No upper bound here: the list and the preview take any percentage.
    previewPanel->SetZoomPercent(cvp::pageprinter::ZoomInStep(previewPanel->ZoomPercent()));
    // Shows the percentage read back from the panel rather than the computed step, so the list
    // shows what the panel took.
    ShowZoomText(previewPanel->ZoomPercent());
}

void TfrmPreview::ZoomOutCommand() {
    const auto percent = cvp::pageprinter::ZoomOutStep(previewPanel->ZoomPercent());
    // When ZoomOutStep gives no value, neither the zoom nor the list text changes.
    if (!percent)
        return;
    previewPanel->SetZoomPercent(*percent);
    ShowZoomText(previewPanel->ZoomPercent());
}

void TfrmPreview::ShowZoomText(int percent) {
    dxZoom->SetText(QString::fromStdString(cvp::pageprinter::ZoomText(percent)));
}

void TfrmPreview::dxZoomChange() {
    const auto choice = cvp::pageprinter::ParseZoomText(dxZoom->Text().toStdString());
    // A parsed percentage is applied first, and then a fit choice, if any, overrides it.
    if (choice.percent)
        previewPanel->SetZoomPercent(*choice.percent);
    if (choice.fit == cvp::pageprinter::TZoomFit::zfWholePage)
        previewPanel->ZoomToFit();
    else if (choice.fit == cvp::pageprinter::TZoomFit::zfTextWidth)
        previewPanel->ZoomToWidth();
}

void TfrmPreview::dxGoToPageChange() {
    bool ok = false;
    int page = dxGoToPage->Text().toInt(&ok);
    // Text that is not a number, such as an empty field, goes to page 1.
    if (!ok)
        page = 1;
    try {
        // In sheet view the number is taken as a sheet number, not a page number.
        if (previewPanel->SheetView()) {
            if (page != previewPanel->ShownSheet())
                previewPanel->GoToSheet(page);
        } else if (page != PagePrinter().PageNumber())
            previewPanel->GoToPage(page);
    } catch (const cvp::pageprinter::EPagePrinter& e) {
        cvp::support::ShowMessageText(e.what());
    }
    UpdateNavigation();
}

void TfrmPreview::dxPrinterChange() {
    // Busy is set by OpenFile, and while it is set printer list changes are ignored.
    if (Busy)
        return;
    const int index = dxPrinter->currentIndex();
    // QComboBox reports -1 when nothing is selected, and then there is no printer to switch to.
    if (index < 0)
        return;
    try {
        cvp::printing::GlobalPrinter().SwitchPrinter(index);
    } catch (const std::exception& e) {
        cvp::support::ShowMessageText(e.what());
    }
    // Another queue has other defaults for the sheets.
    ResolveSheetOptions();
    RequestLayout();
}

void TfrmPreview::AutoScaleCommand() {
    actAutoScale->setChecked(true);
    // A new layout is asked for only when fitting was off and the size list does not already read
    // "Auto"; otherwise only the flag and check mark are set.
    if (!AutoFit && dxFontSize->Text() != "Auto") {
        KeepPlace();
        RequestLayout();
    }
    AutoFit = true;
}

void TfrmPreview::CopyAllCommand() {
    QString text;
    // One decode buffer is reused for every line.
    std::u32string decoded;
    const auto& lines = *DocumentLines;
    for (size_t i = 0; i < lines.Count(); ++i) {
        cvp::document::DecodeLineInto(lines.Line(i), lines.Encoding(), decoded);
        text += QString::fromUcs4(decoded.data(), static_cast<qsizetype>(decoded.size()));
        // Linux programs that take the text expect LF alone.
        text += QLatin1Char('\n');
    }
    // Replaces the whole clipboard text, one line per document line.
    QApplication::clipboard()->setText(text);
}

void TfrmPreview::OpenCommand() {
    QString chosen;
    // A cancelled dialog changes nothing.
    if (!RunOpenDialog(chosen))
        return;
    OpenFile(chosen);
}

void TfrmPreview::OpenFile(const QString& chosen) {
    Busy = true;
    DocumentPath = QFile::encodeName(chosen).toStdString();
    pickedFile_.clear();
    // The old lines are dropped before loading, so a missing file or a failed load leaves an empty
    // document.
    ReplaceDocumentLines(cvp::document::DocumentLines());
    // A path that does not exist or names a directory gives no message, and the empty document is
    // laid out.
    if (cvp::support::FileExistsNotDir(DocumentPath)) {
        try {
            LoadDocumentFile(DocumentPath);
            AddToHistory();
            // These steps run only after LoadDocumentFile returned without throwing.
            SaveDialogFileName.clear();
            RequestLayoutNow();
        } catch (const std::exception& e) {
            // The pages of the previous document must not stay on show under
            // the new name: say why and lay out the empty document.
            cvp::support::ShowMessageText(DocumentPath + ": " + e.what());
        }
    }
    // Runs on every path, after RequestLayoutNow too on success.
    RequestLayout();
}

}  // namespace cvp::shell
