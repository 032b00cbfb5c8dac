#pragma once
// A timer whose time is counted by the timer manager's thread and whose
// ticks run on the thread that owns it, through a dispatcher.

#include <cstdint>
#include <functional>
#include <memory>

#include "support/TacTimerManager.h"

namespace cvp::support {

class TacAccurateTimer {
public:
    // Registers with the manager; active, 1000 ms. The dispatcher and the
    // manager must outlive the timer.
    explicit TacAccurateTimer(ITickDispatcher& dispatcher,
                              TacTimerManager& manager = TacTimerManager::Global());
    // Unregisters; ticks still queued for it are dropped.
    ~TacAccurateTimer();
    TacAccurateTimer(const TacAccurateTimer&) = delete;
    TacAccurateTimer& operator=(const TacAccurateTimer&) = delete;

    // A plain flag: ticks are counted and delivered only while it is set;
    // the time already counted stays when it is cleared.
    bool Active() const { return state_->active.load(std::memory_order_relaxed); }
    void SetActive(bool value) { state_->active.store(value, std::memory_order_relaxed); }

    uint32_t Interval() const { return state_->interval.load(std::memory_order_relaxed); }
    // Raises std::invalid_argument for 0.
    void SetInterval(uint32_t milliseconds);

    // Ticks delivered so far.
    uint64_t Ticks() const { return ticks_; }

    // Called with the timer at each tick, on the owner's thread.
    std::function<void(TacAccurateTimer&)> OnTimer;

private:
    void Tick();

    TacTimerManager& manager_;
    std::shared_ptr<TacTimerState> state_;
    uint64_t ticks_ = 0;
};

}  // namespace cvp::support
