#pragma once
// The Print dialog: printer, page range, copies and collation (General);
// two-sided printing, pages per sheet and the page set (Page Handling); paper
// source and type, quality and colour (Paper and Quality). OK prints the
// page printer's recorded pages right away with the job choices made, keeps
// those choices for the printer and closes when the job is done; Cancel goes
// back to the printer and settings the dialog found.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "pageprinter/TPagePrinter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace cvp::shell {

class TPageHandlingPage;
class TPaperQualityBox;
class TPrinterGroup;

class TfrmPrint : public QDialog {
    Q_OBJECT
public:
    TfrmPrint(QWidget* owner, cvp::pageprinter::TPagePrinter& pagePrinter, const QString& skinName);

    QWidget* dxRibbon1 = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    TPrinterGroup* printerGroup = nullptr;
    QRadioButton* rbAll = nullptr;
    QRadioButton* rbCurrent = nullptr;
    QRadioButton* rbPages = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QLineEdit* edPages = nullptr;
    // How many pages the report has as laid out for the printer chosen.
    QLabel* lblPageCount = nullptr;
    QSpinBox* edNumCopies = nullptr;
    QCheckBox* chkCollate = nullptr;
    QLabel* imgCollate = nullptr;
    QCheckBox* chkReverse = nullptr;
    QCheckBox* chkHold = nullptr;
    TPageHandlingPage* pageHandling = nullptr;
    TPaperQualityBox* paperQuality = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    int PageSelection = 0;
    bool AllowClose = true;

    // Lays the report out again for the printer now current; false when
    // that layout failed. Called as soon as another printer or paper is
    // chosen in the dialog, so that the page count it shows, and the range
    // typed against it, are those of the pages that will be printed.
    std::function<bool()> LayOutAgain;

    // The file the job went into when it printed to a file; empty otherwise.
    const std::string& PrintedToFile() const { return printedToFile_; }

    // The two pictures beside Collate: 0 collated, 1 not.
    static QPixmap CollatePicture(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void RefreshCopies();
    // After every refresh of the printer group: a layout for a printer or
    // paper other than the one the pages were laid out for is made now.
    void PrinterChosen();
    void ShowPageCount();
    // The current printer's job choices into the controls, and back.
    void ShowChoices();
    void ChoicesEdited();
    void chkCollateClick();
    void rbPageSelClick(QRadioButton* sender);
    void edPagesPropertiesChange();
    void btnOKClick();
    void btnCancelClick();
    // Prints as the controls say; false when the dialog must stay open.
    bool PrintAsChosen();

    cvp::pageprinter::TPagePrinter& pagePrinter_;
    // The printer and page the preview was laid out for.
    std::optional<std::pair<int, cvp::printing::TDeviceCaps>> laidOutFor_;
    bool printing_ = false;
    bool layingOut_ = false;
    bool showingChoices_ = false;
    int shownPageCount_ = 0;
    std::string printedToFile_;
};

}  // namespace cvp::shell
