#include "foundation/thread_runner.h"

#include <system_error>
#include <utility>

#include "foundation/core_binding.h"
#include "foundation/log.h"
#include "foundation/platform/thread.h"

namespace kvt {

namespace {
thread_local ThreadRunner* tCurrentRunner = nullptr;
}  // namespace

ThreadRunner::~ThreadRunner() {
  if (running_.load()) exit();
  if (thread_.joinable()) thread_.join();
}

int ThreadRunner::run(Body body, void* argument) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (running_.load()) {
    KVT_LOG_WARN("%s: thread is running.", name_.c_str());
    return -1;
  }
  running_.store(true);
  if (thread_.joinable()) thread_.join();
  body_ = std::move(body);
  argument_ = argument;
  try {
    thread_ = std::thread(&ThreadRunner::threadBody, this);
  } catch (const std::system_error&) {
    running_.store(false);
    KVT_LOG_ERROR("%s: thread start failed.", name_.c_str());
    return -1;
  }
  return 0;
}

int ThreadRunner::exit() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!running_.load()) {
    KVT_LOG_WARN("thread(%s) is stopped.", name_.c_str());
    if (thread_.joinable()) thread_.join();
  } else if (thread_.joinable()) {
    joiner_.store(std::this_thread::get_id());
    exitRequested_.store(true);
    if (exitWake_ != nullptr) exitWake_->signal();
    thread_.join();
    exitRequested_.store(false);
    joiner_.store(std::thread::id());
  }
  return 0;
}

bool ThreadRunner::isCurrentThreadAwaitedBy(std::thread::id joiner) {
  return tCurrentRunner != nullptr && tCurrentRunner->joiner_.load() == joiner;
}

void ThreadRunner::threadBody() {
  tCurrentRunner = this;
  KVT_LOG_INFO("%s: thread run.", name_.c_str());
  const int core = coreId_.load();
  const bool bound = core >= 0 && bindCurrentThreadToCore(core) == 0;
  if (bound) {
    KVT_LOG_INFO("bind thread(%s) to core success: %d", name_.c_str(), core);
  } else {
    if (core >= 0) KVT_LOG_WARN("bind thread(%s) to core failed: %d", name_.c_str(), core);
    // A new thread would otherwise keep the pinning of whichever thread started it: a core
    // nobody named for this thread.
    platform::unpinCurrentThread();
  }
  if (body_) body_(this, argument_);
  running_.store(false);
  KVT_LOG_INFO("%s: thread exit.", name_.c_str());
  tCurrentRunner = nullptr;
}

}  // namespace kvt
