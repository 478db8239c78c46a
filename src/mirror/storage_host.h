// What the session storage needs of the session that owns it.
#pragma once

#include <memory>

#include "foundation/task.h"

namespace kvt {

class SharedSessionConfig;

/// The trade session as its storage sees it: its configuration and the ring of its TCP worker.
/// The session sets itself on the storage right after building it and outlives it.
class KvtStorageHost {
 public:
  virtual ~KvtStorageHost() = default;

  /// The session's running configuration, read for the calculation switches and by the
  /// executors at each notification; null reads every switch as off.
  virtual const SharedSessionConfig* sessionConfig() const = 0;
  /// Hands a task from any thread to the TCP worker, which runs it between receives, in
  /// posting order, and deletes it (the task service takes it instead while the channel
  /// receives in blocking mode). Never fails; the task is the ring's from now on.
  virtual void postStorageTask(std::unique_ptr<Task> task) = 0;
};

}  // namespace kvt
