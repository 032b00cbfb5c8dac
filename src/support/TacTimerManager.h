#pragma once
// One background thread counts elapsed time for every accurate timer and
// hands their ticks to the thread that owns each timer.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace cvp::support {

// Carries a tick to the thread that owns a timer (the GUI thread's event
// loop in the program). Post is called on the manager thread and must be
// safe to call from there.
class ITickDispatcher {
public:
    virtual ~ITickDispatcher() = default;
    virtual void Post(std::function<void()> tick) = 0;
};

// A timer as the manager sees it.
struct TacTimerState {
    std::atomic<bool> active{true};
    std::atomic<uint32_t> interval{1000};
    uint32_t accumulated = 0;  // written by the manager only, under its lock
    ITickDispatcher* dispatcher = nullptr;
    // Called on the owner's thread when a posted tick arrives.
    std::function<void()> onTick;
};

class TacTimerManager {
public:
    // Milliseconds of a monotonic clock; wraps like the system tick count.
    static uint32_t TickCount();

    // Starts the counting thread unless startThread is false (then the
    // owner calls Cycle itself).
    explicit TacTimerManager(bool startThread = true);
    // Tells the thread to end and waits for it.
    ~TacTimerManager();
    TacTimerManager(const TacTimerManager&) = delete;
    TacTimerManager& operator=(const TacTimerManager&) = delete;

    // The process's manager, started on first use and stopped at exit.
    static TacTimerManager& Global();

    // Registration waits for a counting cycle in progress.
    void Register(const std::shared_ptr<TacTimerState>& timer);
    void Unregister(const TacTimerState* timer);
    size_t TimerCount() const;

    // One counting cycle at tick count `now`: every active timer gains the
    // time since the previous cycle and is posted a tick when its interval
    // is reached.
    void Cycle(uint32_t now);

private:
    void Run();

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<TacTimerState>> timers_;
    uint32_t last_ = 0;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool terminated_ = false;
    std::atomic<bool> terminating_{false};
    std::thread thread_;
};

}  // namespace cvp::support
