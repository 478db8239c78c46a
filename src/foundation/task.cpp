/*
 * Numbers tasks from one process-wide counter and moves their state between objects without
 * touching list links.
 */
#include "foundation/task.h"

#include <atomic>

namespace kvt {

namespace {
// Wraps after 2^32 tasks.
std::atomic<uint32_t> gLastTaskId{0};
}  // namespace

Task::Task() : id_(gLastTaskId.fetch_add(1, std::memory_order_relaxed) + 1) {}

Task::Task(Task&& other) noexcept : id_(other.id_) {
  takeFrom(other);
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    id_ = other.id_;
    takeFrom(other);
  }
  return *this;
}

// Callers copy the id first, because this clears it in the source.
void Task::takeFrom(Task& other) {
  type_ = other.type_;
  posted_ = other.posted_;
  other.id_ = 0;
  other.type_ = TaskType::Session;
  other.posted_ = true;
}

}  // namespace kvt
