#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kvt::testing_support {

/// Everything the process log holds so far; every test runs in a fresh working directory.
inline std::string processLogText() {
  std::string text;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("kvt-api-log", error)) {
    std::ifstream in(entry.path());
    std::stringstream content;
    content << in.rdbuf();
    text += content.str();
  }
  return text;
}

/// How often a text occurs in the process log.
inline size_t logCount(const std::string& needle) {
  const std::string text = processLogText();
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace kvt::testing_support
