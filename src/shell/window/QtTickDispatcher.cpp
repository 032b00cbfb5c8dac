/*
 * Runs ticks posted from another thread on this object's thread. Post queues each tick under the
 * lock and asks for a queued Deliver only when the queue was empty; Deliver takes the whole queue
 * and runs it in posting order.
 */
#include "shell/window/QtTickDispatcher.h"

#include <QMetaObject>

namespace cvp::shell {

QtTickDispatcher::QtTickDispatcher(QObject* parent) : QObject(parent) {}

void QtTickDispatcher::Post(std::function<void()> tick) {
    {
        std::lock_guard lock(mutex_);
        ticks_.push_back(std::move(tick));
        // One queued call takes every tick waiting when it runs.
        if (ticks_.size() > 1)
            return;
    }
    QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
}

void QtTickDispatcher::Deliver() {
    std::deque<std::function<void()>> ticks;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so the ticks run without the lock, and a tick posted meanwhile finds the
        // queue empty and asks for its own Deliver.
        ticks.swap(ticks_);
    }
    for (const auto& tick : ticks)
        tick();
}

}  // namespace cvp::shell
