#pragma once
// Paper source, paper type, print quality and colour as the queue offers
// them, each a list of the printer's own names; a row shows only where the
// printer has more than one choice (or a kept choice it no longer offers).

#include <QWidget>
#include <string>

#include "printing/QueueProfile.h"

class QComboBox;
class QFormLayout;
class QLabel;

namespace cvp::shell {

class TPaperQualityBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaperQualityBox(QWidget* parent);

    QComboBox* cmbPaperSource = nullptr;
    QComboBox* cmbPaperType = nullptr;
    QComboBox* cmbPrintQuality = nullptr;
    QComboBox* cmbColour = nullptr;
    // Said when no row is shown.
    QLabel* lblNoChoice = nullptr;

    // Fills the lists from the queue and shows the choices (each open one
    // filled with its default, ShownJobChoices). profile may be null.
    void Show(const cvp::printing::TQueueProfile* profile, const cvp::printing::TJobChoices& shown);
    // Puts the values of the rows shown into the choices.
    void Store(cvp::printing::TJobChoices& choices) const;
    // How many rows are shown.
    int ShownRows() const;

signals:
    void Edited();

private:
    QFormLayout* form_ = nullptr;
    // Source, type, quality, colour.
    bool shownRows_[4] = {};
    bool showing_ = false;
};

}  // namespace cvp::shell
