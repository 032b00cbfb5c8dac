#include "shell/dialogs/TDevicePropertiesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace cvp::shell {

using cvp::printing::TDeviceProperties;
using cvp::printing::TPrinterOrientation;

TDevicePropertiesDialog::TDevicePropertiesDialog(QWidget* parent,
                                                 const TDeviceProperties& properties)
    : QDialog(parent) {
    setObjectName("TDevicePropertiesDialog");
    setWindowTitle(QString::fromStdString(properties.printerName) + " Properties");
    const auto& options = properties.options;

    edCopies = new QSpinBox(this);
    edCopies->setObjectName("edCopies");
    edCopies->setRange(options.copiesMin, options.copiesMax < options.copiesMin
                                              ? options.copiesMin
                                              : options.copiesMax);
    edCopies->setValue(properties.copies);

    cmbOrientation = new QComboBox(this);
    cmbOrientation->setObjectName("cmbOrientation");
    orientations_ = options.orientations;
    if (orientations_.empty())
        orientations_ = {TPrinterOrientation::poPortrait, TPrinterOrientation::poLandscape};
    for (TPrinterOrientation o : orientations_) {
        cmbOrientation->addItem(o == TPrinterOrientation::poPortrait ? "Portrait" : "Landscape");
        if (o == properties.orientation)
            cmbOrientation->setCurrentIndex(cmbOrientation->count() - 1);
    }

    cmbPaper = new QComboBox(this);
    cmbPaper->setObjectName("cmbPaper");
    bool listed = false;
    for (const auto& media : options.media) {
        cmbPaper->addItem(QString::fromStdString(media.label), QString::fromStdString(media.name));
        if (media.name == properties.media) {
            cmbPaper->setCurrentIndex(cmbPaper->count() - 1);
            listed = true;
        }
    }
    // A paper the queue no longer lists is still the current one.
    if (!listed && !properties.media.empty()) {
        cmbPaper->insertItem(0, QString::fromStdString(properties.media),
                             QString::fromStdString(properties.media));
        cmbPaper->setCurrentIndex(0);
    }
    cmbPaper->setEnabled(cmbPaper->count() > 0);

    auto* form = new QFormLayout;
    form->addRow("&Copies:", edCopies);
    form->addRow("&Orientation:", cmbOrientation);
    form->addRow("&Paper:", cmbPaper);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TDevicePropertiesDialog::Store(TDeviceProperties& properties) const {
    properties.copies = edCopies->value();
    int o = cmbOrientation->currentIndex();
    if (o >= 0 && o < static_cast<int>(orientations_.size()))
        properties.orientation = orientations_[static_cast<size_t>(o)];
    if (cmbPaper->currentIndex() >= 0)
        properties.media = cmbPaper->currentData().toString().toStdString();
}

void TDevicePropertiesPromptDialog::Edit(TDeviceProperties& properties) {
    TDevicePropertiesDialog dialog(parent_, properties);
    if (dialog.exec() == QDialog::Accepted)
        dialog.Store(properties);
}

}  // namespace cvp::shell
