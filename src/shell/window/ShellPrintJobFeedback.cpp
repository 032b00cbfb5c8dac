/*
 * Gives a page printer's print job its progress dialog, its event pumping and its file-name
 * question in the window. ShowProgress builds the dialog on first use and refreshes it on each
 * call; CloseProgress deletes it, and the destructor calls CloseProgress so the dialog goes with
 * this object. The dialog's Cancel calls the page printer's CancelPrinting.
 */
#include "shell/window/ShellPrintJobFeedback.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "shell/dialogs/PrintToFileBox.h"

namespace cvp::shell {

ShellPrintJobFeedback::ShellPrintJobFeedback(cvp::pageprinter::TPagePrinter& pagePrinter,
                                             QWidget* owner)
    : pagePrinter_(pagePrinter), owner_(owner) {}

ShellPrintJobFeedback::~ShellPrintJobFeedback() {
    CloseProgress();
}

void ShellPrintJobFeedback::ShowProgress(const cvp::pageprinter::TPrintProgress& progress) {
    // Built on the first progress after construction or after CloseProgress, so showCancel is read
    // only then; later calls only refresh the texts and the bar.
    if (!dialog_) {
        dialog_ = new TPPPrnPrgDlg();
        dialog_->SetCancelShown(progress.showCancel);
        dialog_->OnCancel = [this] { pagePrinter_.CancelPrinting(); };
    }
    dialog_->show();
    dialog_->setWindowTitle(QString::fromStdString(progress.caption));
    dialog_->lblStatus->setText(QString::fromStdString(progress.status));
    dialog_->ProgBar->setMaximum(progress.maximum);
    dialog_->ProgBar->setValue(progress.position);
    dialog_->lblPageNumber->setText(QString::fromStdString(progress.pageText));
    // repaint paints now, rather than when the event loop next runs.
    if (dialog_->isVisible())
        dialog_->repaint();
}

void ShellPrintJobFeedback::CloseProgress() {
    if (dialog_) {
        // Hidden rather than closed: closing a dialog rejects it, which is
        // its Cancel.
        dialog_->OnCancel = nullptr;
        dialog_->hide();
        // Once deleted, the QPointer reads null, so the next ShowProgress builds a fresh dialog.
        delete dialog_.data();
    }
}

void ShellPrintJobFeedback::ProcessMessages() {
    QCoreApplication::processEvents();
}

std::optional<std::string> ShellPrintJobFeedback::AskPrintFileName() {
    return AskPrintToFileName(owner_);
}

}  // namespace cvp::shell
