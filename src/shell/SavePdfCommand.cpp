// Save as PDF: the save dialog, the export of the recorded pages and the
// question whether to open the file.

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSpinBox>

#include "document/DocumentPdfExport.h"
#include "shell/PdfViewQuestion.h"
#include "shell/TfrmPreview.h"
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
    QFileDialog dialog(this, "Save as PDF");
    dialog.setObjectName("SaveDialog1");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("pdf");
    dialog.setNameFilters({"PDF Files (*.pdf)", "All Files (*)"});
    dialog.selectFile(SaveDialogFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().front();
    SaveDialogFileName = fileName;

    SetCommandsEnabled(false);
    bool written = false;
    try {
        cvp::document::PdfExportSettings settings;
        settings.zoomPercent = zoom;
        settings.title = DocumentPath;
        cvp::document::ExportDocumentToPDF(PagePrinter(), fileName.toStdString(), settings);
        written = true;
    } catch (const std::exception& e) {
        cvp::support::ShowMessageText(std::string("Save to PDF Error : ") + e.what());
    }
    // Only a file this save wrote is offered: after a failure an older file
    // of that name may still be there.
    if (!written || !QFileInfo(fileName).isFile() || PDFViewAction >= 2)
        return;
    auto open = [this](const QString& path) {
        if (OpenPdfFile)
            OpenPdfFile(path);
        else
            OpenFileWithShell(path);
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
