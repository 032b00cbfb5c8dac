#include "shell/window/QtTickDispatcher.h"

#include <QMetaObject>

namespace cvp::shell {

QtTickDispatcher::QtTickDispatcher(QObject* parent) : QObject(parent) {}

void QtTickDispatcher::Post(std::function<void()> tick) {
    QMetaObject::invokeMethod(this, std::move(tick), Qt::QueuedConnection);
}

}  // namespace cvp::shell
