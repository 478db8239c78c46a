#include "foundation/crash_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kvt {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Exit codes by which a child tells how it ended when it did not die by a signal.
constexpr int kChildSurvived = 90;
constexpr int kChildSetUpFailed = 91;
constexpr int kHostHandlerReplaced = 92;
constexpr int kHostHandled = 93;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr const char* kSecret = "ACCOUNT_PWD=crash-dump-sentinel-7f3a";
// China Standard Time as a POSIX zone, which needs no zone files.
constexpr const char* kChildZone = "CST-8";
constexpr auto kChildUtcOffset = std::chrono::hours(8);

struct ChildEnd {
  pid_t pid = 0;  // also the child's one thread's id
  bool signaled = false;
  int signal = 0;
  int exitCode = -1;
};

/// Runs `body` in a forked child whose working directory is `dir` and whose local time is
/// China Standard Time; the child dies by whatever `body` does, or exits kChildSurvived.
ChildEnd runChild(const fs::path& dir, const std::function<void()>& body) {
  fs::create_directories(dir);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore{0, 0};  // the dump is the test's subject, a core file is not
    if (chdir(dir.c_str()) != 0 || setrlimit(RLIMIT_CORE, &noCore) != 0 ||
        setenv("TZ", kChildZone, 1) != 0) {
      _exit(kChildSetUpFailed);
    }
    tzset();
    body();
    _exit(kChildSurvived);
  }
  ChildEnd end;
  end.pid = child;
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return end;
  end.signaled = WIFSIGNALED(status);
  end.signal = end.signaled ? WTERMSIG(status) : 0;
  end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return end;
}

std::vector<fs::path> filesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  return files;
}

/// "YYYYMMDD_HHMMSSmmm" of now at the child's zone, as the dump's name writes it.
std::string childLocalStamp() {
  const auto now = std::chrono::system_clock::now() + kChildUtcOffset;
  const time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const size_t length = strftime(text, sizeof text, "%Y%m%d_%H%M%S", &utc);
  std::snprintf(text + length, sizeof text - length, "%03lld", static_cast<long long>(millis));
  return text;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool hasDefaultDisposition(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
}

/// Keeps a password in the child's heap, where a memory dump would catch it.
void holdSecret() {
  static volatile char* heapCopy = nullptr;
  const size_t length = std::char_traits<char>::length(kSecret) + 1;
  heapCopy = static_cast<char*>(std::malloc(length));
  for (size_t i = 0; i < length; ++i) heapCopy[i] = kSecret[i];
}

struct CrashCase {
  const char* what;
  int signal;
  std::function<void()> crash;
  const char* address;
};

void writeToAddress16() {
  volatile uintptr_t address = 16;  // opaque to the compiler, so the write stays
  *reinterpret_cast<volatile int*>(address) = 1;
}

TEST(CrashHandler, ACrashLeavesItsDumpAndTheProcessDiesByTheSignal) {
  const CrashCase cases[] = {
      {"invalid write", SIGSEGV, &writeToAddress16, "0x0000000000000010"},
      {"abort", SIGABRT, [] { std::abort(); }, "0x0000000000000000"},
      {"bus error", SIGBUS, [] { raise(SIGBUS); }, "0x0000000000000000"},
      {"arithmetic fault", SIGFPE, [] { raise(SIGFPE); }, "0x0000000000000000"},
      {"illegal instruction", SIGILL, [] { raise(SIGILL); }, "0x0000000000000000"},
  };
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (!hasDefaultDisposition(c.signal)) {
      // A sanitizer's runtime holds this signal, so the dump rightly leaves it alone.
      std::cout << "skipped, the process handles signal " << c.signal << ": " << c.what
                << std::endl;  // flushed before the next fork
      continue;
    }
    const fs::path dir = fs::current_path() / c.what;
    const std::string before = childLocalStamp();
    const ChildEnd end = runChild(dir, [&] {
      holdSecret();
      installCrashHandler();
      installCrashHandler();
      c.crash();
    });
    const std::string after = childLocalStamp();
    ASSERT_TRUE(end.signaled) << "exit code " << end.exitCode;
    EXPECT_EQ(end.signal, c.signal);

    const std::vector<fs::path> files = filesIn(dir);
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    ASSERT_TRUE(std::regex_match(name, std::regex("deduviraz-[0-9]{8}_[0-9]{9}\\.dmp"))) << name;
    const std::string stamp = name.substr(10, 18);
    EXPECT_LE(before, stamp);
    EXPECT_LE(stamp, after);

    struct stat entry {};
    ASSERT_EQ(lstat(files[0].c_str(), &entry), 0);
    EXPECT_EQ(entry.st_mode & 07777, 0600u);
    const std::string text = readFile(files[0]);
    EXPECT_THAT(text, StartsWith("signal: " + std::to_string(c.signal) + " ("));
    EXPECT_THAT(text, HasSubstr(std::string("\naddress: ") + c.address + "\n"));
    EXPECT_THAT(text, HasSubstr("\nthread: " + std::to_string(end.pid) + "\n"));
    EXPECT_THAT(text.substr(text.find("backtrace:\n")), HasSubstr("[0x"));
    EXPECT_THAT(text, Not(HasSubstr("crash-dump-sentinel")));
  }
}

TEST(CrashHandler, NothingIsWrittenUnlessInstalled) {
  const fs::path dir = fs::current_path() / "not installed";
  const ChildEnd end = runChild(dir, [] { std::abort(); });
  ASSERT_TRUE(end.signaled) << "exit code " << end.exitCode;
  EXPECT_EQ(end.signal, SIGABRT);
  EXPECT_TRUE(filesIn(dir).empty());
}

void hostHandler(int) {
  _exit(kHostHandled);
}

// The host handles four of the signals and ignores the fifth: all five stay as the host set
// them, and its handler is the one that runs.
TEST(CrashHandler, AHostsOwnHandlingIsLeftAlone) {
  const fs::path dir = fs::current_path() / "host";
  const ChildEnd end = runChild(dir, [] {
    for (const int signal : kCrashSignals) {
      ::signal(signal, signal == SIGABRT ? SIG_IGN : &hostHandler);
    }
    installCrashHandler();
    for (const int signal : kCrashSignals) {
      struct sigaction current {};
      sigaction(signal, nullptr, &current);
      const auto expected = signal == SIGABRT ? SIG_IGN : &hostHandler;
      if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != expected) {
        _exit(kHostHandlerReplaced);
      }
    }
    writeToAddress16();
  });
  EXPECT_FALSE(end.signaled) << "signal " << end.signal;
  EXPECT_EQ(end.exitCode, kHostHandled);
  EXPECT_TRUE(filesIn(dir).empty());
}

TEST(CrashHandler, SignalsTheHostDoesNotHandleStillLeaveADump) {
  const fs::path dir = fs::current_path() / "host of one";
  const ChildEnd end = runChild(dir, [] {
    ::signal(SIGSEGV, &hostHandler);
    installCrashHandler();
    std::abort();
  });
  ASSERT_TRUE(end.signaled) << "exit code " << end.exitCode;
  EXPECT_EQ(end.signal, SIGABRT);
  const std::vector<fs::path> files = filesIn(dir);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_THAT(readFile(files[0]), StartsWith("signal: 6 (SIGABRT)\n"));
}

}  // namespace
}  // namespace kvt
