#pragma once
// The Print dialog: printer, page range, copies and collation. OK prints the
// page printer's recorded pages right away and closes when the job is done;
// Cancel goes back to the printer and settings the dialog found.

#include <QDialog>
#include <functional>
#include <optional>

#include "pageprinter/TPagePrinter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace cvp::shell {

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
    QSpinBox* edNumCopies = nullptr;
    QCheckBox* chkCollate = nullptr;
    QLabel* imgCollate = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    int PageSelection = 0;
    bool AllowClose = true;

    // Lays the report out again for the printer now current, before a job
    // on another printer or page than the preview was made for; false when
    // that layout failed.
    std::function<bool()> LayOutAgain;

    // The two pictures beside Collate: 0 collated, 1 not.
    static QPixmap CollatePicture(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void RefreshCopies();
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
};

}  // namespace cvp::shell
