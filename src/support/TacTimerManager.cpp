#include "support/TacTimerManager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace cvp::support {

uint32_t TacTimerManager::TickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TacTimerManager::TacTimerManager(bool startThread) {
    if (startThread) {
        last_ = TickCount();
        thread_ = std::thread([this] { Run(); });
    }
}

TacTimerManager::~TacTimerManager() {
    terminating_ = true;
    {
        std::lock_guard lock(stopMutex_);
        terminated_ = true;
    }
    stopSignal_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

TacTimerManager& TacTimerManager::Global() {
    static TacTimerManager manager;
    return manager;
}

void TacTimerManager::Register(const std::shared_ptr<TacTimerState>& timer) {
    std::lock_guard lock(mutex_);
    timers_.push_back(timer);
}

void TacTimerManager::Unregister(const TacTimerState* timer) {
    std::lock_guard lock(mutex_);
    std::erase_if(timers_, [&](const auto& t) { return t.get() == timer; });
}

size_t TacTimerManager::TimerCount() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

void TacTimerManager::Cycle(uint32_t now) {
    std::lock_guard lock(mutex_);
    // Unsigned, so a wrap of the tick count still gives the right difference.
    const uint32_t elapsed = now - last_;
    last_ = now;
    for (const auto& timer : timers_) {
        if (terminating_) {
            return;
        }
        if (!timer->active.load(std::memory_order_relaxed)) {
            continue;
        }
        const uint32_t interval = std::max<uint32_t>(timer->interval, 1);
        // Saturating: a clock jump must not wrap the sum back below the interval.
        timer->accumulated =
            elapsed > UINT32_MAX - timer->accumulated ? UINT32_MAX : timer->accumulated + elapsed;
        if (timer->accumulated >= interval) {
            timer->accumulated %= interval;
            std::weak_ptr<TacTimerState> weak = timer;
            timer->dispatcher->Post([weak] {
                if (auto state = weak.lock(); state && state->onTick) {
                    state->onTick();
                }
            });
        }
    }
}

void TacTimerManager::Run() {
    while (true) {
        // Cycles start on multiples of 10 ms of the tick count.
        const uint32_t wait = 10 - TickCount() % 10;
        {
            std::unique_lock lock(stopMutex_);
            if (stopSignal_.wait_for(lock, std::chrono::milliseconds(wait),
                                     [this] { return terminated_; })) {
                return;
            }
        }
        Cycle(TickCount());
    }
}

}  // namespace cvp::support
