#pragma once
// Print Setup: the printer and its properties, without printing. OK keeps
// the printer chosen and the job choices made in its properties; Cancel goes
// back to the printer and settings it found.

#include <QDialog>

namespace cvp::printing {
class TSMPrinter;
}

class QPushButton;

namespace cvp::shell {

class TPrinterGroup;

class TfrmPrintSetup : public QDialog {
    Q_OBJECT
public:
    TfrmPrintSetup(QWidget* owner, cvp::printing::TSMPrinter* printer, const QString& skinName);

    QWidget* dxRibbon1 = nullptr;
    TPrinterGroup* printerGroup = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void reject() override;
};

}  // namespace cvp::shell
