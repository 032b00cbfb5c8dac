#pragma once
// The printer group of the print dialogs: the printer list, Properties, and
// what the print system says of the current printer. A printer the user
// chooses becomes current at once with its own defaults; RestoreOpening puts
// back the printer and the device settings the group found.

#include <QGroupBox>
#include <optional>

#include "printing/TSMPrinter.h"
#include "shell/dialogs/TPrinterChoices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace cvp::shell {

class TPrinterGroup : public QGroupBox {
    Q_OBJECT
public:
    // printer may be null: the group then shows an empty list.
    TPrinterGroup(cvp::printing::TSMPrinter* printer, QWidget* parent);

    QComboBox* cmbPrnName = nullptr;
    QPushButton* btnProperties = nullptr;
    QLabel* lblStatusValue = nullptr;
    QLabel* lblTypeValue = nullptr;
    QLabel* lblWhereValue = nullptr;
    QLabel* lblCommentValue = nullptr;
    QCheckBox* chpPrintToFile = nullptr;

    int OpeningPrinterIndex = -1;
    // The job choices per printer as this dialog edits them; Properties
    // edits those of the current printer.
    TPrinterChoices Choices;

    void RefreshPrinterInfo();
    // The printer and device settings the group was opened with.
    void RestoreOpening();
    // The current printer's page in device pixels, with its index; nothing
    // without a usable printer.
    std::optional<std::pair<int, cvp::printing::TDeviceCaps>> CurrentPage() const;

signals:
    // After every refresh of the values: the printer or its settings may
    // have changed.
    void PrinterInfoRefreshed();

private:
    void cmbPrnNameChange(int index);
    void btnPropertiesClick();

    cvp::printing::TSMPrinter* printer_;
    std::optional<cvp::printing::TPrinterDefaults> openingSettings_;
};

}  // namespace cvp::shell
