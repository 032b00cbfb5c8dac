#pragma once
// The print progress dialog: what is being sent, which page, how far, and a
// Cancel button. Shown without blocking while a print job runs.

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace cvp::shell {

class TPPPrnPrgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPPPrnPrgDlg(QWidget* parent = nullptr);

    // Called when Cancel is clicked (or Escape pressed).
    std::function<void()> OnCancel;
    // Without Cancel the button is hidden and the dialog lower.
    void SetCancelShown(bool shown);

    QFrame* Bevel = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblPageNumber = nullptr;
    QProgressBar* ProgBar = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void reject() override;

private:
    // Dialog units are pixels at 96 dots per inch.
    int Scaled(int pixels) const;
};

}  // namespace cvp::shell
