/*
 * Builds the shared frame of the print dialogs on a given dialog. It sets the window flags, adds a
 * title strip painted for the skin, creates OK and Cancel, and lays out the strip, the body and
 * the buttons. It returns the three widgets it created; nothing here connects the buttons to
 * accept or reject, so the caller wires them.
 */
#include "shell/dialogs/DialogFrame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/look/ColourSchemes.h"

namespace cvp::shell {

TDialogFrame BuildDialogFrame(QDialog* dialog, QWidget* body, const QString& skinName,
                              int bodyTopMargin) {
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    TDialogFrame frame{};
    frame.strip = new QWidget(dialog);
    frame.strip->setObjectName("dxRibbon1");
    frame.strip->setFixedHeight(kTitleStripHeight);
    PaintTitleStrip(frame.strip, skinName);

    frame.ok = new QPushButton("OK", dialog);
    frame.ok->setObjectName("btnOK");
    frame.ok->setDefault(true);
    frame.cancel = new QPushButton("Cancel", dialog);
    frame.cancel->setObjectName("btnCancel");
    frame.cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(frame.ok);
    buttons->addWidget(frame.cancel);

    // The outer margins are zero at the sides and top so the strip spans the dialog's full width;
    // the body column below gets its own 6-pixel side margins and the caller's top margin.
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(frame.strip);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(6, bodyTopMargin, 6, 0);
    column->addWidget(body, 1);
    column->addLayout(buttons);
    layout->addLayout(column, 1);
    return frame;
}

}  // namespace cvp::shell
