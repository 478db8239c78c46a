// Every test process runs in a temporary directory of its own, so that log and trade files of
// parallel tests never meet, and removes it when all its tests passed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/process_log.h"

namespace {

/// Marks where the process log stands as each test begins, so that a test counting log lines
/// sees only its own, also when many tests share one process.
class LogMarker : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    kvt::testing_support::testLogStart() = kvt::testing_support::allProcessLogText().size();
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "kvt-test-XXXXXX").string();
  const char* dir = mkdtemp(pattern.data());
  if (dir == nullptr) return 2;
  fs::current_path(dir);
  testing::UnitTest::GetInstance()->listeners().Append(new LogMarker);
  const int result = RUN_ALL_TESTS();
  if (result == 0) {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(dir, ignored);
  }
  return result;
}
