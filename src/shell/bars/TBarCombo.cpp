#include "shell/bars/TBarCombo.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace cvp::shell {

TBarCombo::TBarCombo(QWidget* parent) : QComboBox(parent) {
    // Editable so that a text outside the entries ("110%") can be shown;
    // unless typing is allowed the user chooses from the list.
    setEditable(true);
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { emit Change(); });
    // After the list's own handling, which selects an entry typed exactly.
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!lineEdit()->isReadOnly())
            emit Entered();
    });
}

void TBarCombo::AllowTyping() {
    lineEdit()->setReadOnly(false);
}

int TBarCombo::FindEntry(const QString& text) const {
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

}  // namespace cvp::shell
