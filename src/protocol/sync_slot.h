// One synchronous request of a kind at a time: the caller's thread waits in the slot until the
// answer with its request id arrives on the TCP worker, the wait time passes or the link goes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kvt {

class SyncSlot {
 public:
  /// Takes the slot for a request: false when another is in flight.
  bool begin(uint32_t requestId);
  /// Frees the slot of a request that did not go out.
  void cancel();
  /// Waits for the answer: its result; the positive ETIMEDOUT when `timeoutMs` (above 0)
  /// passed first; or the result of `abandon`. Frees the slot.
  int32_t wait(int32_t timeoutMs);
  /// The answer of `requestId`: ends its wait once. Any other id changes nothing. False when
  /// no request with that id waits.
  bool complete(uint32_t requestId, int32_t result);
  /// True while a request with that id waits for its answer.
  bool awaits(uint32_t requestId) const;
  /// Ends a wait in flight with `result`: the link is gone, or the session.
  void abandon(int32_t result);
  bool busy() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  bool busy_ = false;
  bool done_ = false;
  uint32_t awaited_ = 0;
  int32_t result_ = 0;
};

}  // namespace kvt
