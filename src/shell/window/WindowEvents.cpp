// What reaches the window from the keyboard and the desktop: keys that run
// commands wherever the focus is, hints, resizes and closing.
#include "shell/window/TfrmPreview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QStatusTipEvent>

#include "printing/TSMPrinter.h"
#include "shell/bars/TBarCombo.h"
#include "shell/preview/TPreviewPanel.h"
#include "shell/window/WindowSettings.h"
#include "support/MessageText.h"

namespace cvp::shell {

void TfrmPreview::closeEvent(QCloseEvent* event) {
    if (passRunning_) {
        // Closing from inside the pass would pull its pages away under it.
        exitAfterPass_ = true;
        event->ignore();
        return;
    }
    auto* printer = pagePrinter_ ? pagePrinter_->Printer() : nullptr;
    if (printer != nullptr && printer->JobActive()) {
        // Closing now would drop the job half sent, without a word.
        event->ignore();
        if (exitAfterPrint_ || !AskStopPrinting() || !printer->JobActive())
            return;
        // The job stops at its next look at the events; the print command
        // closes the window once it has ended.
        exitAfterPrint_ = true;
        PagePrinter().CancelPrinting();
        try {
            printer->AbortJob();
        } catch (const std::exception&) {
            // ended meanwhile
        }
        return;
    }
    if (formCreated_ && !ExitRequested && !settingsSaved_) {
        settingsSaved_ = true;
        if (!SaveViewerSettings(*this))
            cvp::support::ShowMessageText(SettingsNotSavedNotice());
    }
    QMainWindow::closeEvent(event);
}

bool TfrmPreview::AskStopPrinting() {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    "A report is being printed. Stop printing and close?",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("StopPrintingQuestion");
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool TfrmPreview::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip && hintPanel != nullptr) {
        // DisplayHint: the hint of the item under the mouse.
        hintPanel->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TfrmPreview::eventFilter(QObject* watched, QEvent* event) {
    if (previewPanel != nullptr && watched == previewPanel && event->type() == QEvent::Resize) {
        // FormResize: the preview keeps its gaps through the layout; a whole
        // page stays whole.
        if (dxZoom != nullptr && dxZoom->Text() == "Whole Page")
            previewPanel->ZoomToFit();
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // An editable list's line edit claims Ctrl+C, Ctrl+Home and the like
        // for itself; the window's commands come first wherever the focus is.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() == this &&
            IsCommandShortcut(*static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A field the user types into keeps its characters ("iso-8859-2").
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit != nullptr && !edit->isReadOnly())
            return false;
        if (widget != nullptr && widget->window() == this)
            return FormKeyPress(static_cast<QKeyEvent*>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmPreview::IsCommandShortcut(const QKeyEvent& event) const {
    const QKeySequence pressed(event.keyCombination());
    for (const QAction* action : actions()) {
        if (!action->shortcut().isEmpty() &&
            action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
            return true;
    }
    return false;
}

bool TfrmPreview::FormKeyPress(QKeyEvent* event) {
    // Typed characters reach the window before its controls; a command that
    // is switched off (during a layout pass) is not run by its key either.
    const QString text = event->text();
    auto run = [this](QAction* action) {
        if (action->isEnabled())
            actExecute(action);
        return true;
    };
    if (text == "+" || text == "=")
        return run(actZoomIn);
    if (text == "-" || text == "_")
        return run(actZoomOut);
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && focus != previewPanel && focus != previewPanel->viewport() &&
            focus != this)
            return false;  // lists and spin edits keep their arrow keys
        QScrollBar* bar = previewPanel->verticalScrollBar();
        bar->setValue(bar->value() + (event->key() == Qt::Key_Up ? -10 : 10));
        return true;
    }
    return false;
}

}  // namespace cvp::shell
