/*
 * Lays out a fixed-size progress dialog with absolute geometry given in 96-dpi units and passed
 * through Scaled, then centres it on the primary screen. Cancel and Escape both go through reject,
 * which calls OnCancel without closing the dialog. SetCancelShown hides the button and shortens
 * the dialog to match.
 */
#include "shell/dialogs/TPPPrnPrgDlg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace cvp::shell {

TPPPrnPrgDlg::TPPPrnPrgDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("TPPPrnPrgDlg");
    setWindowTitle("Print Progress");
    setFixedSize(Scaled(293), Scaled(133));

    Bevel = new QFrame(this);
    Bevel->setObjectName("Bevel");
    Bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel->setGeometry(Scaled(8), Scaled(8), Scaled(277), Scaled(57));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName("lblStatus");
    // The status may be the print system's own words: never markup.
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setGeometry(Scaled(20), Scaled(20), Scaled(249), Scaled(13));

    lblPageNumber = new QLabel(this);
    lblPageNumber->setObjectName("lblPageNumber");
    lblPageNumber->setTextFormat(Qt::PlainText);
    lblPageNumber->setAlignment(Qt::AlignCenter);
    lblPageNumber->setGeometry(Scaled(20), Scaled(40), Scaled(253), Scaled(13));

    ProgBar = new QProgressBar(this);
    ProgBar->setObjectName("ProgBar");
    ProgBar->setRange(0, 10);
    ProgBar->setValue(0);
    ProgBar->setTextVisible(false);
    ProgBar->setGeometry(Scaled(8), Scaled(76), Scaled(277), Scaled(13));

    btnCancel = new QPushButton("&Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setDefault(true);
    btnCancel->setGeometry(Scaled(109), Scaled(100), Scaled(75), Scaled(25));
    connect(btnCancel, &QPushButton::clicked, this, &TPPPrnPrgDlg::reject);

    // Centring subtracts the dialog's own centre, which is why the fixed size is set first.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

int TPPPrnPrgDlg::Scaled(int pixels) const {
    // Integer arithmetic truncates, e.g. at 144 dpi 293 becomes 293 * 144 / 96 = 439, and at 96
    // dpi values stay as given.
    return pixels * logicalDpiY() / 96;
}

void TPPPrnPrgDlg::SetCancelShown(bool shown) {
    btnCancel->setEnabled(shown);
    btnCancel->setVisible(shown);
    // Without the button the height drops from 133 to 98 units, cutting off the row where Cancel
    // sits at 100.
    setFixedSize(Scaled(293), Scaled(shown ? 133 : 98));
}

// QDialog::reject is never called, so the dialog is closed only from outside; a disabled button
// also keeps Escape from reaching OnCancel.
void TPPPrnPrgDlg::reject() {
    // The dialog stays until the job ends; Cancel only asks the job to stop.
    if (btnCancel->isEnabled() && OnCancel)
        OnCancel();
}

}  // namespace cvp::shell
