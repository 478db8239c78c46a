// The search of the day's orders, trades and quotes: time bounds on the trading-day clock,
// the instrument, product and exchange, and the walk that collects the matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <kvt/kvt_records.h>

namespace kvt {

struct KVTInstrumentInternal;

/// The trading day starts at 17:00:00 of the evening before: 17:00:01 is its first second,
/// midnight second 25200, and 17:00:00 itself its last (86400).
inline constexpr int kTradingDayStart = 17 * 3600;
inline constexpr int kEveningLength = 24 * 3600 - kTradingDayStart;

/// The trading-day second of an "HH:MM:SS" text. Each digit counts as its character less
/// '0'; the separators are not read and nothing is validated.
constexpr int tradingDaySecond(const char (&time)[9]) {
  const auto digit = [&time](int i) { return time[i] - '0'; };
  const int seconds = (digit(0) * 10 + digit(1)) * 3600 + (digit(3) * 10 + digit(4)) * 60 +
                      digit(6) * 10 + digit(7);
  return seconds <= kTradingDayStart ? seconds + kEveningLength : seconds - kTradingDayStart;
}

/// "Any" in a filter's status list: all four bytes 255.
inline constexpr uint8_t kAnyStatus = 255;
/// Whether `status` is one of the four, or the four say any.
bool statusMatches(const uint8_t (&statuses)[4], uint8_t status);

/// The criteria every search shares. An empty bound (first byte 0) and a null instrument,
/// product or exchange mean any.
class RecordSearch {
 public:
  RecordSearch(const char (&timeFrom)[9], const char (&timeTo)[9], const KVTInstrument* instrument,
               const KVTProduct* product, const KVTExchange* exchange);

  /// A record without a time fails only a lower bound.
  bool timeMatches(const char (&time)[9]) const;
  /// A record without an instrument fails any of the three; a missing product or exchange
  /// link fails what needs it.
  bool placeMatches(const KVTInstrumentInternal* instrument) const;

 private:
  std::optional<int> from_;
  std::optional<int> to_;
  const KVTInstrument* instrument_;
  const KVTProduct* product_;
  const KVTExchange* exchange_;
};

/// Walks positions 0 to count - 1 in arrival order: `at(i)` gives the public part of the
/// record there when `matches` it, else null. The first `capacity` matches are written to
/// `out` (when not null); every match is counted.
template <class Public, class At>
uint32_t collectMatches(size_t count, At&& at, uint32_t capacity, const Public** out) {
  uint32_t found = 0;
  for (size_t i = 0; i < count; ++i) {
    const Public* match = at(i);
    if (match == nullptr) continue;
    if (out != nullptr && found < capacity) out[found] = match;
    ++found;
  }
  return found;
}

}  // namespace kvt
