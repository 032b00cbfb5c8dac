/*
 * Sets a file dialog up as the toolkit's own save dialog for PDF files, under the given object
 * name, with "pdf" added to bare names.
 */
#include "shell/dialogs/PdfSaveDialog.h"

#include <QFileDialog>

namespace cvp::shell {

void SetUpPdfSaveDialog(QFileDialog& dialog, const QString& objectName) {
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix("pdf");
    dialog.setNameFilters({"PDF Files (*.pdf)", "All Files (*)"});
}

}  // namespace cvp::shell
