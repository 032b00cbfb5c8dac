#include "shell/TfrmPrintSetup.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ColourSchemes.h"
#include "shell/TPrinterGroup.h"

namespace cvp::shell {

TfrmPrintSetup::TfrmPrintSetup(QWidget* owner, cvp::printing::TSMPrinter* printer,
                               const QString& skinName)
    : QDialog(owner) {
    setObjectName("frmPrintSetup");
    setWindowTitle("Print Setup");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    dxRibbon1 = new QWidget(this);
    dxRibbon1->setObjectName("dxRibbon1");
    dxRibbon1->setFixedHeight(kTitleStripHeight);
    PaintTitleStrip(dxRibbon1, skinName);

    printerGroup = new TPrinterGroup(printer, this);
    // Printing to a file is a choice of one job, made in the Print dialog.
    printerGroup->chpPrintToFile->hide();

    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(dxRibbon1);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 0);
    body->addWidget(printerGroup, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(511, 230);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPrintSetup::reject);
    printerGroup->RefreshPrinterInfo();
}

void TfrmPrintSetup::reject() {
    printerGroup->RestoreOpening();
    QDialog::reject();
}

}  // namespace cvp::shell
