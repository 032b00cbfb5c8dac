/*
 * Builds the Print Setup dialog around one printer group with the print-to-file choice hidden; OK
 * keeps the group's choices, and every other way out restores what the dialog found.
 */
#include "shell/dialogs/TfrmPrintSetup.h"

#include <QCheckBox>
#include <QPushButton>

#include "shell/dialogs/DialogFrame.h"
#include "shell/dialogs/TPrinterGroup.h"

namespace cvp::shell {

TfrmPrintSetup::TfrmPrintSetup(QWidget* owner, cvp::printing::TSMPrinter* printer,
                               const QString& skinName)
    : QDialog(owner) {
    setObjectName("frmPrintSetup");
    setWindowTitle("Print Setup");
    printerGroup = new TPrinterGroup(printer, this);
    // Printing to a file is a choice of one job, made in the Print dialog.
    printerGroup->chpPrintToFile->hide();
    const TDialogFrame frame = BuildDialogFrame(this, printerGroup, skinName, 6);
    dxRibbon1 = frame.strip;
    btnOK = frame.ok;
    btnCancel = frame.cancel;
    resize(511, 230);

    connect(btnOK, &QPushButton::clicked, this, [this] {
        // Kept before accept(), so the choices are already stored once the caller sees the dialog
        // accepted.
        printerGroup->Choices.Keep();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPrintSetup::reject);
    printerGroup->RefreshPrinterInfo();
}

void TfrmPrintSetup::reject() {
    // Escape and the window's close button also land here, so they restore too.
    printerGroup->RestoreOpening();
    QDialog::reject();
}

}  // namespace cvp::shell
