#pragma once

// The process log as tests of threads and tasks see it: the lines written since a watch began.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace kvt::testing_support {

inline std::string wholeProcessLog() {
  namespace fs = std::filesystem;
  std::string text;
  std::error_code ignored;
  if (!fs::is_directory("kvt-api-log", ignored)) return text;
  for (const auto& entry : fs::directory_iterator("kvt-api-log")) {
    std::ifstream in(entry.path());
    std::stringstream content;
    content << in.rdbuf();
    text += content.str();
  }
  return text;
}

class LogWatch {
 public:
  LogWatch() : start_(wholeProcessLog().size()) {}
  std::string text() const { return wholeProcessLog().substr(start_); }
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
