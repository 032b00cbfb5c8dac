#include "support/TacAccurateTimer.h"

#include <stdexcept>

namespace cvp::support {

TacAccurateTimer::TacAccurateTimer(ITickDispatcher& dispatcher, TacTimerManager& manager)
    : manager_(manager), state_(std::make_shared<TacTimerState>()) {
    state_->dispatcher = &dispatcher;
    state_->onTick = [this] { Tick(); };
    manager_.Register(state_);
}

TacAccurateTimer::~TacAccurateTimer() {
    manager_.Unregister(state_.get());
    // A tick posted before unregistering may still be queued; it finds nothing to call.
    state_->onTick = nullptr;
}

void TacAccurateTimer::SetInterval(uint32_t milliseconds) {
    if (milliseconds == 0) {
        throw std::invalid_argument("Interval must be at least 1");
    }
    state_->interval.store(milliseconds, std::memory_order_relaxed);
}

void TacAccurateTimer::Tick() {
    ++ticks_;
    if (OnTimer) {
        OnTimer(*this);
    }
}

}  // namespace cvp::support
