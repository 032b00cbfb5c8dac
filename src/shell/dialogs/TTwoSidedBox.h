#pragma once
// Two-sided printing as the print dialogs offer it: "Print on both sides"
// and the edge the sheet turns on, offered only as far as the queue's
// sides-supported goes; otherwise greyed, with the reason beside it.

#include <QWidget>
#include <functional>
#include <string>

#include "printing/QueueProfile.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace cvp::shell {

class TTwoSidedBox : public QWidget {
    Q_OBJECT
public:
    explicit TTwoSidedBox(QWidget* parent);

    QCheckBox* chkTwoSided = nullptr;
    QRadioButton* rbLongEdge = nullptr;
    QRadioButton* rbShortEdge = nullptr;
    // Why two-sided printing is not offered; hidden when it is.
    QLabel* lblOneSidedOnly = nullptr;

    // Whether the report lies wide: turning two-sided on then chooses the
    // short edge, which keeps the backs the right way up.
    std::function<bool()> IsLandscape;

    // Offers what the queue supports and shows `sides` (a keyword of
    // kSidesChoices). profile may be null: nothing is known then.
    void Show(const cvp::printing::TQueueProfile* profile, const std::string& sides);
    // The sides shown; empty when the queue offers no two-sided printing.
    std::string Sides() const;

signals:
    void Edited();

private:
    void TwoSidedToggled(bool on);
    void EnableEdges();

    bool longEdge_ = false;
    bool shortEdge_ = false;
    bool showing_ = false;
};

}  // namespace cvp::shell
