#include "foundation/task_handler_registry.h"

namespace kvt {

TaskHandler* TaskHandlerRegistry::find(int type) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Only filled entries count: an empty one has type -1, which is also a task type.
  for (const CacheEntry& entry : cache_) {
    if (entry.valid != 0 && entry.type == type) return entry.handler;
  }
  const auto found = handlers_.find(type);
  if (found == handlers_.end()) return nullptr;
  cache_[nextCacheEntry_] = CacheEntry{found->second, type, 1};
  nextCacheEntry_ = (nextCacheEntry_ + 1) % kCacheEntries;
  return found->second;
}

bool TaskHandlerRegistry::contains(int type) const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return handlers_.count(type) != 0;
}

void TaskHandlerRegistry::insert(int type, TaskHandler* handler) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  forget(type);  // a replaced handler must not be found in the cache
  handlers_[type] = handler;
}

void TaskHandlerRegistry::erase(int type) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  forget(type);
  handlers_.erase(type);
}

size_t TaskHandlerRegistry::size() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return handlers_.size();
}

void TaskHandlerRegistry::forget(int type) {
  for (CacheEntry& entry : cache_) {
    if (entry.type == type) entry = CacheEntry{};
  }
}

}  // namespace kvt
