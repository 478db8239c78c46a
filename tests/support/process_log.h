#pragma once

// The process log as tests see it: all of it, or the lines written since a watch began, so
// that tests hold also when many share one process.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/await_limit.h"

namespace kvt::testing_support {

/// Everything the process log holds so far, from all tests of the process.
inline std::string allProcessLogText() {
  std::string text;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("kvt-api-log", error)) {
    // The trade log shares the directory; only the process log's files count here.
    if (entry.path().filename().string().rfind("kvt-api-", 0) != 0) continue;
    std::ifstream in(entry.path());
    std::stringstream content;
    content << in.rdbuf();
    text += content.str();
  }
  return text;
}

/// Where the process log stood when the running test began; set by the test main.
inline size_t& testLogStart() {
  static size_t start = 0;
  return start;
}

/// What the process log received since the running test began.
inline std::string processLogText() {
  const std::string all = allProcessLogText();
  return testLogStart() <= all.size() ? all.substr(testLogStart()) : all;
}

/// How often a text occurs in the process log since the running test began.
inline size_t logCount(const std::string& needle) {
  const std::string text = processLogText();
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

class LogWatch {
 public:
  LogWatch() : start_(allProcessLogText().size()) {}
  std::string text() const { return allProcessLogText().substr(start_); }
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

/// The lines of a log text that hold `needle`, each as its level and message ("warn: text"),
/// without the time and thread between them.
inline std::vector<std::string> levelledLines(const std::string& text, const std::string& needle) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t stamp = line.find(" [");
    const size_t message = line.find("]: ");
    if (line.find(needle) == std::string::npos || stamp == std::string::npos ||
        message == std::string::npos) {
      continue;
    }
    const size_t level = line.find_first_not_of(' ');
    lines.push_back(line.substr(level, stamp - level) + ": " + line.substr(message + 3));
  }
  return lines;
}

/// Waits for a condition, up to the suite's limit; true when it came.
inline bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kAwaitLimit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace kvt::testing_support
