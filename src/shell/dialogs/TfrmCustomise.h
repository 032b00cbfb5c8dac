#pragma once
// "Customise": the commands by category, and buttons that put the chosen
// command on a bar or take it off. Changes show on the bars at once.

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;

namespace cvp::shell {

class TBarLayout;

class TfrmCustomise : public QDialog {
    Q_OBJECT
public:
    TfrmCustomise(QWidget* owner, TBarLayout& layout);

    QListWidget* lstCategories = nullptr;
    QListWidget* lstCommands = nullptr;
    QComboBox* cmbBar = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnClose = nullptr;

    // Selects a command of the shown category by its caption.
    bool SelectCommand(const QString& caption);

private:
    void ShowCategory();
    void UpdateButtons();

    TBarLayout& layout_;
};

}  // namespace cvp::shell
