/*
 * Builds and runs the Print dialog: a printer group, a print range, copies with a collate picture,
 * and the Page Handling and Paper and Quality tabs. The printer group's PrinterInfoRefreshed
 * signal drives RefreshCopies and then PrinterChosen. PrinterChosen shows the chosen printer's job
 * choices and, through the LayOutAgain callback, lays the report out again when the printer
 * group's current page differs from laidOutFor_. Edits on the tabs and on the Reverse and Hold
 * boxes flow back into the current job choices through ChoicesEdited, which showingChoices_ mutes
 * while ShowChoices fills the controls. OK prints through PrintAsChosen with printing_ set, and
 * closeEvent refuses to close while printing_ or layingOut_ is set or AllowClose is false.
 */
#include "shell/dialogs/TfrmPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>
#include <vector>

#include "pageprinter/PageRange.h"
#include "shell/dialogs/DialogFrame.h"
#include "shell/dialogs/ShownJobChoices.h"
#include "shell/dialogs/TPageHandlingPage.h"
#include "shell/dialogs/TPaperQualityBox.h"
#include "shell/dialogs/TPrinterGroup.h"
#include "shell/dialogs/TTwoSidedBox.h"
#include "support/MessageText.h"

namespace cvp::shell {
namespace {

// The size the dialog is resized to after BuildDialogFrame has wrapped the tabs in the dialog
// frame.
constexpr int kClientWidth = 511;
constexpr int kClientHeight = 406;
// Shown when the Pages text parses to no pages, or names pages beyond the report's page count.
const char* const kInvalidRange = "This is not a valid Print Range";

// One sheet of the collate pictures, its page number on it.
void DrawSheet(QPainter& painter, int x, int y, int number) {
    // The outline is drawn on a rect one pixel smaller because drawRect with a one-pixel pen
    // reaches one pixel past the width and height, which would fall outside the filled 17 by 23
    // sheet.
    const QRect sheet(x, y, 17, 23);
    painter.fillRect(sheet, Qt::white);
    painter.setPen(QColor(90, 90, 90));
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawText(sheet, Qt::AlignCenter, QString::number(number));
}

}  // namespace

// Index 0 draws the collated picture and any other index the uncollated one. In the collated one,
// sheets are painted from page 3 down to page 1, so page 1 lands on top. For set 1, page 1 sits at
// (56, 22) and page 3 at (70, 8).
QPixmap TfrmPrint::CollatePicture(int index) {
    // Drawn at the screen's own pixels, not enlarged from a small picture.
    const qreal ratio = qApp->devicePixelRatio();
    // The logical size stays 100 by 60, the fixed size of imgCollate, while the pixel buffer is
    // scaled by the screen ratio.
    QPixmap picture(QSize(100, 60) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    // In the uncollated picture, copy 1 of each page is painted first and copy 0 over it. Page 2's
    // copies land at (43, 12) and (36, 19), 32 pixels right of page 1's.
    if (index == 0) {
        // two sets, each 1, 2, 3
        for (int set = 0; set < 2; ++set)
            for (int page = 3; page >= 1; --page)
                DrawSheet(painter, 8 + set * 48 + (page - 1) * 7, 8 + (3 - page) * 7, page);
    } else {
        // each page twice before the next
        for (int page = 1; page <= 3; ++page)
            for (int copy = 1; copy >= 0; --copy)
                DrawSheet(painter, 4 + (page - 1) * 32 + copy * 7, 12 + (1 - copy) * 7, page);
    }
    return picture;
}

TfrmPrint::TfrmPrint(QWidget* owner, cvp::pageprinter::TPagePrinter& pagePrinter,
                     const QString& skinName)
    : QDialog(owner), pagePrinter_(pagePrinter) {
    setObjectName("frmPrint");
    setWindowTitle("Print");
    setSizeGripEnabled(false);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName("cxPageControl1");
    auto* options = new QWidget(cxPageControl1);
    options->setObjectName("tabGeneral");
    cxPageControl1->addTab(options, "Gene&ral");

    printerGroup = new TPrinterGroup(pagePrinter.Printer(), options);

    auto* range = new QGroupBox("Print Range", options);
    range->setObjectName("grpPrintRange");
    rbAll = new QRadioButton("&All", range);
    rbAll->setObjectName("rbAll");
    rbAll->setChecked(true);
    rbCurrent = new QRadioButton("Curr&ent Page", range);
    rbCurrent->setObjectName("rbCurrent");
    rbPages = new QRadioButton("Pa&ges", range);
    rbPages->setObjectName("rbPages");
    edPages = new QLineEdit(range);
    edPages->setObjectName("edPages");
    RadioButton4 = new QRadioButton("&Selection", range);
    RadioButton4->setObjectName("RadioButton4");
    RadioButton4->setEnabled(false);
    auto* hint =
        new QLabel("Enter page numbers separated by commas. For Example 1,3,5,7,50-55,99-", range);
    hint->setWordWrap(true);
    // A wrapped label asks for one line's height; the hint needs three.
    hint->setMinimumHeight(hint->fontMetrics().lineSpacing() * 3);
    lblPageCount = new QLabel(range);
    lblPageCount->setObjectName("lblPageCount");
    auto* rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(rbAll, 0, 0, 1, 2);
    rangeGrid->addWidget(rbCurrent, 1, 0, 1, 2);
    rangeGrid->addWidget(rbPages, 2, 0);
    rangeGrid->addWidget(edPages, 2, 1);
    rangeGrid->addWidget(RadioButton4, 3, 0, 1, 2);
    rangeGrid->addWidget(hint, 4, 0, 1, 2);
    rangeGrid->addWidget(lblPageCount, 5, 0, 1, 2);
    // Only the second column stretches, so edPages takes the spare width beside the Pages button.
    rangeGrid->setColumnStretch(1, 1);

    auto* copies = new QGroupBox("Copies", options);
    copies->setObjectName("grpCopies");
    edNumCopies = new QSpinBox(copies);
    edNumCopies->setObjectName("edNumCopies");
    edNumCopies->setRange(1, 9999);
    chkCollate = new QCheckBox("C&ollate", copies);
    chkCollate->setObjectName("chkCollate");
    imgCollate = new QLabel(copies);
    imgCollate->setObjectName("imgCollate");
    imgCollate->setFixedSize(100, 60);
    chkReverse = new QCheckBox("Re&verse order", copies);
    chkReverse->setObjectName("chkReverse");
    chkHold = new QCheckBox("Hold the job &until released", copies);
    chkHold->setObjectName("chkHold");
    auto* copiesLabel = new QLabel("Number Of &Copies", copies);
    copiesLabel->setBuddy(edNumCopies);
    auto* copiesGrid = new QGridLayout(copies);
    copiesGrid->addWidget(copiesLabel, 0, 0);
    copiesGrid->addWidget(edNumCopies, 0, 1);
    copiesGrid->addWidget(imgCollate, 1, 0, 2, 1);
    copiesGrid->addWidget(chkCollate, 1, 1);
    copiesGrid->addWidget(chkReverse, 2, 1);
    copiesGrid->addWidget(chkHold, 3, 0, 1, 2);
    copiesGrid->setRowStretch(4, 1);

    auto* optionsGrid = new QGridLayout(options);
    optionsGrid->addWidget(printerGroup, 0, 0, 1, 2);
    optionsGrid->addWidget(range, 1, 0);
    optionsGrid->addWidget(copies, 1, 1);
    optionsGrid->setColumnStretch(0, 1);
    optionsGrid->setColumnStretch(1, 1);

    pageHandling = new TPageHandlingPage(cxPageControl1);
    // The two-sided box asks the page printer for the orientation each time it needs it, so it
    // follows orientation changes made after the dialog is built.
    pageHandling->twoSided->IsLandscape = [this] {
        return pagePrinter_.Orientation() == cvp::printing::TPrinterOrientation::poLandscape;
    };
    cxPageControl1->addTab(pageHandling, "Page &Handling");
    auto* paperPage = new QWidget(cxPageControl1);
    paperPage->setObjectName("tabPaperQuality");
    paperQuality = new TPaperQualityBox(paperPage);
    auto* paperColumn = new QVBoxLayout(paperPage);
    paperColumn->addWidget(paperQuality);
    paperColumn->addStretch(1);
    cxPageControl1->addTab(paperPage, "Paper and Qualit&y");

    const TDialogFrame frame = BuildDialogFrame(this, cxPageControl1, skinName, 0);
    dxRibbon1 = frame.strip;
    btnOK = frame.ok;
    btnCancel = frame.cancel;
    resize(kClientWidth, kClientHeight);

    // Qt calls slots in the order they were connected, so the copies field is refreshed before
    // PrinterChosen shows choices and the page count.
    connect(printerGroup, &TPrinterGroup::PrinterInfoRefreshed, this, &TfrmPrint::RefreshCopies);
    connect(printerGroup, &TPrinterGroup::PrinterInfoRefreshed, this, &TfrmPrint::PrinterChosen);
    connect(chkCollate, &QCheckBox::toggled, this, &TfrmPrint::chkCollateClick);
    connect(pageHandling, &TPageHandlingPage::Edited, this, &TfrmPrint::ChoicesEdited);
    connect(paperQuality, &TPaperQualityBox::Edited, this, &TfrmPrint::ChoicesEdited);
    for (QCheckBox* box : {chkReverse, chkHold})
        connect(box, &QCheckBox::toggled, this, &TfrmPrint::ChoicesEdited);
    for (QRadioButton* button : {rbAll, rbCurrent, rbPages, RadioButton4})
        connect(button, &QRadioButton::clicked, this, [this, button] { rbPageSelClick(button); });
    // Typing a range selects the Pages option, even when another option was checked.
    connect(edPages, &QLineEdit::textChanged, this, &TfrmPrint::edPagesPropertiesChange);
    connect(btnOK, &QPushButton::clicked, this, &TfrmPrint::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPrint::btnCancelClick);

    // FormCreate
    AllowClose = true;
    // Starting from the current page means the report is not laid out again until the printer
    // group's current page changes.
    laidOutFor_ = printerGroup->CurrentPage();
    // As the page printer will print: it collates unless told otherwise.
    chkCollate->setChecked(pagePrinter.Collate());
    // Called directly because setChecked emits toggled only when the state changes, so an
    // unchecked start would otherwise leave the picture empty.
    chkCollateClick();
    printerGroup->RefreshPrinterInfo();
}

// Takes the copy count from the page printer's printer, or 1 when there is no printer or Copies
// throws.
void TfrmPrint::RefreshCopies() {
    int copies = 1;
    if (auto* printer = pagePrinter_.Printer()) {
        try {
            copies = printer->Copies();
        } catch (const std::exception&) {
            // a printer without device settings prints one copy
        }
    }
    edNumCopies->setValue(copies);
}

// Choices are not reshown during printing. Laying out again is skipped while already laying out or
// printing, without a LayOutAgain callback, or when the current page is unchanged. The tabs, OK
// and Cancel are disabled during the layout. laidOutFor_ moves only when the layout succeeds, so a
// failed layout is tried again on the next refresh.
void TfrmPrint::PrinterChosen() {
    if (!printing_)
        ShowChoices();
    if (layingOut_ || printing_ || !LayOutAgain || printerGroup->CurrentPage() == laidOutFor_) {
        ShowPageCount();
        return;
    }
    // Laid out at once, while the dialog waits: the count it shows and the
    // range typed against it are those of the pages OK will print.
    layingOut_ = true;
    QWidget* const controls[] = {cxPageControl1, btnOK, btnCancel};
    for (QWidget* control : controls)
        control->setEnabled(false);
    const bool laidOut = LayOutAgain();
    for (QWidget* control : controls)
        control->setEnabled(true);
    layingOut_ = false;
    if (laidOut)
        laidOutFor_ = printerGroup->CurrentPage();
    ShowPageCount();
}

void TfrmPrint::ShowPageCount() {
    const int count = pagePrinter_.PageCount();
    // Recorded so PrintAsChosen can tell whether a new layout changed the count the user saw.
    shownPageCount_ = count;
    lblPageCount->setText(count == 1 ? QString("The report has 1 page.")
                                     : QString("The report has %1 pages.").arg(count));
}

// With no current choices, an empty TJobChoices is shown. showingChoices_ is set while the
// controls are filled, so the Edited and toggled signals their setters fire are not written back
// by ChoicesEdited.
void TfrmPrint::ShowChoices() {
    TPrinterChoices& choices = printerGroup->Choices;
    const cvp::printing::TQueueProfile* profile = choices.Profile();
    cvp::printing::TJobChoices* chosen = choices.Current();
    const cvp::printing::TJobChoices shown =
        ShownJobChoices(profile, chosen ? *chosen : cvp::printing::TJobChoices{});
    showingChoices_ = true;
    pageHandling->Show(profile, shown);
    paperQuality->Show(profile, shown);
    chkReverse->setChecked(shown.reverse.value_or(false));
    chkHold->setChecked(shown.hold);
    // Without a printer there is nothing to choose for.
    for (QWidget* control : std::initializer_list<QWidget*>{chkReverse, chkHold, pageHandling})
        control->setEnabled(chosen != nullptr);
    showingChoices_ = false;
}

// Starts from the shown form of the current choices and overlays the tabs and check boxes on it.
// The result then goes through OpenDefaults before replacing the current choices in place.
void TfrmPrint::ChoicesEdited() {
    cvp::printing::TJobChoices* chosen = printerGroup->Choices.Current();
    if (showingChoices_ || !chosen)
        return;
    const cvp::printing::TQueueProfile* profile = printerGroup->Choices.Profile();
    cvp::printing::TJobChoices shown = ShownJobChoices(profile, *chosen);
    pageHandling->Store(shown);
    paperQuality->Store(shown);
    shown.reverse = chkReverse->isChecked();
    shown.hold = chkHold->isChecked();
    *chosen = OpenDefaults(profile, shown);
}

void TfrmPrint::chkCollateClick() {
    imgCollate->setPixmap(CollatePicture(chkCollate->isChecked() ? 0 : 1));
}

// PageSelection is 0 for All, 1 for Current Page and 2 for Pages. Pages leaves AllowClose as it
// is, since the typed range is checked only when OK runs PrintAsChosen.
void TfrmPrint::rbPageSelClick(QRadioButton* sender) {
    if (sender == rbAll) {
        PageSelection = 0;
        AllowClose = true;
    } else if (sender == rbCurrent) {
        PageSelection = 1;
        AllowClose = true;
    } else if (sender == rbPages) {
        PageSelection = 2;
    }
}

void TfrmPrint::edPagesPropertiesChange() {
    PageSelection = 2;
    rbPages->setChecked(true);
}

void TfrmPrint::btnOKClick() {
    // Cancel is disabled and printing_ set so that reject and closeEvent refuse to close the
    // dialog mid-print. The choices are kept only when printing succeeded.
    btnCancel->setEnabled(false);
    printing_ = true;
    AllowClose = PrintAsChosen();
    printing_ = false;
    // the close query
    btnCancel->setEnabled(true);
    if (!AllowClose)
        return;
    printerGroup->Choices.Keep();
    accept();
}

// Returns whether the dialog may close: false after a failed layout, a changed page count, a bad
// range or an exception.
bool TfrmPrint::PrintAsChosen() {
    auto& pp = pagePrinter_;
    // The check box chooses the job's target only: left on, the next layout
    // would write its text over the report's own file.
    struct PrintToFileOff {
        cvp::pageprinter::TPagePrinter& pp;
        // Runs on every exit, including early returns and exceptions. Its own exceptions are
        // swallowed because a destructor throwing during unwinding would terminate the program.
        ~PrintToFileOff() {
            try {
                pp.SetPrintToFile(false);
            } catch (...) {
            }
        }
    } printToFileOff{pp};
    try {
        const QString copiesText = edNumCopies->cleanText().trimmed();
        // An empty copies field prints one copy, rather than whatever value the spin box last
        // held.
        pp.SetCopies(copiesText.isEmpty() ? 1 : edNumCopies->value());
        pp.SetCollate(chkCollate->isChecked());
        // What is printed is what the preview shows: for another printer or
        // paper the report is laid out again first, and the range is read
        // against that layout.
        const auto current = printerGroup->CurrentPage();
        // If the new layout's count differs from the count shown, printing stops so the range can
        // be rechecked. For example, 12 pages shown and 14 after layout gives a message and
        // returns false, while 12 after layout goes on to print.
        if (current != laidOutFor_ && LayOutAgain) {
            const int shown = shownPageCount_;
            if (!LayOutAgain())
                return false;
            laidOutFor_ = printerGroup->CurrentPage();
            ShowPageCount();
            // Never printed from a layout the dialog has not shown.
            if (pp.PageCount() != shown) {
                cvp::support::ShowMessageText(
                    lblPageCount->text().toStdString() +
                    " It was laid out again for this printer: check the pages to print, then "
                    "press OK again.");
                return false;
            }
        }
        pp.SetPrintToFile(printerGroup->chpPrintToFile->isChecked());
        if (auto* printer = pp.Printer()) {
            const cvp::printing::TJobChoices* chosen = printerGroup->Choices.Current();
            printer->JobChoices = chosen ? *chosen : cvp::printing::TJobChoices{};
        }
        printedToFile_.clear();
        // The file a job into a file wrote, for the window to name.
        auto printed = [&] {
            printedToFile_ = pp.LastJobFile();
            return true;
        };
        switch (PageSelection) {
            case 0:
                pp.SetFromPage(1);
                pp.SetToPage(pp.PageCount());
                // An empty report prints nothing, yet still counts as done, so the dialog closes.
                if (pp.PageCount() > 0)
                    pp.Print();
                return printed();
            case 1:
                // The page printer's current page is both ends of the range.
                pp.SetFromPage(pp.PageNumber());
                pp.SetToPage(pp.PageNumber());
                if (pp.PageCount() > 0)
                    pp.Print();
                return printed();
            default: {
                std::vector<std::string> list;
                // ParsePageRange fills list and returns a count. A count of zero, or any page
                // beyond the report, rejects the range and puts focus back on the Pages field.
                const int count = cvp::pageprinter::ParsePageRange(edPages->text().toStdString(),
                                                                   pp.PageCount(), list);
                if (count == 0 || !cvp::pageprinter::PageListInRange(list, pp.PageCount())) {
                    cvp::support::ShowMessageText(kInvalidRange);
                    edPages->setFocus();
                    return false;
                }
                pp.PrintPages(list);
                return printed();
            }
        }
    } catch (const std::exception& e) {
        // The choices stay, so that another printer or a file can be tried.
        cvp::support::ShowMessageText(e.what());
        return false;
    }
}

void TfrmPrint::btnCancelClick() {
    // Puts the printer group back to the state it opened with before the dialog closes.
    printerGroup->RestoreOpening();
    AllowClose = true;
    QDialog::reject();
}

// Escape and the close box do nothing while Cancel is disabled, a print is running, or a layout is
// under way.
void TfrmPrint::reject() {
    // Escape and the close box: Cancel while it can be pressed
    if (btnCancel->isEnabled() && !printing_ && !layingOut_)
        btnCancelClick();
}

void TfrmPrint::closeEvent(QCloseEvent* event) {
    // Also blocks closing after a failed OK, since btnOKClick leaves AllowClose false until a
    // range option or Cancel sets it again.
    if (printing_ || layingOut_ || !AllowClose) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace cvp::shell
