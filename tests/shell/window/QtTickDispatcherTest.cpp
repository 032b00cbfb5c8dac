/*
 * Checks that QtTickDispatcher runs work only when the Qt event loop turns, and only on the GUI
 * thread. Work arrives two ways: as TacAccurateTimer ticks driven by a TacTimerManager, or as
 * closures handed to Post from any thread. The tests cover tick order, nested posts and ticks from
 * a timer destroyed before they run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <memory>
#include <thread>
#include <vector>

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
        // Folds every tick into one flag, so a single tick off the GUI thread leaves it false.
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
    };
    // Nothing runs until the event loop turns.
    QThread::msleep(30);
    EXPECT_EQ(ticks, 0);
    // qWaitFor spins the event loop, which is what lets the queued ticks run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 20000));
    EXPECT_TRUE(onGuiThread);
}

// Posted from another thread before the loop turns, or by a tick while the
// others run: each runs once, in order.
TEST(QtTickDispatcher, EveryPostedTickRunsOnceInOrder) {
    QtTickDispatcher dispatcher;
    std::vector<int> ran;
    std::thread poster([&] {
        for (int i = 0; i < 5; ++i)
            dispatcher.Post([&ran, i] { ran.push_back(i); });
        // This tick posts another while it runs; the new one must land after 5, not run inside it.
        dispatcher.Post([&] {
            ran.push_back(5);
            dispatcher.Post([&] { ran.push_back(6); });
        });
    });
    poster.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() >= 7; }, 5000));
    // One more pass after seeing seven entries, so a tick run twice would show up as an eighth.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(QtTickDispatcher, QueuedTicksOfADestroyedTimerAreDropped) {
    TacTimerManager manager(false);
    QtTickDispatcher dispatcher;
    int ticks = 0;
    manager.Cycle(0);
    auto timer = std::make_unique<TacAccurateTimer>(dispatcher, manager);
    timer->SetInterval(10);
    timer->OnTimer = [&](TacAccurateTimer&) { ++ticks; };
    // With Cycle(0) before the timer and Cycle(10) after its interval of 10, the test expects a
    // tick queued but not yet run.
    manager.Cycle(10);
    timer.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace cvp::shell
