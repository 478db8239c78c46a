#include "foundation/latency_tracker.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/log.h"

namespace kvt {

void LatencyTracker::initTracker(std::string name, int32_t rows, int32_t columns) {
  initTracker(std::move(name), rows, columns, rows, rows, true);
}

void LatencyTracker::initTracker(std::string name, int32_t rows, int32_t columns,
                                 int32_t printInterval, int32_t printRows, bool enabled) {
  name_ = std::move(name);
  if (rows < 1 || columns < 1) return;
  const int64_t cells = static_cast<int64_t>(rows) * columns;
  if (cells > kMaxCells) {
    KVT_LOG_ERROR("parameter invalid, row * column = %lld which is too large.",
                  static_cast<long long>(cells));
    return;
  }
  const auto count = static_cast<size_t>(cells);
  std::unique_ptr<uint64_t[], FreeDeleter> stamps(
      static_cast<uint64_t*>(std::calloc(count, sizeof(uint64_t))));
  std::unique_ptr<const char*[], FreeDeleter> labels(
      static_cast<const char**>(std::calloc(count, sizeof(const char*))));
  if (!stamps || !labels) return;  // no memory for the table: stay as before
  stamps_ = std::move(stamps);
  labels_ = std::move(labels);
  rows_ = rows;
  columns_ = columns;
  currentRow_ = -1;
  currentColumn_ = 0;
  enabled_ = enabled;
  printInterval_ = printInterval < 1 ? rows : printInterval;
  printRows_ = printRows;
}

void LatencyTracker::setPrintInterval(int32_t interval) {
  printInterval_ = interval > 0 ? interval : rows_;
}

void LatencyTracker::setPrintRows(int32_t printRows) {
  printRows_ = printRows > 0 && printRows < rows_ ? printRows : rows_;
}

void LatencyTracker::setPrintOptions(int32_t interval, int32_t printRows, bool enabled) {
  setPrintInterval(interval);
  setPrintRows(printRows);
  setEnabled(enabled);
}

bool LatencyTracker::isCell(int32_t row, int32_t column) const {
  return row >= 0 && row < rows_ && column >= 0 && column < columns_;
}

uint64_t LatencyTracker::stamp(int32_t row, int32_t column) const {
  return isCell(row, column) ? stamps_[cellIndex(row, column)] : 0;
}

const char* LatencyTracker::label(int32_t row, int32_t column) const {
  return isCell(row, column) ? labels_[cellIndex(row, column)] : nullptr;
}

void LatencyTracker::stampCell(const char* label) {
  const size_t at = cellIndex(currentRow_, currentColumn_);
  stamps_[at] = clock_.monotonicNs();
  labels_[at] = label;
}

void LatencyTracker::startRow(const char* label) {
  if (rows_ < 1) return;  // not set up: there is no table to stamp
  currentRow_ = currentRow_ < 0 ? 0 : (currentRow_ + 1) % rows_;
  currentColumn_ = 0;
  stampCell(label);
}

void LatencyTracker::addCheckpoint(const char* label) {
  if (currentRow_ < 0 || currentRow_ >= rows_) return;
  // The column rests one past the last, so that further checkpoints stamp nothing.
  currentColumn_ = std::min(currentColumn_ + 1, columns_);
  if (currentColumn_ < columns_) stampCell(label);
}

void LatencyTracker::finishRow(const char* label) {
  addCheckpoint(label);
  // A print walks a row until its first empty cell; an older pass of the ring may have
  // stamped further.
  if (isCell(currentRow_, currentColumn_ + 1)) {
    stamps_[cellIndex(currentRow_, currentColumn_ + 1)] = 0;
  }
  tryPrint();
}

void LatencyTracker::tryPrint() {
  if (!enabled_ || currentRow_ < 0 || printRows_ < 1 || printInterval_ < 1) return;
  if (currentRow_ % printInterval_ != 0) return;
  for (int32_t row = currentRow_, shown = 0; row >= 0 && shown < printRows_; --row, ++shown) {
    KVT_LOG_INFO("name=%s, seq=%d\n", name_.c_str(), row);
    const uint64_t* cells = &stamps_[cellIndex(row, 0)];
    uint64_t last = 0;
    for (int32_t column = 0; column < columns_ && cells[column] != 0; ++column) {
      const uint64_t elapsed = column == 0 ? 0 : cells[column] - cells[column - 1];
      const char* text = labels_[cellIndex(row, column)];
      KVT_LOG_INFO("%8d: %32s, %16llu, time elapsed=%8llu ns\n", column,
                   text != nullptr ? text : "", static_cast<unsigned long long>(cells[column]),
                   static_cast<unsigned long long>(elapsed));
      last = cells[column];
    }
    const uint64_t total = last == 0 ? 0 : last - cells[0];
    KVT_LOG_INFO("name=%s, total=%llu ns\n\n", name_.c_str(),
                 static_cast<unsigned long long>(total));
  }
}

void LatencyTracker::resetTracker() {
  if (stamps_) {
    std::memset(stamps_.get(), 0, static_cast<size_t>(rows_) * columns_ * sizeof(uint64_t));
  }
  currentRow_ = -1;
  currentColumn_ = 0;
}

}  // namespace kvt
