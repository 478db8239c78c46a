#include "foundation/platform/crash_dump.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kvt::platform {

namespace {

constexpr int64_t kSecondsPerDay = 86'400;
constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr int64_t kNanosPerMillisecond = 1'000'000;
constexpr mode_t kDumpMode = 0600;
constexpr int kMaxFrames = 64;

/// The proleptic Gregorian date of a day count from 1970-01-01, in eras of 400 years
/// (146097 days) that start on 1 March, so that the leap day ends each year of the era.
void civilDate(int64_t days, CrashTime& time) {
  constexpr int64_t kDaysPerEra = 146'097;
  constexpr int64_t kEpochFromEraStart = 719'468;  // 0000-03-01 to 1970-01-01
  days += kEpochFromEraStart;
  const int64_t era = (days >= 0 ? days : days - (kDaysPerEra - 1)) / kDaysPerEra;
  const int64_t dayOfEra = days - era * kDaysPerEra;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / (kDaysPerEra - 1)) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  time.year = static_cast<uint16_t>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  time.month = static_cast<uint16_t>(month);
  time.day = static_cast<uint16_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
}

/// Appends to a fixed buffer, cutting what does not fit; no library formatting.
class Text {
 public:
  Text(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}
  Text& add(const char* text) {
    while (*text != '\0') put(*text++);
    return *this;
  }
  Text& decimal(uint64_t value, int width = 1) {
    char digits[20];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 && count < static_cast<int>(sizeof digits));
    for (int pad = count; pad < width; ++pad) put('0');
    while (count > 0) put(digits[--count]);
    return *this;
  }
  Text& signedDecimal(int64_t value) {
    if (value < 0) put('-');
    return decimal(value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
  }
  Text& hex(uint64_t value) {
    add("0x");
    for (int shift = 60; shift >= 0; shift -= 4) put("0123456789abcdef"[(value >> shift) & 0xf]);
    return *this;
  }
  size_t length() const { return length_; }

 private:
  void put(char c) {
    if (length_ < capacity_) buffer_[length_++] = c;
  }
  char* buffer_;
  size_t capacity_;
  size_t length_ = 0;
};

struct SignalName {
  int signal;
  const char* name;
};
constexpr SignalName kSignalNames[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
    {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"},
};

const char* signalName(int signal) {
  for (const SignalName& row : kSignalNames) {
    if (row.signal == signal) return row.name;
  }
  return "unknown";
}

bool writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

/// A new file of our own: O_EXCL with O_NOFOLLOW never opens an existing entry, so neither a
/// planted link nor a hard link to another file is written through. An entry left by an earlier
/// crash of the same millisecond is replaced.
int createFresh(const char* name) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(name, kFlags, kDumpMode);
  if (fd < 0 && errno == EEXIST && unlink(name) == 0) fd = open(name, kFlags, kDumpMode);
  if (fd >= 0) fchmod(fd, kDumpMode);  // the process's umask may have taken more away
  return fd;
}

}  // namespace

CrashTime crashTimeOf(uint64_t realtimeNs, int64_t utcOffsetSeconds) {
  const int64_t localSeconds =
      static_cast<int64_t>(realtimeNs / kNanosPerSecond) + utcOffsetSeconds;
  int64_t days = localSeconds / kSecondsPerDay;
  int64_t secondOfDay = localSeconds % kSecondsPerDay;
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    --days;
  }
  CrashTime time{};
  civilDate(days, time);
  time.hour = static_cast<uint16_t>(secondOfDay / 3600);
  time.minute = static_cast<uint16_t>(secondOfDay / 60 % 60);
  time.second = static_cast<uint16_t>(secondOfDay % 60);
  time.millisecond = static_cast<uint16_t>(realtimeNs % kNanosPerSecond / kNanosPerMillisecond);
  return time;
}

void formatCrashDumpName(const CrashTime& time, char* name) {
  Text text(name, kCrashDumpNameLength);
  text.add("deduviraz-").decimal(time.year % 10'000, 4).decimal(time.month, 2);
  text.decimal(time.day, 2).add("_").decimal(time.hour, 2).decimal(time.minute, 2);
  text.decimal(time.second, 2).decimal(time.millisecond, 3).add(".dmp");
  name[text.length()] = '\0';
}

bool writeCrashDump(const char* name, const CrashReport& report) {
  const int fd = createFresh(name);
  if (fd < 0) return false;
  char buffer[256];
  Text text(buffer, sizeof buffer);
  text.add("signal: ").signedDecimal(report.signal).add(" (").add(signalName(report.signal));
  text.add(")\naddress: ").hex(reinterpret_cast<uintptr_t>(report.address));
  text.add("\nthread: ").signedDecimal(report.threadId).add("\nbacktrace:\n");
  writeAll(fd, buffer, text.length());
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  backtrace_symbols_fd(frames, count, fd);
  close(fd);
  return true;
}

void prepareCrashBacktrace() {
  void* frame[1];
  backtrace(frame, 1);
}

}  // namespace kvt::platform
