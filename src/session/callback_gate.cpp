#include "session/callback_gate.h"

#include <algorithm>

namespace kvt {

namespace {
thread_local int tCallbackDepth = 0;
}  // namespace

CallbackGate::InFlight::InFlight(CallbackGate& gate) : gate_(gate) {
  // Counted before the cut flag is read, so that a cutter either sees this call or the call
  // sees the cut.
  gate_.inFlight_.fetch_add(1);
  ++tCallbackDepth;
}

CallbackGate::InFlight::~InFlight() {
  --tCallbackDepth;
  // Under the lock, so that a waiter that sees the count drop cannot destroy the gate while
  // this call still touches it.
  const std::lock_guard lock(gate_.mutex_);
  if (gate_.inFlight_.fetch_sub(1) == 1 && gate_.waiters_ > 0) gate_.idle_.notify_all();
}

void CallbackGate::set(TradeSessionSpi* spi, bool owned) {
  const auto held = [spi](const std::unique_ptr<TradeSessionSpi>& one) { return one.get() == spi; };
  if (owned && spi != nullptr && std::none_of(owned_.begin(), owned_.end(), held)) {
    owned_.emplace_back(spi);
  }
  spi_.store(spi);
}

bool CallbackGate::insideCallback() {
  return tCallbackDepth > 0;
}

void CallbackGate::cut() {
  cut_.store(true);
  waitIdle();
}

void CallbackGate::waitIdle() {
  if (insideCallback()) return;
  std::unique_lock lock(mutex_);
  ++waiters_;
  idle_.wait(lock, [this] { return inFlight_.load() == 0; });
  --waiters_;
}

}  // namespace kvt
