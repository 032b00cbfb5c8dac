#pragma once
// A drop-down list on a bar. Setting its text or index from code raises
// Change exactly when the shown text or the selected entry changes, as a
// choice by the user does; a text that is no entry is shown with nothing
// selected.

#include <QComboBox>

namespace cvp::shell {

class TBarCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TBarCombo(QWidget* parent = nullptr);

    QString Text() const { return currentText(); }
    void SetText(const QString& text);
    void SetItemIndex(int index);
    // Replaces the entries without raising Change and selects none.
    void Fill(const QStringList& items);
    // Lets the user type a value and press Enter, which raises Entered.
    void AllowTyping();
    // The entry whose text matches, ignoring letter case; -1 when none does.
    int FindEntry(const QString& text) const;
    // Puts back the text shown before a typed value was refused, raising
    // nothing.
    void RestoreText(const QString& text);
    // A list of long entries keeps the width it was given: the chosen entry
    // is shortened in the middle, and shown whole in the tooltip and the
    // drop-down. The list then has no edit field.
    void ElideInTheMiddle();
    // The text on view: with ElideInTheMiddle, shortened to the field.
    QString ShownText() const;

signals:
    void Change();
    void Entered();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool elide_ = false;
};

}  // namespace cvp::shell
