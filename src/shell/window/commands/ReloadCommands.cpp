// Reload: the report on show read again from its file, by its command or
// whenever the file changes, with the reader kept in their place.
//
// A reload writes nothing into the history. Opening a file whose text has
// changed adds an entry beside the old one and leaves what the old one
// reopens as it was; so the entry of the report on show keeps the text it
// was opened with, and a reload, often many of them for a log, neither adds
// an entry nor rewrites one.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "document/DocumentReader.h"
#include "printing/TSMPrinter.h"
#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/window/ReportWatch.h"
#include "shell/window/TfrmPreview.h"

namespace cvp::shell {

namespace {

// How soon a reload that had to wait tries again.
constexpr int kWaitMs = 250;

// The new text begins with the old one: a log written on. Its old last line
// may have been a line still being written.
bool Continues(const cvp::document::DocumentLines& old, const cvp::document::DocumentLines& now) {
    const size_t count = old.Count();
    if (count == 0)
        return true;
    if (now.Count() < count)
        return false;
    for (size_t i = 0; i + 1 < count; ++i)
        if (old.Line(i) != now.Line(i))
            return false;
    return now.Line(count - 1).starts_with(old.Line(count - 1));
}

}  // namespace

bool TfrmPreview::CanReload() const {
    return documentFromFile_ && !DocumentPath.empty();
}

void TfrmPreview::UpdateReloadCommand() {
    if (actReload != nullptr)
        actReload->setEnabled(CanReload() && !passRunning_ && !SavingPdf);
}

void TfrmPreview::FollowReportFile() {
    UpdateReloadCommand();
    const bool on = actReloadOnChange != nullptr && actReloadOnChange->isChecked() && CanReload();
    const QString path =
        on ? QFileInfo(QFile::decodeName(DocumentPath.c_str())).absoluteFilePath() : QString();
    if (reportWatch_ == nullptr) {
        if (path.isEmpty())
            return;
        reportWatch_ = new ReportWatch(this);
        connect(reportWatch_, &ReportWatch::Changed, this, [this] {
            if (actReloadOnChange->isChecked())
                ReloadReport();
        });
    }
    if (path != reportWatch_->Path())
        reportWatch_->Watch(path);
}

void TfrmPreview::ReloadOnChangeToggled(bool) {
    FollowReportFile();
}

void TfrmPreview::ReloadReport() {
    if (!CanReload())
        return;
    // A pass, a PDF being written or a print job hold on to the pages, and
    // a dialog to what it shows: the reload comes once they are over.
    const auto* printer = PagePrinter().Printer();
    if (passRunning_ || SavingPdf || Busy || QApplication::activeModalWidget() != nullptr ||
        (printer != nullptr && printer->JobActive())) {
        if (!std::exchange(reloadWaiting_, true))
            QTimer::singleShot(kWaitMs, this, [this] {
                reloadWaiting_ = false;
                ReloadReport();
            });
        return;
    }
    cvp::document::DocumentReadNotes notes;
    cvp::document::DocumentLines lines;
    try {
        lines = cvp::document::ReadDocumentFile(DocumentPath, "auto", &notes, nullptr,
                                                cvp::document::DocumentFileKinds::RegularOnly,
                                                LoneCrReading());
    } catch (const std::exception& e) {
        // The pages on show stay: they are the last text that could be read.
        noticePanel->setText("Reload failed: " + QString::fromStdString(e.what()));
        noticePanel->setVisible(true);
        return;
    }

    const auto& pp = PagePrinter();
    const bool sheets = previewPanel->SheetView();
    const int shown = sheets ? previewPanel->ShownSheet() : pp.PageNumber();
    const int count = sheets ? previewPanel->SheetCount() : pp.PageCount();
    const bool grew = Continues(*RawDocumentLines, lines);
    ReloadPlace place;
    place.page = shown;
    // On the last page of a growing report the reader follows its end.
    place.toEnd = grew && count > 0 && shown >= count;
    // Otherwise its pages so far are the same, unless the fit of the font
    // changed with the new lines: the line on view tells the page.
    place.byLine = grew && !place.toEnd;
    place.scrollX = previewPanel->horizontalScrollBar()->value();
    place.scrollY = previewPanel->verticalScrollBar()->value();
    if (place.byLine)
        KeepPlace();
    else
        place_.Forget();

    // Read as it was shown: its encoding and carriage control stay.
    RawDocumentLines = std::make_shared<const cvp::document::DocumentLines>(std::move(lines));
    DocumentLines = RawDocumentLines;
    ShowReadNotice(notes);
    if (DocumentEncoding != "auto") {
        try {
            ShowDocumentInEncoding(DocumentEncoding);
        } catch (const std::exception& e) {
            DocumentEncoding = "auto";
            ShowEncodingName(DocumentEncoding);
            noticePanel->setText("Reload: " + QString::fromStdString(e.what()));
            noticePanel->setVisible(true);
        }
    }
    reloadPlace_ = place;
    // The pass shows the zoom chosen now, not the whole page.
    if (firstPassZoom_.isEmpty())
        firstPassZoom_ = dxZoom->Text();
    RequestLayoutNow();
}

void TfrmPreview::RestoreReloadPlace() {
    if (!reloadPlace_)
        return;
    const ReloadPlace kept = *std::exchange(reloadPlace_, std::nullopt);
    const bool sheets = previewPanel->SheetView();
    const int count = sheets ? previewPanel->SheetCount() : PagePrinter().PageCount();
    if (count < 1)
        return;
    const int now = sheets ? previewPanel->ShownSheet() : PagePrinter().PageNumber();
    const int target = kept.byLine ? now : kept.toEnd ? count : std::clamp(kept.page, 1, count);
    if (target != now) {
        if (sheets)
            previewPanel->GoToSheet(target);
        else
            previewPanel->GoToPage(target);
        UpdateNavigation();
    }
    // The same page is shown where it was scrolled to.
    if (target == kept.page) {
        previewPanel->horizontalScrollBar()->setValue(kept.scrollX);
        previewPanel->verticalScrollBar()->setValue(kept.scrollY);
    }
}

}  // namespace cvp::shell
