#include "foundation/log.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace kvt {

namespace log_detail {
std::atomic<int32_t> threshold{kLogInfo};
std::atomic<bool> longForm{false};
}  // namespace log_detail

namespace {

constexpr size_t kLineBufferSize = 8192;
constexpr uint32_t kMaxHexBytes = 4096;
// A dump row holds 16 bytes in two halves of 8.
constexpr uint32_t kHexRowBytes = 16;
constexpr uint32_t kHexHalfRowBytes = 8;
constexpr const char* kLogDirectory = "kvt-api-log/";

struct WallTime {
  time_t seconds;
  long microseconds;
};

WallTime now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return {ts.tv_sec, ts.tv_nsec / 1000};
}

/// strftime of the local time into a 32-byte buffer, optionally followed by the microseconds.
void formatLocal(char (&out)[32], const char* pattern, const WallTime& time, bool micros) {
  tm local{};
  localtime_r(&time.seconds, &local);
  const size_t length = strftime(out, sizeof out, pattern, &local);  // 0: did not fit
  out[length] = '\0';
  if (micros) snprintf(out + length, sizeof out - length, ".%06ld", time.microseconds);
}

std::string loadTimeFileName() {
  char name[32];
  formatLocal(name, "kvt-api-%Y%m%d%H%M%S.log", now(), false);
  return name;
}

struct LevelName {
  const char* name;
  int32_t level;
};
constexpr LevelName kLevelNames[] = {
    {"all", kLogAll},   {"debug", kLogDebug}, {"info", kLogInfo},
    {"warn", kLogWarn}, {"error", kLogError}, {"none", kLogNone},
};

bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The process log is named when the library is loaded, though the file is made only on the
// first line that passes the threshold.
[[maybe_unused]] const LogFile& gProcessLogAtLoad = LogFile::process();

}  // namespace

log_detail::LineStamp::LineStamp() : thread(platform::currentThreadId()) {
  formatLocal(time, "%H:%M:%S", now(), true);
}

LogFile::LogFile(std::string directory, std::string fileName)
    : directory_(std::move(directory)), fileName_(std::move(fileName)) {}

LogFile& LogFile::process() {
  static LogFile* const file = new LogFile(kLogDirectory, loadTimeFileName());
  return *file;
}

bool LogFile::tryOpen() {
  if (openAttempts_ > kMaxOpenAttempts) return false;
  std::string path = directory_ + fileName_;
  if (mkdir(directory_.c_str(), 0755) != 0 && (errno != EEXIST || !isDirectory(directory_))) {
    path = fileName_;
  }
  stream_.open(path, std::ios::out | std::ios::app);
  if (stream_.is_open()) {
    stream_.clear();
  } else {
    stream_.setstate(std::ios::failbit);
  }
  opened_ = stream_.good();
  ++openAttempts_;
  return opened_;
}

void LogFile::write(const char* text, size_t length) {
  const std::lock_guard lock(mutex_);
  if (!opened_ && !tryOpen()) return;
  if (!stream_.good()) return;
  stream_.write(text, static_cast<std::streamsize>(length));
  stream_.flush();
}

void writeLog(const char* format, ...) {
  thread_local char buffer[kLineBufferSize];
  va_list args;
  va_start(args, format);
  const int written = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (written <= 0) return;
  const size_t length = std::min(static_cast<size_t>(written), sizeof buffer - 1);
  LogFile::process().write(buffer, length);
}

void setLogLevel(const char* name) {
  if (name == nullptr) return;
  // Each name is tested as a prefix, and a later match wins, as the tests are independent.
  for (const LevelName& level : kLevelNames) {
    if (strncmp(name, level.name, strlen(level.name)) == 0) {
      log_detail::threshold.store(level.level, std::memory_order_relaxed);
    }
  }
}

const char* getLogLevel() {
  const int32_t current = logThreshold();
  for (const LevelName& level : kLevelNames) {
    if (level.level == current) return level.name;
  }
  return "unknown";
}

void setLogLongForm(bool enabled) {
  log_detail::longForm.store(enabled);
}
bool getLogLongForm() {
  return log_detail::longForm.load();
}

void setLogEnabled(bool enabled) {
  static std::once_flag first;
  static char remembered[8];
  std::call_once(first, [] { snprintf(remembered, sizeof remembered, "%s", getLogLevel()); });
  setLogLevel(enabled ? remembered : "none");
}

std::string getLogTimeString() {
  char text[32];
  formatLocal(text, "%H:%M:%S", now(), true);
  return text;
}

std::string getDateTimeString() {
  char text[32];
  formatLocal(text, "%Y-%m-%d %H:%M:%S", now(), false);
  return text;
}

std::string getDateTimeMicroString() {
  char text[32];
  formatLocal(text, "%Y-%m-%d %H:%M:%S", now(), true);
  return text;
}

void logHexLine(const uint8_t* data, uint32_t length) {
  if (data == nullptr || length == 0) return;
  if (logThreshold() > kLogInfo) return;
  const uint32_t count = std::min(length, kMaxHexBytes);
  std::string text;
  char byte[sizeof "ff "];
  text.reserve(count * (sizeof byte - 1) + count / kHexHalfRowBytes + count / kHexRowBytes + 1);
  for (uint32_t i = 0; i < count; ++i) {
    if (i % kHexRowBytes == 0) text += '\n';
    if (i % kHexHalfRowBytes == 0) text += ' ';
    snprintf(byte, sizeof byte, "%02hhx ", data[i]);
    text += byte;
  }
  KVT_LOG_INFO("hex data: %u %s", count, text.c_str());
}

}  // namespace kvt
