/*
 * Implements the bar drop-down list: a combo box whose read-only edit field can show text that is
 * no entry. Its setters hold back Qt's own signals and raise Change once themselves. In
 * ElideInTheMiddle mode the edit field is dropped, and painting and tooltips are taken over to cut
 * the chosen text in the middle and show it whole on hover.
 */
#include "shell/bars/TBarCombo.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextDocument>
#include <QToolTip>

namespace cvp::shell {

TBarCombo::TBarCombo(QWidget* parent) : QComboBox(parent) {
    // Editable so that a text outside the entries ("110%") can be shown;
    // unless typing is allowed the user chooses from the list.
    setEditable(true);
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Every index change, from the user or from code not blocked below, becomes Change.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { emit Change(); });
    // After the list's own handling, which selects an entry typed exactly.
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // While the field is read-only, Enter raises nothing.
        if (!lineEdit()->isReadOnly())
            emit Entered();
    });
}

void TBarCombo::AllowTyping() {
    lineEdit()->setReadOnly(false);
}

int TBarCombo::FindEntry(const QString& text) const {
    // Surrounding spaces are dropped and letter case is ignored, so " 110% " finds the entry
    // "110%".
    return findText(text.trimmed(), Qt::MatchFixedString);
}

void TBarCombo::RestoreText(const QString& text) {
    QSignalBlocker block(this);
    setEditText(text);
}

void TBarCombo::SetText(const QString& text) {
    if (text == currentText())
        return;
    const int index = findText(text);
    {
        // Blocking keeps currentIndexChanged from raising a second Change before the one below.
        QSignalBlocker block(this);
        if (index >= 0) {
            setCurrentIndex(index);
        } else {
            setCurrentIndex(-1);
            setEditText(text);
        }
    }
    emit Change();
}

void TBarCombo::SetItemIndex(int index) {
    // -1 clears the selection; indices below -1 or past the last entry are ignored.
    if (index == currentIndex() || index < -1 || index >= count())
        return;
    {
        QSignalBlocker block(this);
        setCurrentIndex(index);
    }
    emit Change();
}

void TBarCombo::Fill(const QStringList& items) {
    QSignalBlocker block(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
}

void TBarCombo::ElideInTheMiddle() {
    elide_ = true;
    setEditable(false);
    // The width set on the list, not its longest entry, decides.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(0);
}

bool TBarCombo::event(QEvent* event) {
    // Only with a chosen entry. A rich-text tip gets the text as an escaped paragraph; a plain tip
    // gets it after a blank line, or alone when the tip is empty.
    if (elide_ && event->type() == QEvent::ToolTip && currentIndex() >= 0) {
        const QString tip = toolTip();
        const QString whole = Qt::mightBeRichText(tip)
                                  ? tip + "<p>" + currentText().toHtmlEscaped() + "</p>"
                                  : (tip.isEmpty() ? currentText() : tip + "\n\n" + currentText());
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole, this);
        return true;
    }
    return QComboBox::event(event);
}

QString TBarCombo::ShownText() const {
    if (!elide_ || isEditable())
        return currentText();
    QStyleOptionComboBox option;
    initStyleOption(&option);
    int room =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
            .width();
    // The icon's width plus a 4-pixel gap is no room for text.
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + 4;
    return fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, room);
}

void TBarCombo::paintEvent(QPaintEvent* event) {
    if (!elide_ || isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    // As the list paints itself, with the text cut to the field.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The frame and arrow come from the style; the label is drawn separately so its text can be
    // swapped for the shortened one.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace cvp::shell
