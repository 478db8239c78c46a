#pragma once

#include <cstdint>
#include <memory>

#include "foundation/task.h"
#include "session/trade_session_imp.h"

namespace kvt {

/// A close of a session, run on the task-service thread so that it never runs on the worker
/// it waits for. It does nothing once its session has been deleted.
class SessionTask final : public Task {
 public:
  enum Kind : uint32_t { kActiveClose = 1, kPassiveClose = 2 };

  SessionTask(std::shared_ptr<SessionAnchor> anchor, uint32_t kind, int reason)
      : Task(TaskType::Session), anchor_(std::move(anchor)), kind_(kind), reason_(reason) {}

  /// -1 when the session is gone; 0 otherwise, whatever the close gave.
  int doTask() override;

  uint32_t kind() const { return kind_; }
  int reason() const { return reason_; }

 private:
  std::shared_ptr<SessionAnchor> anchor_;
  uint32_t kind_;
  int reason_;
};

/// Deletes what it holds when run, or when it is itself deleted unrun.
template <class Owned>
class DeletionTask final : public Task {
 public:
  explicit DeletionTask(std::unique_ptr<Owned> owned)
      : Task(TaskType::Deletion), owned_(std::move(owned)) {}

  int doTask() override {
    owned_.reset();
    return 0;
  }

 private:
  std::unique_ptr<Owned> owned_;
};

}  // namespace kvt
