#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/clock.h"

namespace kvt {

/// A measuring aid: a ring of rows, each a path through the code stamped at its checkpoints
/// with the monotonic time, printed to the log with the time between checkpoints. Nothing is
/// stamped before `initTracker` has set it up, and a row never grows past its last column.
/// Not thread-safe: one tracker belongs to one path on one thread.
class LatencyTracker {
 public:
  /// More cells than this are refused: the table would not fit in memory.
  static constexpr int64_t kMaxCells = 100'000'000;

  explicit LatencyTracker(const Clock& clock = Clock::system()) : clock_(clock) {}
  LatencyTracker(const LatencyTracker&) = delete;
  LatencyTracker& operator=(const LatencyTracker&) = delete;

  /// Sets up `rows` by `columns` empty cells; prints every `rows` rows, all of them.
  void initTracker(std::string name, int32_t rows, int32_t columns);
  /// Sets up `rows` by `columns` empty cells with the given print options; a print interval
  /// below 1 counts as `rows`. Rows or columns below 1 set up nothing; more than kMaxCells
  /// cells are refused with an error line.
  void initTracker(std::string name, int32_t rows, int32_t columns, int32_t printInterval,
                   int32_t printRows, bool enabled);

  void setEnabled(bool enabled) { enabled_ = enabled; }
  /// Prints when a finished row's number is a multiple of `interval`; below 1 means rows.
  void setPrintInterval(int32_t interval);
  /// How many rows back from the finished one a print shows; out of 1 to rows - 1 means rows.
  void setPrintRows(int32_t printRows);
  void setPrintOptions(int32_t interval, int32_t printRows, bool enabled);

  /// Begins the next row of the ring at column 0. Labels are the call sites' literals: the
  /// tracker keeps the pointer, so that a stamp copies nothing.
  void startRow(const char* label);
  /// Stamps the next column of the current row; past the last column it stamps nothing.
  void addCheckpoint(const char* label);
  /// Stamps the next column, ends the row there and prints when the row's number is due.
  void finishRow(const char* label);
  /// Logs the recent rows back from the current one, with each checkpoint's elapsed time.
  void tryPrint();
  /// Forgets every stamp; the next row is row 0.
  void resetTracker();

  int32_t rows() const { return rows_; }
  int32_t columns() const { return columns_; }
  int32_t currentRow() const { return currentRow_; }
  /// 0 when the cell is not stamped (or outside the table).
  uint64_t stamp(int32_t row, int32_t column) const;
  /// Null when the cell has no label (or is outside the table).
  const char* label(int32_t row, int32_t column) const;

 private:
  struct FreeDeleter {
    void operator()(void* cells) const { std::free(cells); }
  };
  bool isCell(int32_t row, int32_t column) const;
  size_t cellIndex(int32_t row, int32_t column) const {
    return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
  }
  void stampCell(const char* label);

  const Clock& clock_;
  std::string name_;
  // Zeroed by calloc, so that a large table costs memory only where it is stamped.
  std::unique_ptr<uint64_t[], FreeDeleter> stamps_;
  std::unique_ptr<const char*[], FreeDeleter> labels_;
  int32_t rows_ = 0;
  int32_t columns_ = 0;
  int32_t currentRow_ = -1;
  int32_t currentColumn_ = 0;
  bool enabled_ = true;
  int32_t printInterval_ = 0;
  int32_t printRows_ = 0;
};

}  // namespace kvt
