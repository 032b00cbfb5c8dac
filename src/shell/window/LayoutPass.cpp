// The layout pass on the timer's tick, and what it switches off and refreshes.

#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <utility>

#include "document/DocumentLayout.h"
#include "printing/TSMPrinter.h"
#include "shell/bars/TBarCombo.h"
#include "shell/bars/TFindBar.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/window/TfrmPreview.h"
#include "support/MessageText.h"
#include "support/TacAccurateTimer.h"

namespace cvp::shell {

namespace {

// Thrown from within the pass when the window is to close: not a failure.
struct PassStopped {};

}  // namespace

void TfrmPreview::acAccurateTimer1Timer() {
    // A request made while the Print dialog is open waits for the tick after it.
    if (printDialogOpen_)
        return;
    RunRequestedPass();
}

void TfrmPreview::RunRequestedPass() {
    // A pass or a PDF save processes events, so a tick can arrive inside one; the request
    // it finds waits for the next tick after the pass. So does one that
    // arrives before start-up has prepared the settings.
    if (!acAccurateTimer1->Active() || passRunning_ || SavingPdf || !layoutReady_)
        return;
    acAccurateTimer1->SetActive(false);
    raise();
    TellTiming("layout started");
    MeasureDocument();
    SetStateIndicator(true);
    RenderDocument();
    if (exitAfterPass_) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (std::exchange(zoomedDuringPass_, false)) {
        // the zoom the user chose while the pages came stays
    } else if (!firstPassZoom_.isEmpty()) {
        const QString zoom = std::exchange(firstPassZoom_, QString());
        dxZoom->SetText(zoom);
        dxZoomChange();
    } else {
        previewPanel->ZoomToFit();
        dxZoom->SetText("Whole Page");
    }
    if (const auto line = place_.TakeKept()) {
        const int page = place_.PageHolding(*line);
        if (page >= 1 && page != PagePrinter().PageNumber()) {
            previewPanel->GoToPage(page);
            UpdateNavigation();
        }
    }
    RestoreReloadPlace();
    SetStateIndicator(false);
    if (timingExit_)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TfrmPreview::RequestLayoutNow() {
    RequestLayout();
    QTimer::singleShot(0, this, [this] { acAccurateTimer1Timer(); });
}

void TfrmPreview::KeepPlace() {
    const auto& pp = PagePrinter();
    const int page = pp.PageNumber();
    const auto first = place_.FirstLineOf(page);
    if (!first)
        return;
    const size_t end = place_.FirstLineOf(page + 1).value_or(DocumentLines->Count());
    // Scrolled down a page larger than the view: the share of the page above
    // the view is the share of its lines.
    const QScrollBar* bar = previewPanel->verticalScrollBar();
    const long long span = static_cast<long long>(bar->maximum()) + bar->pageStep();
    size_t line = *first;
    if (end > *first && span > 0 && bar->value() > 0)
        line += static_cast<size_t>(static_cast<long long>(end - *first) * bar->value() / span);
    place_.Keep(line);
}

void TfrmPreview::MeasureDocument() {
    Measure = cvp::document::MeasureDocument(*DocumentLines, MaxLines, Reading());
}

void TfrmPreview::RenderDocument() {
    // The pass keeps the lines it starts with even when a history choice
    // replaces the window's lines meanwhile.
    const std::shared_ptr<const cvp::document::DocumentLines> lines = DocumentLines;
    auto& pp = PagePrinter();
    passRunning_ = true;
    zoomedDuringPass_ = false;
    Busy = true;
    if (findBar)
        findBar->LayoutStarting();
    SetCommandsEnabled(false);
    progressBarPanel->setVisible(true);
    dxProgressBar1->setValue(0);
    bool succeeded = false;
    std::string failure;
    // The pages the cut lines point at are going.
    LastLayout = {};
    cvp::document::LayoutSettings settings;
    settings.autoFit = AutoFit;
    settings.autoFontSize = AutoFontSize;
    settings.minFontSize = MinFontSize;
    settings.wrapLongLines = WrapLongLines;
    settings.reading = Reading();
    // Only the pages around the one on show are kept.
    settings.recordAgainFrom = lines;
    try {
        cvp::document::LayoutCallbacks callbacks;
        callbacks.progress = [this](int percent) { dxProgressBar1->setValue(percent); };
        callbacks.processEvents = [this] {
            QCoreApplication::processEvents();
            if (exitAfterPass_)
                throw PassStopped();
        };
        callbacks.notice = [](const std::string& message) {
            cvp::support::ShowMessageText(message);
        };
        callbacks.pageStatus = [this](int) { ShowPageStatus(0); };
        callbacks.pageStarted = [this](int page, size_t firstLine) {
            place_.PageStarted(page, firstLine);
        };
        place_.LayoutStarting();
        // Page 1 is on show from its first line on, and stays there while
        // the later pages are laid out, unless the user turns it.
        previewPanel->SetPassPage(1);
        cvp::printing::TSMPrinter* printer = &cvp::printing::GlobalPrinter();
        LastLayout = cvp::document::RenderDocument(pp, printer, *lines, Measure, settings,
                                                   DocumentPath, callbacks);
        if (AutoFit && !sizeChosenDuringPass_) {
            dxFontSize->SetText("Auto");
            sizeChosenDuringPass_ = false;  // the pass's own, not the user's
        }
        if (const int shown = previewPanel->PassPage(); shown > 1 && shown <= pp.PageCount())
            previewPanel->GoToPage(shown);
        previewPanel->SetPassPage(0);
        if (!zoomedDuringPass_)
            dxZoomChange();
        succeeded = true;
    } catch (const PassStopped&) {
        previewPanel->SetPassPage(0);
        passRunning_ = false;
        Busy = false;
        return;
    } catch (const std::exception& e) {
        previewPanel->SetPassPage(0);
        failure = e.what();
    }
    TellTiming("last page laid out");
    Busy = false;
    progressBarPanel->setVisible(false);
    ShowPageStatus(0);
    dxProgressBar1->setValue(0);
    FillGoToList();
    SetCommandsEnabled(true);
    passRunning_ = false;
    lastPassFailed_ = !succeeded;
    ShowLayoutMessages(cvp::document::LayoutMessages(LastLayout, settings));
    if (succeeded)
        UpdateNavigation();
    else
        cvp::support::ShowMessageText(failure);
    if (findBar)
        findBar->LayoutFinished();
    // The lists stay usable during the pass; what they show is done now.
    if (std::exchange(sizeChosenDuringPass_, false))
        dxFontSizeChange();
    if (std::exchange(encodingChosenDuringPass_, false))
        dxEncodingChange();
}

void TfrmPreview::SetCommandsEnabled(bool enabled) {
    for (QWidget* list : {static_cast<QWidget*>(dxPrinter), static_cast<QWidget*>(dxFont),
                          static_cast<QWidget*>(dxGoToPage)})
        list->setEnabled(enabled);
    // Save as PDF replays the pages, so it waits for a pass to finish too.
    for (QAction* action : {actPageSetup, actPrint, actAutoScale, actOpen, actCopyAll, actSavePDF})
        action->setEnabled(enabled);
    actReload->setEnabled(enabled && CanReload());
    // A long report is paged, zoomed and left while its later pages are
    // still being laid out.
    const bool viewing = enabled || passRunning_;
    dxZoom->setEnabled(viewing);
    for (QAction* action :
         {actZoomOut, actZoomIn, actNextPage, actLastPage, actPrevPage, actFirstPage, actExit})
        action->setEnabled(viewing);
}

void TfrmPreview::FillGoToList() {
    const int count =
        previewPanel->SheetView() ? previewPanel->SheetCount() : PagePrinter().PageCount();
    QStringList entries;
    for (int i = 1; i <= count; ++i)
        entries.append(QString::number(i));
    dxGoToPage->Fill(entries);
    if (!entries.isEmpty()) {
        QSignalBlocker block(dxGoToPage);
        dxGoToPage->setCurrentIndex(0);
    }
}

void TfrmPreview::UpdateNavigation() {
    const auto& pp = PagePrinter();
    const bool sheets = previewPanel->SheetView();
    const int page = sheets ? previewPanel->ShownSheet() : pp.PageNumber();
    const int count = sheets ? previewPanel->SheetCount() : pp.PageCount();
    if (passRunning_) {
        // the pass switches the page commands on again when it ends
        ShowPageStatus(0);
        return;
    }
    for (QAction* action : {actFirstPage, actPrevPage, actNextPage, actLastPage})
        action->setEnabled(true);
    if (page == 1) {
        actFirstPage->setEnabled(false);
        actPrevPage->setEnabled(false);
    }
    if (page == count) {
        actLastPage->setEnabled(false);
        actNextPage->setEnabled(false);
    }
    if (count == 1) {
        for (QAction* action : {actFirstPage, actPrevPage, actNextPage, actLastPage})
            action->setEnabled(false);
    }
    ShowPageStatus(0);
    dxGoToPage->SetItemIndex(page - 1);
}

void TfrmPreview::dxFontChange() {
    const QString text = dxFont->Text();
    if (text.isEmpty() || Busy)
        return;
    auto font = PagePrinter().Font();
    font.name = text.toStdString();
    PagePrinter().SetFont(font);
    KeepPlace();
    RequestLayout();
}

void TfrmPreview::dxFontSizeChange() {
    const QString text = dxFontSize->Text();
    if (Busy)
        sizeChosenDuringPass_ = sizeChosenDuringPass_ || passRunning_;
    if (text.isEmpty() || Busy)
        return;
    if (text == "Auto") {
        AutoFit = true;
        actAutoScale->setChecked(true);
    } else {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size <= 0)
            return;
        auto font = PagePrinter().Font();
        font.size = size;
        PagePrinter().SetFont(font);
        AutoFit = false;
        actAutoScale->setChecked(false);
    }
    KeepPlace();
    RequestLayout();
}

}  // namespace cvp::shell
