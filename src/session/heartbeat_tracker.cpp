/*
 * Tracks link timing by storing time stamps when events are reported and comparing them with the
 * clock when polled; it starts no timer of its own. HeartbeatTracker refreshes its last activity
 * on sends or on receives, depending on its role, and its two checks answer only between
 * onConnected and onDisconnected. ReconnectBackoff grants an attempt through isRetryDue once the
 * deadline has passed, and backoff must then move that deadline.
 */
#include "session/heartbeat_tracker.h"

#include <algorithm>

#include "foundation/log.h"

namespace kvt {

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}

void HeartbeatTracker::keepMessage(uint32_t type, const void* data, uint64_t size) {
  lastType_.store(type, kRelaxed);
  lastData_.store(data, kRelaxed);
  lastSize_.store(size, kRelaxed);
}

void HeartbeatTracker::onConnected() {
  KVT_LOG_INFO("%s enabled.", name_.c_str());
  enabled_.store(true, kRelaxed);
  const uint64_t now = clock_->monotonicNs();
  resetTime_.store(now, kRelaxed);
  lastActivity_.store(now, kRelaxed);
  keepMessage(0, nullptr, 0);
  armed_.store(false, kRelaxed);
}

void HeartbeatTracker::onDisconnected() {
  KVT_LOG_INFO("%s disabled.", name_.c_str());
  enabled_.store(false, kRelaxed);
}

void HeartbeatTracker::onReceive(uint32_t type, const void* data, uint64_t size) {
  if (isActive()) return;
  lastActivity_.store(clock_->monotonicNs(), kRelaxed);
  keepMessage(type, data, size);
}

void HeartbeatTracker::onSend(uint32_t type, const void* data, uint64_t size) {
  if (!isActive()) return;
  armed_.store(true, kRelaxed);
  lastActivity_.store(clock_->monotonicNs(), kRelaxed);
  keepMessage(type, data, size);
}

bool HeartbeatTracker::isHeartbeatDue() {
  if (!isEnabled() || !isActive() || !armed_.load(kRelaxed)) return false;
  const uint64_t now = clock_->monotonicNs();
  if (now < lastActivity_.load(kRelaxed) + interval()) return false;
  lastActivity_.store(now, kRelaxed);
  return true;
}

// Unlike isHeartbeatDue it moves no stamp, so it stays true until a receive, another stamp or a
// new connection.
bool HeartbeatTracker::isTimeout() const {
  if (!isEnabled() || isActive()) return false;
  return clock_->monotonicNs() >= lastActivity_.load(kRelaxed) + timeout();
}

void HeartbeatTracker::stampAll(uint32_t type, const void* data, uint64_t size) {
  const uint64_t now = clock_->monotonicNs();
  resetTime_.store(now, kRelaxed);
  lastActivity_.store(now, kRelaxed);
  keepMessage(type, data, size);
}

void HeartbeatTracker::stampActivity(uint32_t type, const void* data, uint64_t size) {
  lastActivity_.store(clock_->monotonicNs(), kRelaxed);
  keepMessage(type, data, size);
}

void ReconnectBackoff::setRetryInterval(int minimumMs, int maximumMs) {
  minInterval_.store(static_cast<uint64_t>(minimumMs) * kNanosPerMilli, kRelaxed);
  maxInterval_.store(static_cast<uint64_t>(maximumMs) * kNanosPerMilli, kRelaxed);
}

bool ReconnectBackoff::isRetryDue() {
  if (!isEnabled() || isConnected() || retryCount() >= maxRetryCount()) return false;
  const uint64_t now = clock_->realtimeNs();
  // Zero until a lost link or a backoff sets an interval, so a link that never came up starts its
  // first wait at this call.
  if (currentInterval() == 0) {
    currentInterval_.store(minInterval(), kRelaxed);
    deadline_.store(now + minInterval(), kRelaxed);
  }
  if (now < deadline()) return false;
  // The deadline stays where it is: without a backoff in between, the next call would count and
  // grant another attempt at once.
  retryCount_.fetch_add(1, kRelaxed);
  return true;
}

void ReconnectBackoff::backoff() {
  if (!isEnabled()) return;
  const uint64_t current = currentInterval();
  // With 100 ms and 32000 ms the interval runs 100, 200, 400 up to 25600, then stays at 32000
  // because 51200 is cut. A minimum raised to at least twice the current interval takes over
  // directly.
  uint64_t next = current == 0 || minInterval() >= 2 * current ? minInterval() : 2 * current;
  next = std::min(next, maxInterval());
  currentInterval_.store(next, kRelaxed);
  deadline_.store(clock_->realtimeNs() + next, kRelaxed);
}

void ReconnectBackoff::onConnected() {
  if (!isEnabled() || isConnected()) return;
  retryCount_.store(0, kRelaxed);
  currentInterval_.store(0, kRelaxed);
  connected_.exchange(true);
  deadline_.store(0, kRelaxed);
}

void ReconnectBackoff::onDisconnected() {
  // A disconnect reported by an attempt that never connected changes nothing, so the retry count
  // and the grown interval survive it.
  if (!isEnabled() || !isConnected()) return;
  retryCount_.store(0, kRelaxed);
  connected_.exchange(false);
  currentInterval_.store(minInterval(), kRelaxed);
  deadline_.store(clock_->realtimeNs() + minInterval(), kRelaxed);
}

}  // namespace kvt
