// Save as PDF: the save dialog, the export of the recorded pages and the
// question whether to open the file.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolBar>

#include "document/DocumentPdfExport.h"
#include "shell/dialogs/PdfSaveDialog.h"
#include "shell/dialogs/PdfViewQuestion.h"
#include "shell/settings/DialogFolders.h"
#include "shell/window/TfrmPreview.h"
#include "support/FileChecks.h"
#include "support/MessageText.h"

namespace cvp::shell {

namespace {

// The document's file name with ".pdf" in place of its extension, no folder.
QString ProposedPdfName(const std::string& documentPath) {
    const QFileInfo info(QString::fromStdString(documentPath));
    QString name = info.fileName();
    const int dot = name.lastIndexOf('.');
    if (dot > 0)
        name.truncate(dot);
    return name + ".pdf";
}

// A large report takes a while: a busy cursor and the progress bar, and the
// window is painted meanwhile (without taking the user's input).
class SavingShown {
public:
    explicit SavingShown(TfrmPreview& window) : window_(window) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        window_.SavingPdf = true;
        window_.progressBarPanel->setVisible(true);
        window_.dxProgressBar1->setValue(0);
        sincePaint_.start();
    }
    ~SavingShown() {
        window_.progressBarPanel->setVisible(false);
        window_.dxProgressBar1->setValue(0);
        window_.SavingPdf = false;
        QApplication::restoreOverrideCursor();
    }
    SavingShown(const SavingShown&) = delete;
    SavingShown& operator=(const SavingShown&) = delete;

    void Progress(int done, int count) {
        if (count > 0)
            window_.dxProgressBar1->setValue(static_cast<int>(100LL * done / count));
        // The first page shows the bar at once; then a few times a second.
        if (done <= 1 || sincePaint_.elapsed() >= kPaintIntervalMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sincePaint_.restart();
        }
    }

private:
    static constexpr int kPaintIntervalMs = 50;
    TfrmPreview& window_;
    QElapsedTimer sincePaint_;
};

}  // namespace

void TfrmPreview::SavePDF() {
    const int zoom = dxPDFzoom->value();
    if (!DocumentLines)
        return;
    struct EnableAgain {
        TfrmPreview* window;
        ~EnableAgain() { window->SetCommandsEnabled(true); }
    } enableAgain{this};

    if (SaveDialogFileName.isEmpty())
        SaveDialogFileName = ProposedPdfName(DocumentPath);
    const QString proposal = SaveDialogProposal(DocumentPath, SaveDialogFolder, SaveDialogFileName);
    QFileDialog dialog(this, "Save as PDF");
    SetUpPdfSaveDialog(dialog, "SaveDialog1");
    dialog.setDirectory(QFileInfo(proposal).absolutePath());
    dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().front();
    // Compared by identity, links followed: the report on show under any
    // name of it stays as it is.
    if (cvp::support::SameFile(QFile::encodeName(fileName).toStdString(), ReportFile())) {
        cvp::support::ShowMessageText(
            "\"" + QFile::encodeName(fileName).toStdString() +
            "\" is the report on show: saving the PDF there would write over the report. "
            "Choose another file.");
        return;
    }

    SetCommandsEnabled(false);
    bool written = false;
    std::string failure;
    cvp::pdf::TPDFPlayReport report;
    {
        SavingShown saving(*this);
        try {
            cvp::document::PdfExportSettings settings;
            settings.zoomPercent = zoom;
            settings.title = DocumentPath;
            report = cvp::document::ExportDocumentToPDF(
                PagePrinter(), fileName.toStdString(), settings,
                [&saving](int done, int count) { saving.Progress(done, count); });
            written = true;
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (!written)
        cvp::support::ShowMessageText("Save to PDF Error : " + failure);
    // Written, but not whole: the user must not take it for the report.
    if (written && report.FailedRecords > 0)
        cvp::support::ShowMessageText(QFileInfo(fileName).fileName().toStdString() + ": " +
                                      cvp::pdf::SkippedRecordsText(report) + ".");
    // A folder the file could not be written to is not proposed again.
    if (written) {
        SaveDialogFileName = fileName;
        SaveDialogFolder = QFileInfo(fileName).absolutePath();
    }
    // Only a file this save wrote is offered: after a failure an older file
    // of that name may still be there.
    if (!written || !QFileInfo(fileName).isFile() || PDFViewAction >= 2)
        return;
    auto open = [this](const QString& path) {
        if (OpenPdfFile)
            OpenPdfFile(path);
        else
            OpenFileWithShell(this, path);
    };
    if (PDFViewAction == 1) {
        open(fileName);
        return;
    }
    const PdfViewAnswer answer = AskPreviewPdf(this, PDFViewerInstalled());
    if (answer.open)
        open(fileName);
    if (answer.remember) {
        PDFViewAction = answer.open ? 1 : 2;
        actAskView->setChecked(false);
    }
}

}  // namespace cvp::shell
