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

signals:
    void Change();
};

}  // namespace cvp::shell
