#pragma once

// What the trade-log tests share: a queue that keeps the logger's tasks until the test runs
// them, and the reading of a log file as lines.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/task.h"
#include "mirror/trade_logger.h"

namespace kvt::testing_support {

/// Keeps posted tasks in order; `runAll` runs and deletes them as the task service would.
class HeldQueue : public TradeLogQueue {
 public:
  // Room made up front, so that a post allocates nothing of the test's own.
  HeldQueue() { tasks_.reserve(64); }
  void post(std::unique_ptr<Task> task) override { tasks_.push_back(std::move(task)); }
  /// The test's own thread runs the tasks: a wait for them would never end.
  bool waitCanEnd() override { return false; }
  size_t size() const { return tasks_.size(); }
  void runAll() {
    for (auto& task : tasks_) task->doTask();
    tasks_.clear();
  }

 private:
  std::vector<std::unique_ptr<Task>> tasks_;
};

inline std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// Writes a text into a record's char array, cut to the array and unterminated when it fills it.
template <size_t N>
void put(char (&member)[N], const char* text) {
  std::memcpy(member, text, std::min(std::strlen(text), N));
}

}  // namespace kvt::testing_support
