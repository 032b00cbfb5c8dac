#pragma once
// The frame of the print dialogs: a fixed dialog with the title strip in the
// colour scheme it was opened with along the top, a body, and OK and Cancel
// at the bottom right.

#include <QString>

class QDialog;
class QPushButton;
class QWidget;

namespace cvp::shell {

struct TDialogFrame {
    QWidget* strip;
    QPushButton* ok;
    QPushButton* cancel;
};

TDialogFrame BuildDialogFrame(QDialog* dialog, QWidget* body, const QString& skinName,
                              int bodyTopMargin);

}  // namespace cvp::shell
