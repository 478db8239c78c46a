#include "protocol/sync_slot.h"

#include <cerrno>
#include <chrono>

namespace kvt {

bool SyncSlot::begin(uint32_t requestId) {
  const std::lock_guard lock(mutex_);
  if (busy_) return false;
  busy_ = true;
  done_ = false;
  awaited_ = requestId;
  result_ = 0;
  return true;
}

void SyncSlot::cancel() {
  const std::lock_guard lock(mutex_);
  busy_ = false;
}

int32_t SyncSlot::wait(int32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  const auto answered = [this] { return done_; };
  if (timeoutMs <= 0) {
    answered_.wait(lock, answered);
  } else if (!answered_.wait_for(lock, std::chrono::milliseconds(timeoutMs), answered)) {
    done_ = true;
    result_ = ETIMEDOUT;
  }
  busy_ = false;
  return result_;
}

bool SyncSlot::complete(uint32_t requestId, int32_t result) {
  const std::lock_guard lock(mutex_);
  if (!busy_ || done_ || requestId != awaited_) return false;
  done_ = true;
  result_ = result;
  answered_.notify_all();
  return true;
}

bool SyncSlot::awaits(uint32_t requestId) const {
  const std::lock_guard lock(mutex_);
  return busy_ && !done_ && requestId == awaited_;
}

void SyncSlot::abandon(int32_t result) {
  const std::lock_guard lock(mutex_);
  if (!busy_ || done_) return;
  done_ = true;
  result_ = result;
  answered_.notify_all();
}

bool SyncSlot::busy() const {
  const std::lock_guard lock(mutex_);
  return busy_;
}

}  // namespace kvt
