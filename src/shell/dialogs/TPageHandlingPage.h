#pragma once
// The Print dialog's Page Handling tab: two-sided printing, pages per
// sheet, the order of the pages on a sheet, page borders and the page set.

#include <QWidget>

#include "printing/QueueProfile.h"

class QCheckBox;
class QComboBox;

namespace cvp::shell {

class TTwoSidedBox;

class TPageHandlingPage : public QWidget {
    Q_OBJECT
public:
    explicit TPageHandlingPage(QWidget* parent);

    TTwoSidedBox* twoSided = nullptr;
    QComboBox* cmbPagesPerSheet = nullptr;
    QComboBox* cmbPageOrder = nullptr;
    QCheckBox* chkPageBorders = nullptr;
    QComboBox* cmbPageSet = nullptr;

    // The name a page order keyword (kNumberUpLayouts) is shown by.
    static QString PageOrderName(const std::string& layout);

    // Shows the choices, each open one filled with its default.
    void Show(const cvp::printing::TQueueProfile* profile, const cvp::printing::TJobChoices& shown);
    void Store(cvp::printing::TJobChoices& choices) const;

signals:
    void Edited();

private:
    // Order and borders mean something only with more than one page a sheet.
    void EnableForPagesPerSheet();

    bool showing_ = false;
};

}  // namespace cvp::shell
