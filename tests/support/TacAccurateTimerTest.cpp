#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "support/TacAccurateTimer.h"
#include "support/TacTimerManager.h"

namespace cvp::support {
namespace {

// Ticks wait in a queue until the test runs them, as in an event loop.
class QueueDispatcher : public ITickDispatcher {
public:
    void Post(std::function<void()> tick) override {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(tick));
        posters_.insert(std::this_thread::get_id());
        changed_.notify_all();
    }
    // Runs what is queued; returns how many ticks ran.
    size_t RunPending() {
        std::deque<std::function<void()>> ticks;
        {
            std::lock_guard lock(mutex_);
            ticks.swap(queue_);
        }
        for (auto& tick : ticks) {
            tick();
        }
        return ticks.size();
    }
    size_t Queued() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }
    // Waits until something is queued; false after a generous timeout.
    bool WaitForPost() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return !queue_.empty(); });
    }
    std::set<std::thread::id> Posters() {
        std::lock_guard lock(mutex_);
        return posters_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    std::set<std::thread::id> posters_;
};

TEST(AccurateTimer, TicksWhenTheIntervalIsReachedAndKeepsTheRemainder) {
    struct Case {
        const char* what;
        uint32_t interval;
        uint32_t start;
        std::vector<uint32_t> cycles;  // tick counts of the cycles after the start
        size_t ticks;
    };
    const Case cases[] = {
        {"one per interval", 100, 0, {10, 50, 90, 100, 150, 200, 250}, 2},
        {"a long pause gives one tick", 100, 0, {350}, 1},
        {"the remainder counts towards the next", 100, 0, {350, 399, 400}, 2},
        {"the clock wraps", 100, 0xFFFFFFF0u, {0x00000040u, 0x00000054u}, 1},
        {"interval 1", 1, 0, {10, 20, 30}, 3},
    };
    for (const Case& c : cases) {
        TacTimerManager manager(false);
        QueueDispatcher dispatcher;
        manager.Cycle(c.start);
        TacAccurateTimer timer(dispatcher, manager);
        timer.SetInterval(c.interval);
        for (uint32_t now : c.cycles) {
            manager.Cycle(now);
        }
        EXPECT_EQ(dispatcher.RunPending(), c.ticks) << c.what;
        EXPECT_EQ(timer.Ticks(), c.ticks) << c.what;
    }
}

TEST(AccurateTimer, InactiveTimerCountsNothingButKeepsItsTime) {
    TacTimerManager manager(false);
    QueueDispatcher dispatcher;
    manager.Cycle(0);
    TacAccurateTimer timer(dispatcher, manager);
    EXPECT_TRUE(timer.Active());
    EXPECT_EQ(timer.Interval(), 1000u);
    int calls = 0;
    timer.OnTimer = [&](TacAccurateTimer& sender) {
        EXPECT_EQ(&sender, &timer);
        ++calls;
    };
    manager.Cycle(700);
    timer.SetActive(false);
    manager.Cycle(5000);
    manager.Cycle(90000);
    EXPECT_EQ(dispatcher.RunPending(), 0u);
    timer.SetActive(true);
    manager.Cycle(90300);  // 700 kept + 300
    dispatcher.RunPending();
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(timer.SetInterval(0), std::invalid_argument);
    EXPECT_EQ(timer.Interval(), 1000u);
}

TEST(AccurateTimer, NoTickReachesADestroyedTimer) {
    TacTimerManager manager(false);
    QueueDispatcher dispatcher;
    manager.Cycle(0);
    int calls = 0;
    auto timer = std::make_unique<TacAccurateTimer>(dispatcher, manager);
    timer->SetInterval(10);
    timer->OnTimer = [&](TacAccurateTimer&) { ++calls; };
    manager.Cycle(10);
    ASSERT_EQ(dispatcher.Queued(), 1u);
    timer.reset();
    EXPECT_EQ(manager.TimerCount(), 0u);
    manager.Cycle(20);
    EXPECT_EQ(dispatcher.RunPending(), 1u);  // the queued one runs and finds nothing
    EXPECT_EQ(calls, 0);
}

// The main window's use: the flag is a request, the handler consumes it.
TEST(AccurateTimer, RequestsBetweenTicksAreServedOnce) {
    TacTimerManager manager(false);
    QueueDispatcher dispatcher;
    manager.Cycle(0);
    TacAccurateTimer timer(dispatcher, manager);
    int passes = 0;
    timer.OnTimer = [&](TacAccurateTimer& t) {
        if (!t.Active()) {
            return;
        }
        t.SetActive(false);
        ++passes;
    };
    // Set at creation, then asked for twice more before the tick.
    timer.SetActive(true);
    timer.SetActive(true);
    manager.Cycle(1000);
    manager.Cycle(2000);  // a second tick queued before the first is handled
    EXPECT_EQ(dispatcher.RunPending(), 2u);
    EXPECT_EQ(passes, 1);
    for (uint32_t now = 3000; now < 10000; now += 1000) {
        manager.Cycle(now);
    }
    EXPECT_EQ(dispatcher.RunPending(), 0u);
    EXPECT_EQ(passes, 1);
}

TEST(AccurateTimer, OneManagerThreadServesManyTimers) {
    QueueDispatcher dispatcher;
    std::vector<int> counts(3, 0);
    {
        TacTimerManager manager;
        std::vector<std::unique_ptr<TacAccurateTimer>> timers;
        for (size_t i = 0; i < counts.size(); ++i) {
            timers.push_back(std::make_unique<TacAccurateTimer>(dispatcher, manager));
            timers.back()->SetInterval(static_cast<uint32_t>(1 + 5 * i));
            timers.back()->OnTimer = [&counts, i](TacAccurateTimer&) { ++counts[i]; };
        }
        EXPECT_EQ(manager.TimerCount(), 3u);
        auto done = [&] {
            for (int c : counts) {
                if (c < 2) {
                    return false;
                }
            }
            return true;
        };
        while (!done()) {
            ASSERT_TRUE(dispatcher.WaitForPost());
            dispatcher.RunPending();
        }
        timers.clear();
        EXPECT_EQ(manager.TimerCount(), 0u);
    }
    const auto posters = dispatcher.Posters();
    ASSERT_EQ(posters.size(), 1u);
    EXPECT_NE(*posters.begin(), std::this_thread::get_id());
    // Whatever was still queued reaches nobody.
    const std::vector<int> before = counts;
    dispatcher.RunPending();
    EXPECT_EQ(counts, before);
    EXPECT_EQ(&TacTimerManager::Global(), &TacTimerManager::Global());
}

}  // namespace
}  // namespace cvp::support
