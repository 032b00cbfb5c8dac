/*
 * Edits a TPageDecoration through six header and footer line edits, each with a macro menu beside
 * it, and combos for preset, font, line numbers and shaded bands. Fill writes a decoration into
 * the widgets with filling_ set, and Decoration reads one back. Each user edit goes through
 * SyncPreset, which selects the matching preset or Custom, and then emits Changed. Choosing a
 * preset applies it to the current decoration and refills. SetSample stores the width, macro
 * values and page count that Sample uses to render page 1's header or footer columns through the
 * friendly format parser.
 */
#include "shell/dialogs/TPageDecorationPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "pageprinter/TextUtil.h"

namespace cvp::shell {
namespace {

using cvp::pageprinter::TBarColour;
using cvp::pageprinter::THeaderLine;
using cvp::pageprinter::THeaderPreset;
using cvp::pageprinter::TLineNumbering;
using cvp::pageprinter::TPageDecoration;

// Passed to ParseFriendlyFormat and then used to split the parsed format string into one alignment
// spec per column.
constexpr char32_t kSeparator = U'|';
// Indexes below this are cast straight to THeaderPreset, so the first three cbPreset entries must
// stay in that enum's order.
constexpr int kCustom = 3;  // the preset list's last entry

QString ToQ(std::u32string_view text) {
    return QString::fromStdString(cvp::pageprinter::U32ToUtf8(text));
}

std::u32string FromQ(const QString& text) {
    return cvp::pageprinter::Utf8ToU32(text.toStdString());
}

QComboBox* List(const char* name, const QStringList& items, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    return list;
}

}  // namespace

TPageDecorationPage::TPageDecorationPage(QWidget* parent) : QWidget(parent) {
    setObjectName("decorationPage");
    cbPreset = List(
        "cbPreset",
        {"None", "Page N", QString::fromUtf8("File name \u00b7 date \u00b7 Page N of M"), "Custom"},
        this);

    auto* lines = new QGridLayout;
    lines->setHorizontalSpacing(2);
    // names and fields run in header-then-footer, left-centre-right order, the same order as the
    // texts arrays in Fill and Decoration, which index boxes_ by position.
    const char* names[] = {"edHeaderLeft", "edHeaderCentre", "edHeaderRight",
                           "edFooterLeft", "edFooterCentre", "edFooterRight"};
    QLineEdit** fields[] = {&edHeaderLeft, &edHeaderCentre, &edHeaderRight,
                            &edFooterLeft, &edFooterCentre, &edFooterRight};
    const char* sides[] = {"Left", "Centre", "Right"};
    // Each side label spans two columns: side i covers 1 + 2i for the box and 2 + 2i for its
    // button, leaving column 0 for the Header and Footer labels.
    for (int i = 0; i < 3; ++i)
        lines->addWidget(new QLabel(sides[i], this), 0, 1 + 2 * i, 1, 2);
    for (int i = 0; i < 6; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(names[i]);
        *fields[i] = box;
        boxes_.push_back(box);
        auto* button = new QToolButton(this);
        // For example, edHeaderLeft gives btnHeaderLeftMacro.
        button->setObjectName(QString(names[i]).replace("ed", "btn") + "Macro");
        // A doubled ampersand shows one literal ampersand rather than marking a mnemonic.
        button->setText("&&");
        button->setToolTip("Put in a macro");
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        for (const auto& macro : cvp::pageprinter::HeaderMacros()) {
            const QString code = ToQ(macro.code);
            // The tab puts the macro's code in the menu's shortcut column; ampersands in the code
            // are doubled so they display instead of becoming mnemonics.
            QAction* action = menu->addAction(
                QString::fromUtf8(macro.name.data(), static_cast<qsizetype>(macro.name.size())) +
                "\t" + QString(code).replace("&", "&&"));
            // box and code are captured by value, so each action inserts into its own box at the
            // cursor; focus returns to the box so typing carries on there.
            connect(action, &QAction::triggered, box, [box, code] {
                box->insert(code);
                box->setFocus();
            });
        }
        button->setMenu(menu);
        macroButtons.push_back(button);
        // Header boxes (i 0..2) go on row 1 and footer boxes on row 2, each with its button in the
        // next column, e.g. i = 4, the footer centre, lands in row 2 at columns 3 and 4.
        lines->addWidget(box, 1 + i / 3, 1 + 2 * (i % 3));
        lines->addWidget(button, 1 + i / 3, 2 + 2 * (i % 3));
        connect(box, &QLineEdit::textChanged, this, [this] {
            // Fill sets the texts with filling_ set, so it emits Changed once at its end rather
            // than once per box.
            if (filling_)
                return;
            SyncPreset();
            emit Changed();
        });
    }
    auto* headerLabel = new QLabel("&Header:", this);
    headerLabel->setBuddy(edHeaderLeft);
    auto* footerLabel = new QLabel("F&ooter:", this);
    footerLabel->setBuddy(edFooterLeft);
    lines->addWidget(headerLabel, 1, 0);
    lines->addWidget(footerLabel, 2, 0);

    cbFont = List("cbFont", {"Report font", "Bold"}, this);
    cbLineNumbers = List("cbLineNumbers", {"Off", "Every line", "Every 5th line"}, this);
    edFirstLineNumber = new QSpinBox(this);
    edFirstLineNumber->setObjectName("edFirstLineNumber");
    edFirstLineNumber->setRange(0, 999999999);
    edFirstLineNumber->setValue(1);
    cbBars = new QComboBox(this);
    cbBars->setObjectName("cbBars");
    // Item data is the band width in lines that Decoration stores in barLines; 0 is off and
    // disables the colour choice.
    cbBars->addItem("Off", 0);
    cbBars->addItem("Every other line", 1);
    cbBars->addItem("Bands of 3 lines", 3);
    cbBarColour = List("cbBarColour", {"Grey", "Pale green"}, this);

    auto* presetLabel = new QLabel("Pr&eset:", this);
    presetLabel->setBuddy(cbPreset);
    auto* fontLabel = new QLabel("Fo&nt:", this);
    fontLabel->setBuddy(cbFont);
    auto* numbersLabel = new QLabel("L&ine numbers:", this);
    numbersLabel->setBuddy(cbLineNumbers);
    auto* firstLabel = new QLabel("&Start at:", this);
    firstLabel->setBuddy(edFirstLineNumber);
    auto* barsLabel = new QLabel("Shaded &bands:", this);
    barsLabel->setBuddy(cbBars);
    auto* colourLabel = new QLabel("Co&lour:", this);
    colourLabel->setBuddy(cbBarColour);

    auto* choices = new QGridLayout;
    choices->addWidget(presetLabel, 0, 0);
    choices->addWidget(cbPreset, 0, 1, 1, 3);
    choices->addWidget(fontLabel, 1, 0);
    choices->addWidget(cbFont, 1, 1);
    auto* body = new QGridLayout;
    body->addWidget(numbersLabel, 0, 0);
    body->addWidget(cbLineNumbers, 0, 1);
    body->addWidget(firstLabel, 0, 2);
    body->addWidget(edFirstLineNumber, 0, 3);
    body->addWidget(barsLabel, 1, 0);
    body->addWidget(cbBars, 1, 1);
    body->addWidget(colourLabel, 1, 2);
    body->addWidget(cbBarColour, 1, 3);

    auto* column = new QVBoxLayout(this);
    column->addLayout(choices);
    column->addLayout(lines);
    column->addSpacing(8);
    column->addLayout(body);
    column->addStretch(1);

    // Down the page: preset, header, footer, font, then the body's choices.
    QList<QWidget*> order{cbPreset};
    // Each text box is followed by its own macro button in the tab order.
    for (int i = 0; i < 6; ++i)
        order << boxes_[i] << macroButtons[i];
    order << cbFont << cbLineNumbers << edFirstLineNumber << cbBars << cbBarColour;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // activated fires only for the user's pick, not for SyncPreset's setCurrentIndex, so syncing
    // never re-applies a preset.
    connect(cbPreset, &QComboBox::activated, this, &TPageDecorationPage::PresetChosen);
    auto changed = [this] {
        if (filling_)
            return;
        SyncPreset();
        emit Changed();
    };
    connect(cbFont, &QComboBox::currentIndexChanged, this, changed);
    connect(cbLineNumbers, &QComboBox::currentIndexChanged, this, [this, changed] {
        // The start number only matters while numbering is on; index 0 is Off.
        edFirstLineNumber->setEnabled(cbLineNumbers->currentIndex() != 0);
        changed();
    });
    connect(edFirstLineNumber, &QSpinBox::valueChanged, this, changed);
    connect(cbBars, &QComboBox::currentIndexChanged, this, [this, changed] {
        cbBarColour->setEnabled(cbBars->currentData().toInt() != 0);
        changed();
    });
    connect(cbBarColour, &QComboBox::currentIndexChanged, this, changed);
    // Filling from a default decoration brings every widget and the preset into step before any
    // user edit, and emits Changed once.
    Fill({});
}

void TPageDecorationPage::SetBarLines(int lines) {
    int index = cbBars->findData(lines);
    // A width not among the listed items is added as its own item, so Decoration returns it
    // unchanged, e.g. 4 adds "Bands of 4 lines" with data 4.
    if (index < 0) {
        // a band width the command line chose
        cbBars->addItem(QString("Bands of %1 lines").arg(lines), lines);
        index = cbBars->count() - 1;
    }
    cbBars->setCurrentIndex(index);
}

void TPageDecorationPage::Fill(const TPageDecoration& d) {
    filling_ = true;
    const std::u32string* texts[] = {&d.header.left, &d.header.centre, &d.header.right,
                                     &d.footer.left, &d.footer.centre, &d.footer.right};
    for (int i = 0; i < 6; ++i)
        boxes_[i]->setText(ToQ(*texts[i]));
    cbFont->setCurrentIndex(d.boldHeader ? 1 : 0);
    // The combo index equals the TLineNumbering value, and Decoration casts it back, so the items
    // must keep that enum's order.
    cbLineNumbers->setCurrentIndex(static_cast<int>(d.lineNumbers));
    edFirstLineNumber->setValue(d.firstLineNumber);
    edFirstLineNumber->setEnabled(d.lineNumbers != TLineNumbering::lnOff);
    SetBarLines(d.barLines);
    cbBarColour->setCurrentIndex(d.barColour == TBarColour::bcGreen ? 1 : 0);
    cbBarColour->setEnabled(d.barLines != 0);
    // filling_ must be cleared first, because SyncPreset returns early while it is set.
    filling_ = false;
    SyncPreset();
    emit Changed();
}

TPageDecoration TPageDecorationPage::Decoration() const {
    TPageDecoration d;
    std::u32string* texts[] = {&d.header.left, &d.header.centre, &d.header.right,
                               &d.footer.left, &d.footer.centre, &d.footer.right};
    for (int i = 0; i < 6; ++i)
        *texts[i] = FromQ(boxes_[i]->text());
    d.boldHeader = cbFont->currentIndex() == 1;
    d.lineNumbers = static_cast<TLineNumbering>(cbLineNumbers->currentIndex());
    d.firstLineNumber = edFirstLineNumber->value();
    d.barLines = cbBars->currentData().toInt();
    d.barColour = cbBarColour->currentIndex() == 1 ? TBarColour::bcGreen : TBarColour::bcGrey;
    return d;
}

void TPageDecorationPage::ChoosePreset(THeaderPreset preset) {
    // Starting from the current decoration keeps whatever ApplyPreset leaves alone at its shown
    // value.
    TPageDecoration d = Decoration();
    ApplyPreset(d, preset);
    Fill(d);
}

void TPageDecorationPage::PresetChosen(int index) {
    // Picking Custom, or any index outside the presets, changes nothing; Custom only appears
    // through SyncPreset.
    if (index >= 0 && index < kCustom)
        ChoosePreset(static_cast<THeaderPreset>(index));
}

void TPageDecorationPage::SyncPreset() {
    if (filling_)
        return;
    const auto preset = PresetOf(Decoration());
    // No matching preset shows Custom.
    cbPreset->setCurrentIndex(preset ? static_cast<int>(*preset) : kCustom);
}

void TPageDecorationPage::SetSample(double textAreaWidth,
                                    const cvp::pageprinter::TMacroValues& values, int pages) {
    sampleWidth_ = textAreaWidth;
    sampleValues_ = values;
    samplePages_ = pages;
    // Changed is emitted so the page picture redraws with the new sample, even though no choice
    // changed.
    emit Changed();
}

QList<TBorderPage::TMarginText> TPageDecorationPage::Sample(const THeaderLine& line) const {
    QList<TBorderPage::TMarginText> columns;
    // An empty line yields no columns at all.
    if (line.Empty())
        return columns;
    const auto format = cvp::pageprinter::ParseFriendlyFormat(FriendlyText(line), kSeparator,
                                                              sampleWidth_, sampleValues_);
    cvp::pageprinter::TFieldValues fields;
    fields.page = 1;
    fields.pages = samplePages_;
    fields.line = 1;
    fields.date = sampleValues_.shortDate;
    fields.time = sampleValues_.longTime;
    const QStringList specs = ToQ(format.format).split(QChar(kSeparator));
    for (int i = 0; i < specs.size(); ++i) {
        // The first character of each spec is the alignment: '^' centres, '>' right-aligns, and
        // anything else, including an empty spec, left-aligns.
        const QChar alignment = specs[i].isEmpty() ? QChar('<') : specs[i][0];
        const size_t at = static_cast<size_t>(i);
        // A spec without a matching cell yields an empty column rather than reading past the
        // cells.
        const std::u32string cell = at < format.cells.size() ? format.cells[at] : U"";
        columns.push_back({ToQ(ExpandFields(cell, fields)), alignment == '^'   ? Qt::AlignHCenter
                                                            : alignment == '>' ? Qt::AlignRight
                                                                               : Qt::AlignLeft});
    }
    return columns;
}

QList<TBorderPage::TMarginText> TPageDecorationPage::SampleHeader() const {
    return Sample(Decoration().header);
}

QList<TBorderPage::TMarginText> TPageDecorationPage::SampleFooter() const {
    return Sample(Decoration().footer);
}

}  // namespace cvp::shell
