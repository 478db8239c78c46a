#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>

#include "foundation/platform/current_thread.h"

namespace kvt {

/// Log thresholds: a line of level L is written when the threshold is at most L.
enum LogLevel : int32_t {
  kLogAll = 0,
  kLogDebug = 100,  // threshold only: no line has this level
  kLogInfo = 200,
  kLogWarn = 300,
  kLogError = 400,
  kLogNone = 999,
};

namespace log_detail {
extern std::atomic<int32_t> threshold;
extern std::atomic<bool> longForm;

/// What every line starts with: local time with microseconds and the calling thread.
struct LineStamp {
  LineStamp();
  char time[32];
  const void* thread;
};
}  // namespace log_detail

/// The current threshold; call sites compare it before they format anything.
inline int32_t logThreshold() {
  return log_detail::threshold.load(std::memory_order_relaxed);
}

/// Formats one whole line into the calling thread's 8192-byte buffer (cut to 8191 characters)
/// and appends it to the process log, flushed. Never fails towards the caller.
void writeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Sets the threshold from a level name, matched by prefix ("information" is info); a name
/// that matches none changes nothing.
void setLogLevel(const char* name);
/// The name of the current threshold, or "unknown".
const char* getLogLevel();
void setLogLongForm(bool enabled);
bool getLogLongForm();

/// The public log switch: disabling sets "none"; enabling restores the threshold that was
/// current when the switch was first used.
void setLogEnabled(bool enabled);

/// "09:30:01.000250": local time with microseconds.
std::string getLogTimeString();
/// "2024-01-02 09:30:01".
std::string getDateTimeString();
/// "2024-01-02 09:30:01.000250".
std::string getDateTimeMicroString();

/// Logs at most the first 4096 bytes as hex rows of 16, at info level.
void logHexLine(const uint8_t* data, uint32_t length);

/// An append-only log file, created with its directory on the first line. When the directory
/// cannot be made, or exists but is no directory, the file goes to the working directory.
/// After 1001 failed opens, or once the stream has failed, lines are dropped.
class LogFile {
 public:
  LogFile(std::string directory, std::string fileName);
  void write(const char* text, size_t length);
  bool isOpen() const { return opened_; }
  int32_t openAttempts() const { return openAttempts_; }

  /// The one log of the process. It is never destroyed, so that library threads may log
  /// while the process exits.
  static LogFile& process();

 private:
  static constexpr int32_t kMaxOpenAttempts = 1000;
  bool tryOpen();

  std::string directory_;
  std::string fileName_;
  std::ofstream stream_;
  bool opened_ = false;
  int32_t openAttempts_ = 0;
  std::mutex mutex_;
};

}  // namespace kvt

// One macro per level gives both line forms; the threshold is tested before anything is built.
// The message text is given without its final "\n".
#define KVT_LOG_AT(level, word, format, ...)                                              \
  do {                                                                                    \
    if (::kvt::logThreshold() <= (level)) {                                               \
      const ::kvt::log_detail::LineStamp kvtStamp_;                                       \
      if (::kvt::log_detail::longForm.load(std::memory_order_relaxed)) {                  \
        ::kvt::writeLog(word " [%s %p %s:line %04d]: " format "\n", kvtStamp_.time,       \
                        kvtStamp_.thread, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__); \
      } else {                                                                            \
        ::kvt::writeLog(word " [%s %p]: " format "\n", kvtStamp_.time,                    \
                        kvtStamp_.thread __VA_OPT__(, ) __VA_ARGS__);                     \
      }                                                                                   \
    }                                                                                     \
  } while (0)

#define KVT_LOG_ERROR(format, ...) \
  KVT_LOG_AT(::kvt::kLogError, "error", format __VA_OPT__(, ) __VA_ARGS__)
#define KVT_LOG_WARN(format, ...) \
  KVT_LOG_AT(::kvt::kLogWarn, " warn", format __VA_OPT__(, ) __VA_ARGS__)
#define KVT_LOG_INFO(format, ...) \
  KVT_LOG_AT(::kvt::kLogInfo, " info", format __VA_OPT__(, ) __VA_ARGS__)
