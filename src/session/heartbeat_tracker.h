#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/clock.h"

namespace kvt {

/// Watches one direction of a link. The passive tracker notes the last receive and reports
/// a silence longer than its time-out; the active tracker notes the last send and reports when
/// a heartbeat is due. Stamps come from the worker and from senders, checks from the
/// keep-alive pass: every shared field is a relaxed atomic, and nothing locks.
class HeartbeatTracker {
 public:
  /// Tags of the counted messages.
  enum MessageType : uint32_t {
    kReceivedChunk = 1,
    kSentMessage = 2,
    kHandledFrame = 3,
    kHandledFrameEnd = 4,
  };

  explicit HeartbeatTracker(const Clock& clock = Clock::system()) : clock_(&clock) {}

  void setName(std::string name) { name_ = std::move(name); }
  const std::string& name() const { return name_; }
  void setTimeout(uint64_t nanos) { timeout_.store(nanos, std::memory_order_relaxed); }
  void setInterval(uint64_t nanos) { interval_.store(nanos, std::memory_order_relaxed); }
  void setActive(bool active) { active_.store(active, std::memory_order_relaxed); }
  uint64_t timeout() const { return timeout_.load(std::memory_order_relaxed); }
  uint64_t interval() const { return interval_.load(std::memory_order_relaxed); }
  bool isActive() const { return active_.load(std::memory_order_relaxed); }
  bool isEnabled() const { return enabled_.load(std::memory_order_relaxed); }

  /// The link is up: starts the clocks afresh; no heartbeat is due before the next send.
  void onConnected();
  void onDisconnected();
  /// Counted by the passive tracker only.
  void onReceive(uint32_t type, const void* data, uint64_t size);
  /// Counted by the active tracker only; the first send arms it.
  void onSend(uint32_t type, const void* data, uint64_t size);
  /// True once per interval of silence after the last send; the report restarts the interval,
  /// so a heartbeat that fails to go out is retried one interval later.
  bool isHeartbeatDue();
  /// True while nothing was received for the time-out.
  bool isTimeout() const;

  /// Stamps the reset time, the last activity and the message, whatever the role.
  void stampAll(uint32_t type, const void* data, uint64_t size);
  /// Stamps the last activity and the message, whatever the role.
  void stampActivity(uint32_t type, const void* data, uint64_t size);

  uint32_t lastMessageType() const { return lastType_.load(std::memory_order_relaxed); }
  uint64_t lastMessageSize() const { return lastSize_.load(std::memory_order_relaxed); }
  uint64_t resetTime() const { return resetTime_.load(std::memory_order_relaxed); }

 private:
  static constexpr uint64_t kUnset = 4'294'967'295u;
  void keepMessage(uint32_t type, const void* data, uint64_t size);

  const Clock* clock_;
  std::string name_;
  std::atomic<uint64_t> timeout_{kUnset};
  std::atomic<uint64_t> interval_{kUnset};
  std::atomic<uint64_t> resetTime_{0};
  std::atomic<uint64_t> lastActivity_{0};
  std::atomic<bool> enabled_{false};
  std::atomic<bool> active_{false};
  std::atomic<bool> armed_{false};
  std::atomic<uint32_t> lastType_{0};
  std::atomic<const void*> lastData_{nullptr};
  std::atomic<uint64_t> lastSize_{0};
};

/// Paces reopen attempts after a lost link: the first after the minimum interval, each next
/// one twice as late, up to the maximum, for at most the retry count.
class ReconnectBackoff {
 public:
  explicit ReconnectBackoff(const Clock& clock = Clock::system()) : clock_(&clock) {}

  void setRetryInterval(int minimumMs, int maximumMs);
  void setRetryCount(uint32_t maximum) { maxRetryCount_.store(maximum, std::memory_order_relaxed); }
  void setEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }
  bool isEnabled() const { return enabled_.load(std::memory_order_relaxed); }
  /// Set by the session once it has reported that the retries are used up; never cleared.
  void setGaveUp() { gaveUp_.store(true, std::memory_order_relaxed); }
  bool hasGivenUp() const { return gaveUp_.load(std::memory_order_relaxed); }

  /// True when the next attempt may start; counts the attempt.
  bool isRetryDue();
  /// Doubles the interval, up to the maximum, after an attempt.
  void backoff();
  void onConnected();
  void onDisconnected();

  uint32_t retryCount() const { return retryCount_.load(std::memory_order_relaxed); }
  uint32_t maxRetryCount() const { return maxRetryCount_.load(std::memory_order_relaxed); }
  uint64_t minInterval() const { return minInterval_.load(std::memory_order_relaxed); }
  uint64_t maxInterval() const { return maxInterval_.load(std::memory_order_relaxed); }
  uint64_t currentInterval() const { return currentInterval_.load(std::memory_order_relaxed); }
  uint64_t deadline() const { return deadline_.load(std::memory_order_relaxed); }
  bool isConnected() const { return connected_.load(); }

 private:
  const Clock* clock_;
  std::atomic<bool> enabled_{false};
  std::atomic<uint32_t> maxRetryCount_{0};
  std::atomic<uint64_t> minInterval_{0};
  std::atomic<uint64_t> maxInterval_{0};
  std::atomic<uint32_t> retryCount_{0};
  std::atomic<uint64_t> currentInterval_{0};
  std::atomic<uint64_t> deadline_{0};
  std::atomic<bool> connected_{false};
  std::atomic<bool> gaveUp_{false};
};

}  // namespace kvt
