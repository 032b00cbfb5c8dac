#pragma once
// The printer's properties: copies, orientation and paper as the queue
// offers them. The window's own dialog over the print system's options, so
// that the page model stays the only one.

#include <QDialog>

#include "printing/TDeviceProperties.h"

class QComboBox;
class QDialogButtonBox;
class QSpinBox;

namespace cvp::shell {

class TDevicePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    TDevicePropertiesDialog(QWidget* parent, const cvp::printing::TDeviceProperties& properties);
    // The choices as the dialog shows them now.
    void Store(cvp::printing::TDeviceProperties& properties) const;

    QSpinBox* edCopies = nullptr;
    QComboBox* cmbOrientation = nullptr;
    QComboBox* cmbPaper = nullptr;
    QDialogButtonBox* buttons = nullptr;

private:
    std::vector<cvp::printing::TPrinterOrientation> orientations_;
};

// Shows the dialog modally over its parent; OK keeps the choices.
class TDevicePropertiesPromptDialog : public cvp::printing::TDevicePropertiesPrompt {
public:
    explicit TDevicePropertiesPromptDialog(QWidget* parent) : parent_(parent) {}
    void Edit(cvp::printing::TDeviceProperties& properties) override;

private:
    QWidget* parent_;
};

}  // namespace cvp::shell
