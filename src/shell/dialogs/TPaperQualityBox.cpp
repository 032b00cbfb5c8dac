/*
 * Shows four job choices as combos: paper source, type, quality and colour. Each entry of kRows
 * pairs a combo member with a queue option keyword and a TJobChoices field. Show rebuilds every
 * combo from the profile's offered values, hides rows with nothing to choose, and shows
 * lblNoChoice when every row is hidden. Store writes back only the rows left visible.
 */
#include "shell/dialogs/TPaperQualityBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "shell/dialogs/ShownJobChoices.h"

namespace cvp::shell {

using cvp::printing::TChoice;
using cvp::printing::TJobChoices;

namespace {

// Pointers to members let Show and Store loop over kRows instead of repeating the same code for
// each combo.
struct TRow {
    QComboBox* TPaperQualityBox::*list;
    const char* option;
    std::string TJobChoices::*field;
};

const TRow kRows[] = {
    {&TPaperQualityBox::cmbPaperSource, "media-source", &TJobChoices::mediaSource},
    {&TPaperQualityBox::cmbPaperType, "media-type", &TJobChoices::mediaType},
    {&TPaperQualityBox::cmbPrintQuality, "print-quality", &TJobChoices::printQuality},
    {&TPaperQualityBox::cmbColour, "print-color-mode", &TJobChoices::colorMode},
};

}  // namespace

TPaperQualityBox::TPaperQualityBox(QWidget* parent) : QWidget(parent) {
    setObjectName("paperQualityBox");
    auto list = [this](const char* name) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        // showing_ keeps Edited quiet while Show clears and refills the combo.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!showing_)
                emit Edited();
        });
        return combo;
    };
    cmbPaperSource = list("cmbPaperSource");
    cmbPaperType = list("cmbPaperType");
    cmbPrintQuality = list("cmbPrintQuality");
    cmbColour = list("cmbColour");
    lblNoChoice = new QLabel(
        "This printer offers no choice of paper source, paper type, quality or colour.", this);
    lblNoChoice->setObjectName("lblNoChoice");
    lblNoChoice->setWordWrap(true);

    form_ = new QFormLayout;
    form_->addRow("Paper &source:", cmbPaperSource);
    form_->addRow("Paper &type:", cmbPaperType);
    form_->addRow("Print &quality:", cmbPrintQuality);
    form_->addRow("Colo&ur:", cmbColour);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(form_);
    column->addWidget(lblNoChoice);
    Show(nullptr, TJobChoices{});
}

void TPaperQualityBox::Show(const cvp::printing::TQueueProfile* profile, const TJobChoices& shown) {
    showing_ = true;
    const TJobChoices defaults = DefaultJobChoices(profile);
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const TRow& row = kRows[i];
        QComboBox* combo = this->*row.list;
        const QString value = QString::fromStdString(shown.*row.field);
        const std::vector<TChoice> offered = OfferedValues(profile, row.option);
        combo->clear();
        for (const TChoice& choice : offered)
            combo->addItem(QString::fromStdString(choice.label),
                           QString::fromStdString(choice.value));
        // A kept choice the queue no longer offers stays in view, so that
        // the job's refusal can be understood and another one chosen.
        const bool stale = !value.isEmpty() && combo->findData(value) < 0;
        // Without a default the printer decides; that stays a choice.
        if ((defaults.*row.field).empty() && (stale || !offered.empty()))
            combo->insertItem(0, "Printer's choice", QString());
        // The empty-data "Printer's choice" item goes in first, then a stale value is put in front
        // of it, so the order is stale value, Printer's choice, then the offered values.
        if (stale)
            combo->insertItem(0, value, value);
        // An empty kept value finds the Printer's choice item when there is one; a value found
        // nowhere falls back to the first item.
        combo->setCurrentIndex(std::max(0, combo->findData(value)));
        // A row shows only with at least two offered values or a stale one; a single offer leaves
        // nothing to choose even if Printer's choice was added.
        shownRows_[i] = offered.size() > 1 || stale;
        form_->setRowVisible(combo, shownRows_[i]);
    }
    lblNoChoice->setVisible(ShownRows() == 0);
    showing_ = false;
}

void TPaperQualityBox::Store(TJobChoices& choices) const {
    for (size_t i = 0; i < std::size(kRows); ++i) {
        QComboBox* combo = this->*kRows[i].list;
        // Hidden rows keep the caller's value, so a field with one offered value or none is never
        // overwritten.
        if (shownRows_[i] && combo->currentIndex() >= 0)
            choices.*kRows[i].field = combo->currentData().toString().toStdString();
    }
}

int TPaperQualityBox::ShownRows() const {
    // Counts the true entries, one per visible row.
    return static_cast<int>(std::count(std::begin(shownRows_), std::end(shownRows_), true));
}

}  // namespace cvp::shell
