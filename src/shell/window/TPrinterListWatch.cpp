#include "shell/window/TPrinterListWatch.h"

#include <QEvent>
#include <QWidget>

#include "printing/PrintSystem.h"

namespace cvp::shell {

TPrinterListWatch::TPrinterListWatch(QWidget* window)
    : QObject(window), window_(window), backend_(cvp::printing::MakePrinterBackend()) {
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (window_->isActiveWindow())
            CheckNow();
    });
    timer_.start();
    window_->installEventFilter(this);
}

TPrinterListWatch::~TPrinterListWatch() {
    WaitForQuestion();
}

void TPrinterListWatch::WaitForQuestion() {
    if (asking_.joinable())
        asking_.join();
}

bool TPrinterListWatch::eventFilter(QObject* watched, QEvent* event) {
    // Coming back to the window is when a queue set up meanwhile is looked for.
    if (watched == window_ && event->type() == QEvent::WindowActivate)
        CheckNow();
    return QObject::eventFilter(watched, event);
}

void TPrinterListWatch::CheckNow() {
    if (busy_.exchange(true))
        return;
    WaitForQuestion();
    asking_ = std::thread([this] {
        QStringList names;
        for (const std::string& name : backend_->ListPrinters())
            names.append(QString::fromStdString(name));
        {
            std::lock_guard lock(answerMutex_);
            answer_ = std::move(names);
        }
        QMetaObject::invokeMethod(this, "TakeAnswer", Qt::QueuedConnection);
    });
}

void TPrinterListWatch::TakeAnswer() {
    QStringList names;
    {
        std::lock_guard lock(answerMutex_);
        names.swap(answer_);
    }
    Answered(names);
}

void TPrinterListWatch::Answered(const QStringList& names) {
    busy_ = false;
    // No queue at all is what a server says while it restarts, and what an
    // absent one gives: the printer the user chose is not dropped for it.
    if (!names.isEmpty() && names != known_)
        emit ListChanged();
}

}  // namespace cvp::shell
