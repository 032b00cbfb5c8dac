#pragma once
// Notices queues added to or removed from the print system while the window
// runs: while the watched window is active it asks the print server for the
// queue names now and then, off the window's thread, and reports a list that
// differs from the one the window shows.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace cvp::printing {
class PrinterBackend;
}

class QWidget;

namespace cvp::shell {

class TPrinterListWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 3000;

    explicit TPrinterListWatch(QWidget* window);
    ~TPrinterListWatch() override;

    // The names the window shows now.
    void SetKnown(const QStringList& names) { known_ = names; }
    // Asks the server at once (when no question is under way).
    void CheckNow();
    // Returns once the thread asking the question under way, if any, is gone;
    // its answer still comes through the event loop.
    void WaitForQuestion();

signals:
    // The server's names differ from the known ones; the window reloads its
    // list, or leaves it for the next report when it cannot now.
    void ListChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Takes the answer the asking thread left under the lock.
    Q_INVOKABLE void TakeAnswer();
    void Answered(const QStringList& names);

    QWidget* window_;
    QTimer timer_;
    QStringList known_;
    // A server that stays silent keeps the question waiting for seconds, so
    // one thread asks and one backend remembers which server was silent.
    std::unique_ptr<cvp::printing::PrinterBackend> backend_;
    std::thread asking_;
    std::mutex answerMutex_;
    QStringList answer_;
    std::atomic<bool> busy_{false};
};

}  // namespace cvp::shell
