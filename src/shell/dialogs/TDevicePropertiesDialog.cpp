/*
 * Builds a modal dialog from a TDeviceProperties value. When job choices are passed, it also adds
 * a two-sided box and a paper-and-quality box, both filled from ShownJobChoices of the profile and
 * those choices. The constructor copies the orientation list into orientations_ so that a combo
 * index maps back to an orientation, and both Store overloads read the widgets back through that
 * mapping. TDevicePropertiesPromptDialog::Edit runs the dialog. Only on OK does it call the device
 * Store and then, when it holds choices, the job-choices Store.
 */
#include "shell/dialogs/TDevicePropertiesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/dialogs/ShownJobChoices.h"
#include "shell/dialogs/TPaperQualityBox.h"
#include "shell/dialogs/TTwoSidedBox.h"

namespace cvp::shell {

using cvp::printing::TDeviceProperties;
using cvp::printing::TPrinterOrientation;

TDevicePropertiesDialog::TDevicePropertiesDialog(QWidget* parent,
                                                 const TDeviceProperties& properties,
                                                 const cvp::printing::TQueueProfile* profile,
                                                 const cvp::printing::TJobChoices* choices)
    : QDialog(parent), profile_(profile) {
    setObjectName("TDevicePropertiesDialog");
    setWindowTitle(QString::fromStdString(properties.printerName) + " Properties");
    const auto& options = properties.options;

    edCopies = new QSpinBox(this);
    edCopies->setObjectName("edCopies");
    // If the queue's maximum is below its minimum, the range collapses to the minimum alone, e.g.
    // min 1 and max 0 give 1..1; setValue then clamps copies into whatever range results.
    edCopies->setRange(options.copiesMin, options.copiesMax < options.copiesMin
                                              ? options.copiesMin
                                              : options.copiesMax);
    edCopies->setValue(properties.copies);

    cmbOrientation = new QComboBox(this);
    cmbOrientation->setObjectName("cmbOrientation");
    orientations_ = options.orientations;
    // With no orientations offered, both are listed, so the combo is never empty and Store can
    // always map an index back to a value.
    if (orientations_.empty())
        orientations_ = {TPrinterOrientation::poPortrait, TPrinterOrientation::poLandscape};
    for (TPrinterOrientation o : orientations_) {
        cmbOrientation->addItem(o == TPrinterOrientation::poPortrait ? "Portrait" : "Landscape");
        // If properties.orientation is not in the list, the combo keeps its first item selected.
        if (o == properties.orientation)
            cmbOrientation->setCurrentIndex(cmbOrientation->count() - 1);
    }

    cmbPaper = new QComboBox(this);
    cmbPaper->setObjectName("cmbPaper");
    bool listed = false;
    for (const auto& media : options.media) {
        // The label is what the user sees; the media name goes into item data, which Store reads
        // back through currentData.
        cmbPaper->addItem(QString::fromStdString(media.label), QString::fromStdString(media.name));
        if (media.name == properties.media) {
            cmbPaper->setCurrentIndex(cmbPaper->count() - 1);
            listed = true;
        }
    }
    // A paper the queue no longer lists is still the current one.
    if (!listed && !properties.media.empty()) {
        // The unlisted paper goes in front with its name as both label and data, so Store writes
        // it back unchanged if left selected.
        cmbPaper->insertItem(0, QString::fromStdString(properties.media),
                             QString::fromStdString(properties.media));
        cmbPaper->setCurrentIndex(0);
    }
    // With no listed media and an empty current media the combo stays empty and disabled;
    // currentIndex is then -1, so Store leaves properties.media alone.
    cmbPaper->setEnabled(cmbPaper->count() > 0);

    auto* form = new QFormLayout;
    form->addRow("&Copies:", edCopies);
    form->addRow("&Orientation:", cmbOrientation);
    form->addRow("&Paper:", cmbPaper);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (choices) {
        const cvp::printing::TJobChoices shown = ShownJobChoices(profile, *choices);
        auto* sides = new QGroupBox("Two-sided", this);
        twoSided = new TTwoSidedBox(sides);
        // The two-sided box calls this whenever it needs the orientation, so it follows the combo
        // live; an index outside orientations_ counts as not landscape.
        twoSided->IsLandscape = [this] {
            const int o = cmbOrientation->currentIndex();
            return o >= 0 && o < static_cast<int>(orientations_.size()) &&
                   orientations_[static_cast<size_t>(o)] == TPrinterOrientation::poLandscape;
        };
        twoSided->Show(profile, shown.sides);
        (new QVBoxLayout(sides))->addWidget(twoSided);
        auto* paper = new QGroupBox("Paper and Quality", this);
        paperQuality = new TPaperQualityBox(paper);
        paperQuality->Show(profile, shown);
        (new QVBoxLayout(paper))->addWidget(paperQuality);
        layout->addWidget(sides);
        layout->addWidget(paper);
    }
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TDevicePropertiesDialog::Store(TDeviceProperties& properties) const {
    properties.copies = edCopies->value();
    int o = cmbOrientation->currentIndex();
    // An index outside the list, as when nothing is selected, leaves properties.orientation as it
    // was.
    if (o >= 0 && o < static_cast<int>(orientations_.size()))
        properties.orientation = orientations_[static_cast<size_t>(o)];
    if (cmbPaper->currentIndex() >= 0)
        properties.media = cmbPaper->currentData().toString().toStdString();
}

void TDevicePropertiesDialog::Store(cvp::printing::TJobChoices& choices) const {
    // twoSided is null only when the dialog was built without choices; then there is nothing to
    // read back and the choices stay untouched.
    if (!twoSided)
        return;
    // Starting from the shown form of the caller's choices keeps fields the boxes don't hold; the
    // boxes' settings are laid over it and OpenDefaults turns the result back into stored choices.
    cvp::printing::TJobChoices shown = ShownJobChoices(profile_, choices);
    shown.sides = twoSided->Sides();
    paperQuality->Store(shown);
    choices = OpenDefaults(profile_, shown);
}

void TDevicePropertiesPromptDialog::Edit(TDeviceProperties& properties) {
    TDevicePropertiesDialog dialog(parent_, properties, profile_, choices_);
    // Cancel or closing the window leaves both the properties and the choices unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.Store(properties);
    if (choices_)
        dialog.Store(*choices_);
}

}  // namespace cvp::shell
