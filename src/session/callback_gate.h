#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "session/trade_session_spi.h"

namespace kvt {

/// The one door through which a session calls its callback object. Once cut, no call starts
/// any more; the calls already in flight are counted, so that whoever must outlive them can
/// wait for them without holding any lock meanwhile.
class CallbackGate {
 public:
  CallbackGate() = default;
  CallbackGate(const CallbackGate&) = delete;
  CallbackGate& operator=(const CallbackGate&) = delete;

  /// An owned callback object lives as long as the gate, even once another replaces it: a
  /// call may still be in it.
  void set(TradeSessionSpi* spi, bool owned);
  TradeSessionSpi* get() const { return spi_.load(); }

  /// Runs `call(spi)` unless the gate is cut or holds no callback object; false when skipped.
  template <class Call>
  bool call(Call&& call) {
    const InFlight guard(*this);
    TradeSessionSpi* spi = spi_.load();
    if (cut_.load() || spi == nullptr) return false;
    call(*spi);
    return true;
  }

  /// No call starts from now on. Waits for the calls in flight, except on a thread that is
  /// itself inside a session callback, which would wait for itself or for its caller.
  void cut();
  /// Waits until no call is in flight, under the same exception.
  void waitIdle();
  /// Whether the calling thread is inside a callback of any session.
  static bool insideCallback();

 private:
  class InFlight {
   public:
    explicit InFlight(CallbackGate& gate);
    ~InFlight();
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

   private:
    CallbackGate& gate_;
  };

  std::atomic<TradeSessionSpi*> spi_{nullptr};
  std::atomic<bool> cut_{false};
  std::atomic<int> inFlight_{0};
  int waiters_ = 0;  // under the lock
  std::mutex mutex_;
  std::condition_variable idle_;
  std::vector<std::unique_ptr<TradeSessionSpi>> owned_;  // set on the owner's thread only
};

}  // namespace kvt
