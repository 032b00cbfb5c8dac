/*
 * Builds the Page Setup dialog with three tabs: margins, header and footer, and report. The
 * margins tab holds margin fields and border, page-number and orientation controls beside a
 * TBorderPage preview. The caller fills the dialog through FillMargin, FillOrientation,
 * FillWrapLongLines and SetPaper, then reads back MarginValue and the controls. User changes reach
 * the preview through actExecute and edMarginChange, and DecorationChanged keeps the page-number
 * box and the preview's header and footer in step with the decoration tab. OK checks the margins
 * against the paper given to SetPaper and refuses to close while they leave no room for text.
 */
#include "shell/dialogs/TfrmPageSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/dialogs/TBorderPage.h"
#include "shell/dialogs/TPageDecorationPage.h"
#include "shell/look/ColourSchemes.h"

namespace cvp::shell {
namespace {

using cvp::pageprinter::TPaperMetrics;

// The dialog is fixed at this client size, and LayOutPage places the strip, tabs and buttons
// inside it by hand.
constexpr int kClientWidth = 403;
constexpr int kClientHeight = 400;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// Fields reach this far until the paper is known.
constexpr double kUnboundedMargin = 10000;

// A quarter turn of the paper: each across value trades places with its down counterpart, so a
// landscape page reads as portrait and back.
TPaperMetrics Turned(TPaperMetrics paper) {
    std::swap(paper.pageWidth, paper.pageHeight);
    std::swap(paper.offsetLeft, paper.offsetTop);
    std::swap(paper.deviceWidth, paper.deviceHeight);
    std::swap(paper.dpiX, paper.dpiY);
    return paper;
}

// The margin the page printer will use: never inside the unprintable edge,
// never beyond the paper less the opposite edge.
double Effective(double margin, double offset, double size) {
    // For example, on a page 8.5 wide with a 0.25 edge, a margin of 0 becomes 0.25 and a margin of
    // 9 becomes 8.25. If the edge is past half the page, the upper bound falls back to the edge
    // itself, so the lower bound never exceeds it.
    return std::clamp(margin, offset, std::max(offset, size - offset));
}

QString Length(double value) {
    // Rounds to two decimals for the message: 8.5 stays "8.5" and 11.6929 becomes "11.69". The 'g'
    // format with ten digits drops trailing zeros.
    return QString::number(std::round(value * 100) / 100, 'g', 10);
}

// A picture of a page with one side drawn dark.
QIcon SideIcon(TBorderPage::TBorderLine side) {
    const qreal ratio = qApp->devicePixelRatio();
    // Drawn at the application's device pixel ratio, so the 16 by 16 icon stays sharp on
    // high-density screens.
    QPixmap pixmap(QSize(16, 16) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(2, 1, 12, 14), Qt::white);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(QRect(2, 1, 11, 13));
    const QRect sides[] = {QRect(2, 1, 2, 14), QRect(2, 1, 12, 2), QRect(12, 1, 2, 14),
                           QRect(2, 13, 12, 2)};
    // The rects are in the order left, top, right, bottom; any other value draws the bottom.
    const int index = side == TBorderPage::blLeft    ? 0
                      : side == TBorderPage::blTop   ? 1
                      : side == TBorderPage::blRight ? 2
                                                     : 3;
    painter.fillRect(sides[index], Qt::black);
    return QIcon(pixmap);
}

QDoubleSpinBox* MarginField(const char* name, QWidget* parent) {
    auto* field = new QDoubleSpinBox(parent);
    field->setObjectName(name);
    field->setDecimals(2);
    // Page Up and Page Down take ten steps: a whole unit.
    field->setSingleStep(0.1);
    // SetPaper later replaces this upper end with the paper's longest side.
    field->setRange(0, kUnboundedMargin);
    field->setAccelerated(true);
    // valueChanged fires on each keystroke, so the preview follows the typing.
    field->setKeyboardTracking(true);
    return field;
}

QPushButton* BorderButton(const char* name, const QString& caption, TBorderPage::TBorderLine side,
                          QWidget* parent) {
    auto* button = new QPushButton(SideIcon(side), caption, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    // Not auto-default, so Enter still presses OK while a border button has focus.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TfrmPageSetup::TfrmPageSetup(QWidget* parent, const QString& skinName)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("frmPageSetup");
    setWindowTitle("Page Setup");
    dxRibbon1 = new QWidget(this);
    dxRibbon1->setObjectName("dxRibbon1");
    PaintTitleStrip(dxRibbon1, skinName);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName("cxPageControl1");
    auto* margins = new QWidget(cxPageControl1);
    cxPageControl1->addTab(margins, "Margins");

    edTop = MarginField("edTop", margins);
    edBottom = MarginField("edBottom", margins);
    edLeft = MarginField("edLeft", margins);
    edRight = MarginField("edRight", margins);
    auto* fields = new QGridLayout;
    auto labelled = [&](const QString& caption, QDoubleSpinBox* field, int row, int column) {
        auto* label = new QLabel(caption, margins);
        label->setBuddy(field);
        fields->addWidget(label, row, column);
        fields->addWidget(field, row, column + 1);
    };
    labelled("&Top:", edTop, 0, 0);
    labelled("&Bottom:", edBottom, 0, 2);
    labelled("Le&ft:", edLeft, 1, 0);
    labelled("Ri&ght:", edRight, 1, 2);

    auto* borders = new QGroupBox("Page Borders", margins);
    btnTop = BorderButton("btnTop", "&Top:", TBorderPage::blTop, borders);
    btnBottom = BorderButton("btnBottom", "&Bottom:", TBorderPage::blBottom, borders);
    btnLeft = BorderButton("btnLeft", "Le&ft:", TBorderPage::blLeft, borders);
    btnRight = BorderButton("btnRight", "Ri&ght:", TBorderPage::blRight, borders);
    auto* buttons = new QGridLayout(borders);
    buttons->addWidget(btnTop, 0, 0);
    buttons->addWidget(btnBottom, 0, 1);
    buttons->addWidget(btnLeft, 1, 0);
    buttons->addWidget(btnRight, 1, 1);

    chkPageNumbers = new QCheckBox("Page Numbers", margins);
    chkPageNumbers->setObjectName("chkPageNumbers");
    btnPortrait = new QRadioButton("Portrait", margins);
    btnPortrait->setObjectName("btnPortrait");
    btnPortrait->setChecked(true);
    btnLandscape = new QRadioButton("Landscape", margins);
    btnLandscape->setObjectName("btnLandscape");

    auto* preview = new QGroupBox("Preview", margins);
    borderPage = new TBorderPage(preview);
    borderPage->setObjectName("borderPage");
    borderPage->setFixedSize(145, 213);
    borderPage->SetOrientation(TBorderPage::paLandscape);
    borderPage->SetParagraphs(true);
    borderPage->SetBorderLineStyle(Qt::DotLine);
    borderPage->SetAllowChange(true);
    borderPage->SetRightMargin(1);
    borderPage->SetColor(QColor(244, 247, 206));
    auto* previewColumn = new QVBoxLayout(preview);
    previewColumn->addWidget(borderPage, 0, Qt::AlignCenter);

    auto* orientation = new QHBoxLayout;
    orientation->addWidget(btnPortrait);
    orientation->addWidget(btnLandscape);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(borders);
    left->addWidget(chkPageNumbers);
    left->addLayout(orientation);
    left->addStretch(1);
    auto* row = new QHBoxLayout(margins);
    row->addLayout(left, 1);
    row->addWidget(preview, 0, Qt::AlignTop);

    decorationPage = new TPageDecorationPage(cxPageControl1);
    cxPageControl1->addTab(decorationPage, "Header and Footer");
    connect(decorationPage, &TPageDecorationPage::Changed, this, &TfrmPageSetup::DecorationChanged);
    BuildReportPage();

    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);
    for (QPushButton* button : {btnOK, btnCancel})
        button->resize(kButtonWidth, kButtonHeight);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPageSetup::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Border buttons act on every toggle, on or off, since each state changes a line on the
    // preview.
    for (QPushButton* button : {btnTop, btnBottom, btnLeft, btnRight})
        connect(button, &QPushButton::toggled, this, [this, button] { actExecute(button); });
    for (QRadioButton* button : {btnPortrait, btnLandscape})
        connect(button, &QRadioButton::toggled, this, [this, button](bool on) {
            // Switching orientation toggles both radios, and only the one turned on acts, so the
            // preview changes once.
            if (on)
                actExecute(button);
        });
    connect(chkPageNumbers, &QCheckBox::toggled, this, [this] { actExecute(chkPageNumbers); });
    // Run once directly, so the page-number box and the preview's header and footer match the
    // decoration tab from the start.
    DecorationChanged();
    // Connected after every field exists, so a later FillMargin also reaches the preview through
    // edMarginChange.
    for (QDoubleSpinBox* field : {edTop, edBottom, edLeft, edRight})
        connect(field, &QDoubleSpinBox::valueChanged, this,
                [this, field] { edMarginChange(field); });

    setTabOrder(edTop, edBottom);
    setTabOrder(edBottom, edLeft);
    setTabOrder(edLeft, edRight);
    setFixedSize(kClientWidth, kClientHeight);
    // The first placement; resizeEvent repeats it on any later change of size.
    LayOutPage();
}

void TfrmPageSetup::BuildReportPage() {
    auto* page = new QWidget(cxPageControl1);
    cxPageControl1->addTab(page, "Report");
    auto* group = new QGroupBox("Report", page);
    cbLongLines = new QComboBox(group);
    cbLongLines->setObjectName("cbLongLines");
    cbLongLines->addItems({"Cut", "Wrap"});
    edMinFontSize = new QSpinBox(group);
    edMinFontSize->setObjectName("edMinFontSize");
    edMinFontSize->setRange(1, 72);
    // Starts at 2, within a range of 1 to 72.
    edMinFontSize->setValue(2);
    edMinFontSize->setToolTip("The automatic fit never chooses a smaller size");
    chkCarriageControl = new QCheckBox("First column is carriage control", group);
    chkCarriageControl->setObjectName("chkCarriageControl");
    chkCarriageControl->setToolTip(
        "For the report on show: 1 starts a page, 0 and - add blank lines, + prints over");
    chkRawControls = new QCheckBox("Draw control characters as they are", group);
    chkRawControls->setObjectName("chkRawControls");
    chkRawControls->setToolTip(
        "Backspaces, escape sequences and carriage returns are not read as effects");
    chkKeepBlankPages = new QCheckBox("Keep blank pages made by form feeds", group);
    chkKeepBlankPages->setObjectName("chkKeepBlankPages");
    auto* fields = new QFormLayout;
    auto* longLines = new QLabel("&Long lines:", group);
    longLines->setBuddy(cbLongLines);
    fields->addRow(longLines, cbLongLines);
    auto* smallest = new QLabel("&Smallest font size:", group);
    smallest->setBuddy(edMinFontSize);
    fields->addRow(smallest, edMinFontSize);
    auto* column = new QVBoxLayout(group);
    column->addLayout(fields);
    column->addWidget(chkCarriageControl);
    column->addWidget(chkRawControls);
    column->addWidget(chkKeepBlankPages);
    auto* outer = new QVBoxLayout(page);
    outer->addWidget(group);
    outer->addStretch(1);
}

bool TfrmPageSetup::WrapLongLines() const {
    // Index 1 is "Wrap" only because of the order the items were added; reordering them flips the
    // meaning.
    return cbLongLines->currentIndex() == 1;
}

void TfrmPageSetup::FillWrapLongLines(bool wrap) {
    cbLongLines->setCurrentIndex(wrap ? 1 : 0);
}

void TfrmPageSetup::SetPaper(const TPaperMetrics& paper, bool landscape) {
    // Kept in portrait form, so FindMarginProblem can turn it to match whichever orientation is
    // checked when OK is pressed.
    portraitPaper_ = landscape ? Turned(paper) : paper;
    // The longest side bounds every field, so no value that fits either orientation is cut off.
    const double longest = std::max(paper.pageWidth, paper.pageHeight);
    for (QDoubleSpinBox* field : {edTop, edBottom, edLeft, edRight})
        field->setMaximum(longest);
}

void TfrmPageSetup::FillMargin(QDoubleSpinBox* field, double value) {
    field->setValue(value);
    // Records the value the field shows after its two-decimal rounding alongside the exact value;
    // for example, 0.333333 shows as 0.33.
    filled_[field] = {field->value(), value};
}

double TfrmPageSetup::MarginValue(const QDoubleSpinBox* field) const {
    auto it = filled_.find(field);
    // While the field still shows what was filled, the exact value comes back, so opening the
    // dialog and pressing OK keeps 0.333333 rather than 0.33. Any edit makes the field's own value
    // count instead.
    if (it != filled_.end() && field->value() == it->second.shown)
        return it->second.exact;
    return field->value();
}

void TfrmPageSetup::FillOrientation(bool landscape) {
    (landscape ? btnLandscape : btnPortrait)->setChecked(true);
    borderPage->SetOrientation(landscape ? TBorderPage::paLandscape : TBorderPage::paPortrait);
}

std::optional<QString> TfrmPageSetup::MarginProblem() const {
    if (auto problem = FindMarginProblem())
        return problem->first;
    return std::nullopt;
}

std::optional<std::pair<QString, QDoubleSpinBox*>> TfrmPageSetup::FindMarginProblem() const {
    // Without paper there is nothing to check against.
    if (!portraitPaper_)
        return std::nullopt;
    const TPaperMetrics paper =
        btnLandscape->isChecked() ? Turned(*portraitPaper_) : *portraitPaper_;
    auto across = [&](const QDoubleSpinBox* field) {
        return Effective(MarginValue(field), paper.offsetLeft, paper.pageWidth);
    };
    auto down = [&](const QDoubleSpinBox* field) {
        return Effective(MarginValue(field), paper.offsetTop, paper.pageHeight);
    };
    // Both margins are clamped to the printable area first. On paper 8.5 inches wide, left 4.5 and
    // right 4.0 sum to 8.5 and fail, because the check uses >=.
    if (across(edLeft) + across(edRight) >= paper.pageWidth)
        return std::pair(
            QString("The left and right margins leave no room for text on a page %1 inches wide.")
                .arg(Length(paper.pageWidth)),
            edLeft);
    if (down(edTop) + down(edBottom) >= paper.pageHeight)
        return std::pair(
            QString("The top and bottom margins leave no room for text on a page %1 inches high.")
                .arg(Length(paper.pageHeight)),
            edTop);
    return std::nullopt;
}

void TfrmPageSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore. Only a show started by the
    // program centres the dialog and resets the focus.
    if (event->spontaneous())
        return;
    if (QScreen* desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
    FormShow();
}

void TfrmPageSetup::FormShow() {
    // Pushes the border buttons' states, set by the caller before showing, into the preview.
    for (QPushButton* button : {btnTop, btnBottom, btnLeft, btnRight})
        actExecute(button);
    // Focusing the top margin with its text selected lets typing replace the value.
    edTop->setFocus();
    edTop->selectAll();
}

void TfrmPageSetup::actExecute(QObject* sender) {
    if (sender == btnTop || sender == btnBottom || sender == btnLeft || sender == btnRight) {
        SyncBorderLines();
    } else if (sender == btnPortrait || sender == btnLandscape) {
        const bool portrait = sender == btnPortrait;
        QRadioButton* other = portrait ? btnLandscape : btnPortrait;
        other->setChecked(!static_cast<QRadioButton*>(sender)->isChecked());
        borderPage->SetOrientation(portrait ? TBorderPage::paPortrait : TBorderPage::paLandscape);
        // Border lines are drawn on sides of the preview that move with the orientation, so they
        // are laid out again.
        SyncBorderLines();
    } else if (sender == chkPageNumbers) {
        // Checked chooses the hpPage preset; unchecked chooses hpNone.
        decorationPage->ChoosePreset(chkPageNumbers->isChecked()
                                         ? cvp::pageprinter::THeaderPreset::hpPage
                                         : cvp::pageprinter::THeaderPreset::hpNone);
    }
}

void TfrmPageSetup::DecorationChanged() {
    const bool pageNumbers =
        PresetOf(decorationPage->Decoration()) == cvp::pageprinter::THeaderPreset::hpPage;
    if (chkPageNumbers->isChecked() != pageNumbers) {
        // Blocked so that setting the box does not run actExecute, which would call ChoosePreset
        // and overwrite a decoration the user has just made.
        const QSignalBlocker quiet(chkPageNumbers);
        chkPageNumbers->setChecked(pageNumbers);
    }
    borderPage->SetHeaderText(decorationPage->SampleHeader());
    borderPage->SetFooterText(decorationPage->SampleFooter());
}

void TfrmPageSetup::SyncBorderLines() {
    const bool landscape = btnLandscape->isChecked();
    // In landscape the preview is turned, so each button maps to the side it lands on: Top to the
    // right, Bottom to the left, Left to the top and Right to the bottom.
    const std::pair<QPushButton*, TBorderPage::TBorderLine> rows[] = {
        {btnTop, landscape ? TBorderPage::blRight : TBorderPage::blTop},
        {btnBottom, landscape ? TBorderPage::blLeft : TBorderPage::blBottom},
        {btnLeft, landscape ? TBorderPage::blTop : TBorderPage::blLeft},
        {btnRight, landscape ? TBorderPage::blBottom : TBorderPage::blRight},
    };
    for (const auto& [button, line] : rows) {
        // Read afresh on each pass, so the flags set in earlier passes are kept.
        TBorderPage::TBorderLines lines = borderPage->BorderLines();
        lines.setFlag(line, button->isChecked());
        borderPage->SetBorderLines(lines);
    }
}

void TfrmPageSetup::edMarginChange(QDoubleSpinBox* sender) {
    // Halves go to the even neighbour under the default rounding mode.
    const int pixels = static_cast<int>(std::nearbyint(sender->value()));
    // For example, 1.5 and 2.5 both become 2 before they reach the preview.
    if (sender == edTop)
        borderPage->SetTopMargin(pixels);
    else if (sender == edBottom)
        borderPage->SetBottomMargin(pixels);
    else if (sender == edLeft)
        borderPage->SetLeftMargin(pixels);
    else if (sender == edRight)
        borderPage->SetRightMargin(pixels);
}

void TfrmPageSetup::btnOKClick() {
    // The message names the margin to fix. That field then gets focus with its text selected, and
    // the dialog stays open.
    if (auto problem = FindMarginProblem()) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), problem->first, QMessageBox::Ok, this);
        box.exec();
        problem->second->setFocus();
        problem->second->selectAll();
        return;
    }
    accept();
}

void TfrmPageSetup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through Cancel's click, so it takes the same path as pressing the button.
        btnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmPageSetup::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOutPage();
}

void TfrmPageSetup::LayOutPage() {
    const int strip = kTitleStripHeight;
    const int w = width();
    const int h = height();
    dxRibbon1->setGeometry(0, 0, w, strip);
    // The tabs fill the width less 6 on each side and stop 41 above the bottom, which leaves room
    // for the buttons.
    cxPageControl1->setGeometry(6, strip + 6, w - 12, h - strip - 47);
    btnCancel->move(w - btnCancel->width() - 6, h - 30);
    // Buttons sit 30 above the bottom edge, right-aligned and 6 apart, with Cancel's width used
    // for both gaps. On the 403-wide dialog, Cancel lands at x 322 and OK at x 241.
    btnOK->move(w - btnCancel->width() - btnOK->width() - 12, h - 30);
}

}  // namespace cvp::shell
