/*
 * Edits the page-handling part of TJobChoices: two-sided printing, pages per sheet, page order,
 * borders and the page set. Show fills the widgets with showing_ set, so Edited is emitted only
 * for user changes. Store writes every field back from the widgets. The combos hold keywords or
 * numbers as item data and readable names as text.
 */
#include "shell/dialogs/TPageHandlingPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "shell/dialogs/TTwoSidedBox.h"

namespace cvp::shell {

using cvp::printing::TJobChoices;

namespace {

// Each pair is the keyword stored as item data, then the label shown for it.
const char* const kPageSetNames[][2] = {
    {"all", "All pages"}, {"odd", "Odd pages"}, {"even", "Even pages"}};

}  // namespace

QString TPageHandlingPage::PageOrderName(const std::string& layout) {
    auto part = [](char from) {
        switch (from) {
            case 'l':
                return QString("left to right");
            case 'r':
                return QString("right to left");
            case 't':
                return QString("top to bottom");
            default:
                return QString("bottom to top");
        }
    };
    // A keyword that is not four characters long is shown as it stands; otherwise characters 0 and
    // 2 name the two directions, e.g. "lrtb" gives "Left to right, top to bottom", and any letter
    // other than l, r or t reads as bottom to top.
    if (layout.size() != 4)
        return QString::fromStdString(layout);
    QString name = part(layout[0]) + ", " + part(layout[2]);
    // Only the first letter of the whole name is capitalised.
    name[0] = name[0].toUpper();
    return name;
}

TPageHandlingPage::TPageHandlingPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tabPageHandling");
    auto* sides = new QGroupBox("Two-sided", this);
    twoSided = new TTwoSidedBox(sides);
    (new QVBoxLayout(sides))->addWidget(twoSided);

    auto* layout = new QGroupBox("Layout", this);
    cmbPagesPerSheet = new QComboBox(layout);
    cmbPagesPerSheet->setObjectName("cmbPagesPerSheet");
    for (int n : cvp::printing::kNumberUpChoices)
        cmbPagesPerSheet->addItem(QString::number(n), n);
    cmbPageOrder = new QComboBox(layout);
    cmbPageOrder->setObjectName("cmbPageOrder");
    for (const char* order : cvp::printing::kNumberUpLayouts)
        cmbPageOrder->addItem(PageOrderName(order), QString(order));
    chkPageBorders = new QCheckBox("Page bor&ders", layout);
    chkPageBorders->setObjectName("chkPageBorders");
    cmbPageSet = new QComboBox(layout);
    cmbPageSet->setObjectName("cmbPageSet");
    for (const auto& [value, name] : kPageSetNames)
        cmbPageSet->addItem(name, QString(value));
    auto* form = new QFormLayout(layout);
    form->addRow("&Pages per sheet:", cmbPagesPerSheet);
    form->addRow("Page &order:", cmbPageOrder);
    form->addRow(QString(), chkPageBorders);
    form->addRow("Only pr&int:", cmbPageSet);

    auto* column = new QVBoxLayout(this);
    column->addWidget(sides);
    column->addWidget(layout);
    column->addStretch(1);

    auto edited = [this] {
        if (!showing_)
            emit Edited();
    };
    connect(twoSided, &TTwoSidedBox::Edited, this, edited);
    connect(cmbPagesPerSheet, &QComboBox::currentIndexChanged, this, [this, edited] {
        // Enabling runs even while Show fills, since it depends only on the pages-per-sheet value.
        EnableForPagesPerSheet();
        edited();
    });
    connect(cmbPageOrder, &QComboBox::currentIndexChanged, this, edited);
    connect(chkPageBorders, &QCheckBox::toggled, this, edited);
    connect(cmbPageSet, &QComboBox::currentIndexChanged, this, edited);
    // Showing empty choices without a profile gives every combo a selection from the start.
    Show(nullptr, TJobChoices{});
}

void TPageHandlingPage::Show(const cvp::printing::TQueueProfile* profile,
                             const TJobChoices& shown) {
    showing_ = true;
    twoSided->Show(profile, shown.sides);
    auto choose = [](QComboBox* combo, const QVariant& value) {
        // A value the list lacks makes findData return -1, which selects the first item, e.g. an
        // empty pageSet selects "All pages".
        combo->setCurrentIndex(std::max(0, combo->findData(value)));
    };
    choose(cmbPagesPerSheet, shown.numberUp);
    choose(cmbPageOrder, QString::fromStdString(shown.numberUpLayout));
    choose(cmbPageSet, QString::fromStdString(shown.pageSet));
    // Unset borders show as unchecked.
    chkPageBorders->setChecked(shown.pageBorders.value_or(false));
    // Called directly because setCurrentIndex emits nothing when the index is unchanged, which
    // would leave the enabled state stale.
    EnableForPagesPerSheet();
    showing_ = false;
}

void TPageHandlingPage::Store(TJobChoices& choices) const {
    choices.sides = twoSided->Sides();
    choices.numberUp = cmbPagesPerSheet->currentData().toInt();
    choices.numberUpLayout = cmbPageOrder->currentData().toString().toStdString();
    choices.pageSet = cmbPageSet->currentData().toString().toStdString();
    // Every field is written, so a value that was unset and shown as the first item or as
    // unchecked comes back as that explicit value.
    choices.pageBorders = chkPageBorders->isChecked();
}

void TPageHandlingPage::EnableForPagesPerSheet() {
    // For example, numberUp 1 disables order and borders, while 2 enables them.
    const bool several = cmbPagesPerSheet->currentData().toInt() > 1;
    cmbPageOrder->setEnabled(several);
    chkPageBorders->setEnabled(several);
}

}  // namespace cvp::shell
