#pragma once
// The printer's properties: copies, orientation and paper as the queue
// offers them, and the printer's job choices of two-sided printing, paper
// source and type, quality and colour. The window's own dialog over the print
// system's options, so that the page model stays the only one.

#include <QDialog>

#include "printing/QueueProfile.h"
#include "printing/TDeviceProperties.h"

class QComboBox;
class QDialogButtonBox;
class QSpinBox;

namespace cvp::shell {

class TPaperQualityBox;
class TTwoSidedBox;

class TDevicePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // Without job choices the dialog shows the device settings only;
    // profile (null without an answer) is what the queue offers for a job.
    TDevicePropertiesDialog(QWidget* parent, const cvp::printing::TDeviceProperties& properties,
                            const cvp::printing::TQueueProfile* profile = nullptr,
                            const cvp::printing::TJobChoices* choices = nullptr);
    // The choices as the dialog shows them now.
    void Store(cvp::printing::TDeviceProperties& properties) const;
    void Store(cvp::printing::TJobChoices& choices) const;

    QSpinBox* edCopies = nullptr;
    QComboBox* cmbOrientation = nullptr;
    QComboBox* cmbPaper = nullptr;
    // Null without job choices.
    TTwoSidedBox* twoSided = nullptr;
    TPaperQualityBox* paperQuality = nullptr;
    QDialogButtonBox* buttons = nullptr;

private:
    std::vector<cvp::printing::TPrinterOrientation> orientations_;
    const cvp::printing::TQueueProfile* profile_;
};

// Shows the dialog modally over its parent; OK keeps the choices.
class TDevicePropertiesPromptDialog : public cvp::printing::TDevicePropertiesPrompt {
public:
    // OK keeps the job choices too, when there are any.
    explicit TDevicePropertiesPromptDialog(QWidget* parent,
                                           const cvp::printing::TQueueProfile* profile = nullptr,
                                           cvp::printing::TJobChoices* choices = nullptr)
        : parent_(parent), profile_(profile), choices_(choices) {}
    void Edit(cvp::printing::TDeviceProperties& properties) override;

private:
    QWidget* parent_;
    const cvp::printing::TQueueProfile* profile_;
    cvp::printing::TJobChoices* choices_;
};

}  // namespace cvp::shell
