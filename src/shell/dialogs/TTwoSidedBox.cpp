/*
 * Shows a two-sided check box and long- and short-edge radio buttons, enabled only as far as the
 * queue's sides values allow. Show fills them from a profile and a sides keyword with showing_
 * set, so those changes emit no Edited. Changes the user makes emit Edited, and Sides reads the
 * result back as a keyword.
 */
#include "shell/dialogs/TTwoSidedBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>

namespace cvp::shell {

TTwoSidedBox::TTwoSidedBox(QWidget* parent) : QWidget(parent) {
    setObjectName("twoSidedBox");
    chkTwoSided = new QCheckBox("Print on &both sides", this);
    chkTwoSided->setObjectName("chkTwoSided");
    rbLongEdge = new QRadioButton("&Long edge", this);
    rbLongEdge->setObjectName("rbLongEdge");
    rbShortEdge = new QRadioButton("Short &edge", this);
    rbShortEdge->setObjectName("rbShortEdge");
    auto* edges = new QButtonGroup(this);
    edges->addButton(rbLongEdge);
    edges->addButton(rbShortEdge);
    rbLongEdge->setChecked(true);
    lblOneSidedOnly = new QLabel(this);
    lblOneSidedOnly->setObjectName("lblOneSidedOnly");
    lblOneSidedOnly->hide();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Indents the radio buttons by the check box's indicator width plus its label spacing, so they
    // line up under its text.
    const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    grid->addWidget(chkTwoSided, 0, 0, 1, 3);
    grid->setColumnMinimumWidth(0, indent);
    grid->addWidget(rbLongEdge, 1, 1);
    grid->addWidget(rbShortEdge, 1, 2);
    grid->addWidget(lblOneSidedOnly, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    connect(chkTwoSided, &QCheckBox::toggled, this, &TTwoSidedBox::TwoSidedToggled);
    for (QRadioButton* edge : {rbLongEdge, rbShortEdge})
        connect(edge, &QRadioButton::toggled, this, [this] {
            if (!showing_)
                emit Edited();
        });
    // Starts as if no profile were known: greyed, with the explanation shown.
    Show(nullptr, "one-sided");
}

void TTwoSidedBox::Show(const cvp::printing::TQueueProfile* profile, const std::string& sides) {
    showing_ = true;
    longEdge_ = shortEdge_ = false;
    if (profile)
        for (const cvp::printing::TChoice& choice : profile->Values("sides")) {
            longEdge_ = longEdge_ || choice.value == "two-sided-long-edge";
            shortEdge_ = shortEdge_ || choice.value == "two-sided-short-edge";
        }
    const bool offered = longEdge_ || shortEdge_;
    lblOneSidedOnly->setText(profile ? "This printer prints on one side only."
                                     : "The printer did not say whether it prints on both sides.");
    lblOneSidedOnly->setVisible(!offered);
    chkTwoSided->setEnabled(offered);
    // rfind at position 0 is a prefix test, so either two-sided keyword checks the box.
    chkTwoSided->setChecked(offered && sides.rfind("two-sided", 0) == 0);
    // A kept short edge is shown only if the queue offers it; otherwise short is picked only when
    // the queue offers short but not long. For example, a queue with only the short edge and sides
    // one-sided marks short.
    const bool shortShown = sides == "two-sided-short-edge" ? shortEdge_ : shortEdge_ && !longEdge_;
    (shortShown ? rbShortEdge : rbLongEdge)->setChecked(true);
    EnableEdges();
    showing_ = false;
}

std::string TTwoSidedBox::Sides() const {
    // A disabled box means the queue offers no two-sided printing, and the empty result tells that
    // apart from one-sided.
    if (!chkTwoSided->isEnabled())
        return "";
    if (!chkTwoSided->isChecked())
        return "one-sided";
    return rbShortEdge->isChecked() ? "two-sided-short-edge" : "two-sided-long-edge";
}

void TTwoSidedBox::TwoSidedToggled(bool on) {
    if (showing_)
        return;
    if (on) {
        // An empty IsLandscape counts as portrait. When wide, the short edge is picked if offered,
        // else long; in portrait, short is picked only when long is missing.
        const bool wide = IsLandscape && IsLandscape();
        const bool shortEdge = wide ? shortEdge_ : !longEdge_;
        showing_ = true;
        (shortEdge ? rbShortEdge : rbLongEdge)->setChecked(true);
        showing_ = false;
    }
    EnableEdges();
    emit Edited();
}

void TTwoSidedBox::EnableEdges() {
    const bool on = chkTwoSided->isEnabled() && chkTwoSided->isChecked();
    rbLongEdge->setEnabled(on && longEdge_);
    rbShortEdge->setEnabled(on && shortEdge_);
}

}  // namespace cvp::shell
