#pragma once
// Delivers accurate-timer ticks into the Qt event loop of the thread that
// created the dispatcher.

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

#include "support/TacTimerManager.h"

namespace cvp::shell {

class QtTickDispatcher : public QObject, public cvp::support::ITickDispatcher {
    Q_OBJECT
public:
    explicit QtTickDispatcher(QObject* parent = nullptr);
    // Called on the manager thread; the tick runs on this object's thread.
    // Ticks still queued when the object is destroyed are dropped.
    void Post(std::function<void()> tick) override;

private:
    // The ticks wait here, under the lock, rather than in the queued call:
    // the hand-over from the manager's thread is then one every tool sees.
    Q_INVOKABLE void Deliver();

    std::mutex mutex_;
    std::deque<std::function<void()>> ticks_;
};

}  // namespace cvp::shell
