/*
 * Turns files dragged onto the preview window into File Open. An event filter owned by the window
 * accepts a drag on enter and move only when its first URL is a local file and the window can open
 * a report. On a drop it defers the opening to a zero-delay timer. The deferred call checks File
 * Open again and asks WhyNoDocument why the path cannot be read. It then either shows that reason
 * or opens the file and tells how many other dropped files were skipped.
 */
#include "shell/window/DropOpen.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "printing/TSMPrinter.h"
#include "shell/window/TfrmPreview.h"
#include "shell/window/startup/MissingDocument.h"
#include "support/MessageText.h"

namespace cvp::shell {

namespace {

class DropOpen : public QObject {
public:
    explicit DropOpen(TfrmPreview& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDropEvent*>(event);
                // Move is checked as well as enter, so a drag that hovers while a pass starts is
                // refused from then on; returning true keeps the window's own drag handlers out.
                if (Acceptable(*drag))
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (!Acceptable(*drop)) {
                    drop->ignore();
                    return true;
                }
                drop->acceptProposedAction();
                // The path and the count of the other URLs are copied into the deferred call,
                // since the drop event is gone when it runs; dropping three files gives others =
                // 2.
                const QList<QUrl> urls = drop->mimeData()->urls();
                // The file manager waits for the drop to end: the report is read,
                // and anything said, once it has.
                QPointer<TfrmPreview> window(&window_);
                QTimer::singleShot(
                    0, &window_,
                    [window, path = urls.front().toLocalFile(), others = urls.size() - 1] {
                        if (window)
                            Open(*window, path, static_cast<int>(others));
                    });
                return true;
            }
            default:
                return false;
        }
    }

private:
    bool Acceptable(const QDropEvent& drop) const {
        const QMimeData* data = drop.mimeData();
        // Only the first URL is checked; the rest are never opened.
        if (data == nullptr || !data->hasUrls() || data->urls().isEmpty() ||
            !data->urls().front().isLocalFile())
            return false;
        // Not while a layout pass or Save as PDF holds the pages (they
        // switch File Open off), a job is sent or a dialog is open.
        if (!window_.actOpen->isEnabled() || QApplication::activeModalWidget() != nullptr)
            return false;
        // With no printer object there is no job to wait for.
        auto* printer = window_.PagePrinter().Printer();
        return printer == nullptr || !printer->JobActive();
    }

    static void Open(TfrmPreview& window, const QString& path, int others) {
        // Checked again: a pass may have started since the drop.
        if (!window.actOpen->isEnabled())
            return;
        const std::string why = WhyNoDocument(QFile::encodeName(path).toStdString());
        if (!why.empty()) {
            cvp::support::ShowMessageText(why);
            return;
        }
        window.OpenFile(path);
        if (others > 0)
            window.hintPanel->setText(
                others == 1 ? QString("1 more file was not opened: drop one file at a time")
                            : QString("%1 more files were not opened: drop one file at a time")
                                  .arg(others));
    }

    TfrmPreview& window_;
};

}  // namespace

void AcceptDroppedFiles(TfrmPreview& window) {
    // Without this Qt sends the window no drag events; the filter has the window as parent, so it
    // lives and dies with it.
    window.setAcceptDrops(true);
    window.installEventFilter(new DropOpen(window));
}

}  // namespace cvp::shell
