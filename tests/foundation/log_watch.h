#pragma once

// The process log as tests of threads and tasks see it: the lines written since a watch began,
// so that they hold also when many tests share one process.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "foundation/process_log_text.h"

namespace kvt::testing_support {

class LogWatch {
 public:
  LogWatch() : start_(processLogText().size()) {}
  std::string text() const { return processLogText().substr(start_); }
  size_t count(const std::string& needle) const {
    const std::string all = text();
    size_t found = 0;
    for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) {
      ++found;
    }
    return found;
  }

 private:
  size_t start_;
};

/// Waits up to ten seconds for a condition; true when it came.
inline bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace kvt::testing_support
