#pragma once
// A print job's progress dialog and questions in the window.

#include <QPointer>

#include "pageprinter/TPagePrinter.h"
#include "shell/dialogs/TPPPrnPrgDlg.h"

namespace cvp::shell {

class ShellPrintJobFeedback : public cvp::pageprinter::TPrintJobFeedback {
public:
    // Questions are asked over owner; the progress dialog belongs to the
    // application and its Cancel goes to the page printer.
    ShellPrintJobFeedback(cvp::pageprinter::TPagePrinter& pagePrinter, QWidget* owner);
    ~ShellPrintJobFeedback() override;
    ShellPrintJobFeedback(const ShellPrintJobFeedback&) = delete;
    ShellPrintJobFeedback& operator=(const ShellPrintJobFeedback&) = delete;

    void ShowProgress(const cvp::pageprinter::TPrintProgress& progress) override;
    void CloseProgress() override;
    void ProcessMessages() override;
    std::optional<std::string> AskPrintFileName() override;

    // The dialog while a job shows it.
    TPPPrnPrgDlg* Dialog() const { return dialog_; }

private:
    cvp::pageprinter::TPagePrinter& pagePrinter_;
    QPointer<QWidget> owner_;
    QPointer<TPPPrnPrgDlg> dialog_;
};

}  // namespace cvp::shell
