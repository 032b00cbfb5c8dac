#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <memory>

#include "shell/window/QtTickDispatcher.h"
#include "support/TacAccurateTimer.h"
#include "support/TacTimerManager.h"

namespace cvp::shell {
namespace {

using cvp::support::TacAccurateTimer;
using cvp::support::TacTimerManager;

TEST(QtTickDispatcher, TicksRunOnTheGuiThreadThroughItsEventLoop) {
    TacTimerManager manager;
    QtTickDispatcher dispatcher;
    TacAccurateTimer timer(dispatcher, manager);
    timer.SetInterval(1);
    int ticks = 0;
    bool onGuiThread = true;
    timer.OnTimer = [&](TacAccurateTimer&) {
        ++ticks;
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
    };
    // Nothing runs until the event loop turns.
    QThread::msleep(30);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 20000));
    EXPECT_TRUE(onGuiThread);
}

TEST(QtTickDispatcher, QueuedTicksOfADestroyedTimerAreDropped) {
    TacTimerManager manager(false);
    QtTickDispatcher dispatcher;
    int ticks = 0;
    manager.Cycle(0);
    auto timer = std::make_unique<TacAccurateTimer>(dispatcher, manager);
    timer->SetInterval(10);
    timer->OnTimer = [&](TacAccurateTimer&) { ++ticks; };
    manager.Cycle(10);
    timer.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace cvp::shell
