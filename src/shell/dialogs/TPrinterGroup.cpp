/*
 * Builds the printer group: a list of the print system's printers, a Properties button, and
 * read-only labels for the current printer's status, type, place and comment. The constructor
 * records the printer index and device settings it finds at opening. Picking a name switches the
 * printer at once. Every switch or Properties run ends in RefreshPrinterInfo, which refills the
 * labels and emits PrinterInfoRefreshed. RestoreOpening switches back to the recorded printer and
 * settings, and Choices holds the per-printer job choices that Properties edits.
 */
#include "shell/dialogs/TPrinterGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "printing/PrinterInfoText.h"
#include "shell/dialogs/TDevicePropertiesDialog.h"
#include "support/MessageText.h"

namespace cvp::shell {
namespace {

QLabel* ValueLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // A name, URI or comment from the print server is never markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A minimum width of one lets a long URI or comment be cut off instead of widening the dialog.
    label->setMinimumWidth(1);
    return label;
}

}  // namespace

TPrinterGroup::TPrinterGroup(cvp::printing::TSMPrinter* printer, QWidget* parent)
    : QGroupBox("Printer", parent), Choices(printer), printer_(printer) {
    setObjectName("grpPrinter");
    cmbPrnName = new QComboBox(this);
    cmbPrnName->setObjectName("cmbPrnName");
    cmbPrnName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btnProperties = new QPushButton("&Properties", this);
    btnProperties->setObjectName("btnProperties");
    btnProperties->setAutoDefault(false);
    lblStatusValue = ValueLabel("lblStatusValue", this);
    lblTypeValue = ValueLabel("lblTypeValue", this);
    lblWhereValue = ValueLabel("lblWhereValue", this);
    lblCommentValue = ValueLabel("lblCommentValue", this);
    chpPrintToFile = new QCheckBox("Print To &File", this);
    chpPrintToFile->setObjectName("chpPrintToFile");

    auto* grid = new QGridLayout(this);
    auto* nameLabel = new QLabel("&Name", this);
    nameLabel->setBuddy(cmbPrnName);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(cmbPrnName, 0, 1);
    grid->addWidget(btnProperties, 0, 2);
    const std::pair<const char*, QLabel*> rows[] = {{"Status", lblStatusValue},
                                                    {"Type", lblTypeValue},
                                                    {"Where", lblWhereValue},
                                                    {"Comment", lblCommentValue}};
    int row = 1;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    grid->addWidget(chpPrintToFile, 4, 2);
    grid->setColumnStretch(1, 1);

    QStringList names;
    if (printer_) {
        try {
            for (const auto& entry : printer_->PrinterList())
                names.append(QString::fromStdString(entry.first));
            // Read inside the try, so a print system that throws leaves the index at -1 with no
            // opening settings, and RestoreOpening then does nothing.
            OpeningPrinterIndex = printer_->SelectedIndex();
            openingSettings_ = printer_->DeviceSettings();
        } catch (const std::exception&) {
            // no print system: the group stays empty
        }
    }
    cmbPrnName->addItems(names);
    // Only what the user picks switches the printer: filling the list must
    // not reload the current printer's defaults over its settings.
    cmbPrnName->setCurrentIndex(OpeningPrinterIndex < names.size() ? OpeningPrinterIndex : -1);
    connect(cmbPrnName, &QComboBox::activated, this, &TPrinterGroup::cmbPrnNameChange);
    connect(btnProperties, &QPushButton::clicked, this, &TPrinterGroup::btnPropertiesClick);
    // With an empty list Properties stays greyed, so it cannot be pressed with no printer to show.
    btnProperties->setEnabled(!names.isEmpty());
}

void TPrinterGroup::RefreshPrinterInfo() {
    // Cleared first, so a printer that gives no info shows blanks rather than the previous
    // printer's values.
    for (QLabel* value : {lblStatusValue, lblTypeValue, lblWhereValue, lblCommentValue})
        value->clear();
    if (printer_) {
        if (std::optional<cvp::printing::TPrinterInfo> info = printer_->CurrentPrinterInfo()) {
            lblTypeValue->setText(QString::fromStdString(info->makeAndModel));
            lblStatusValue->setText(
                QString::fromStdString(cvp::printing::PrinterStatusLine(*info)));
            lblCommentValue->setText(QString::fromStdString(info->info));
            lblWhereValue->setText(QString::fromStdString(cvp::printing::PrinterWhereText(*info)));
        }
    }
    // Emitted even without a printer or info, so listeners update after every switch.
    emit PrinterInfoRefreshed();
}

void TPrinterGroup::cmbPrnNameChange(int index) {
    // The combo index is the index into PrinterList, in the order the constructor filled it.
    if (printer_)
        printer_->SwitchPrinter(index);
    RefreshPrinterInfo();
}

void TPrinterGroup::btnPropertiesClick() {
    if (!printer_)
        return;
    try {
        // The prompt gets the current queue's profile and a pointer into Choices, so what it edits
        // stays with that printer while the dialog is open.
        TDevicePropertiesPromptDialog prompt(window(), Choices.Profile(), Choices.Current());
        printer_->ShowDeviceProperties(prompt);
    } catch (const std::exception& e) {
        // A failure is shown to the user, and the labels are still refreshed below.
        cvp::support::ShowMessageText(e.what());
    }
    RefreshPrinterInfo();
}

void TPrinterGroup::RestoreOpening() {
    // -1 means the constructor found no printer or the print system failed.
    if (!printer_ || OpeningPrinterIndex < 0)
        return;
    try {
        printer_->SwitchPrinter(OpeningPrinterIndex);
        // Selecting reloads the driver's defaults: an orientation or copies
        // chosen before the dialog opened come back.
        if (openingSettings_)
            printer_->RestoreDeviceSettings(*openingSettings_);
    } catch (const std::exception& e) {
        cvp::support::ShowMessageText(e.what());
    }
}

std::optional<std::pair<int, cvp::printing::TDeviceCaps>> TPrinterGroup::CurrentPage() const {
    if (!printer_)
        return std::nullopt;
    try {
        const int index = printer_->SelectedIndex();
        // Both calls sit inside the try, so either one throwing gives nothing rather than a
        // half-filled pair.
        return std::make_pair(index, printer_->InfoHandle());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace cvp::shell
