#pragma once

#include <cstdint>

namespace kvt {

/// The kinds of task the library posts.
enum class TaskType : int32_t {
  Session = -1,      // asynchronous active or passive close of a session; also the default
  Storage = 22,      // one storage event applied to the mirror
  FtdPacket = 23,    // one received packet handled off the receiving thread
  Deletion = 65502,  // deferred deletion of a released session handle
};

/// Work handed to another thread. A ring owns a task from the moment it is posted; the
/// consumer runs `doTask` once and then deletes the task.
class Task {
 public:
  /// Takes the next id of the process: the first task made has id 1.
  Task();
  virtual ~Task() = default;
  /// A copy carries the same id, type and posted flag.
  Task(const Task&) = default;
  Task& operator=(const Task&) = default;
  /// A move takes them and leaves the source with id 0, the default type and posted set.
  Task(Task&& other) noexcept;
  Task& operator=(Task&& other) noexcept;

  /// Prepares a task before its first use; storage tasks make their executor here.
  virtual void init() {}
  /// The work; the consumer ignores the result. The base does nothing and returns -1.
  virtual int doTask() { return -1; }

  uint32_t id() const { return id_; }
  TaskType type() const { return type_; }
  bool isPosted() const { return posted_; }
  void setPosted(bool posted) { posted_ = posted; }

 protected:
  explicit Task(TaskType type) : Task() { type_ = type; }

 private:
  friend class TaskRing;
  /// The link of a task posted without a lock; only the ring that holds the task uses it. A
  /// copy or a move starts unlinked.
  struct Link {
    Task* next = nullptr;
    Link() = default;
    Link(const Link&) noexcept {}
    Link& operator=(const Link&) noexcept { return *this; }
  };

  void takeFrom(Task& other);

  Link link_;
  uint32_t id_;
  TaskType type_ = TaskType::Session;
  bool posted_ = true;
};

}  // namespace kvt
