#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace kvt {

/// Anything that handles a type of task; the registry only keeps its pointer.
class TaskHandler {
 public:
  virtual ~TaskHandler() = default;
};

/// Handlers by task type, with the last four found kept in a small round-robin cache.
class TaskHandlerRegistry {
 public:
  /// The handler of the type, or null.
  TaskHandler* find(int type);
  bool contains(int type) const;
  /// Adds the handler, or replaces the one the type had.
  void insert(int type, TaskHandler* handler);
  void erase(int type);
  size_t size() const;

 private:
  struct CacheEntry {
    TaskHandler* handler = nullptr;
    int type = -1;
    uint32_t valid = 0;
  };
  static constexpr uint32_t kCacheEntries = 4;

  void forget(int type);

  mutable std::recursive_mutex lock_;
  std::array<CacheEntry, kCacheEntries> cache_{};
  uint32_t nextCacheEntry_ = 0;
  std::map<int, TaskHandler*> handlers_;
};

}  // namespace kvt
