#include "session/callback_gate.h"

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
  if (gate_.inFlight_.fetch_sub(1) == 1 && gate_.waiters_.load() > 0) {
    const std::lock_guard lock(gate_.mutex_);
    gate_.idle_.notify_all();
  }
}

CallbackGate::~CallbackGate() {
  if (owned_.load()) delete spi_.load();
}

void CallbackGate::set(TradeSessionSpi* spi, bool owned) {
  spi_.store(spi);
  owned_.store(owned);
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
  waiters_.fetch_add(1);
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return inFlight_.load() == 0; });
  }
  waiters_.fetch_sub(1);
}

}  // namespace kvt
