/*
 * Loads published fee rows into a grid of amount bands by ratio bands and looks cells up by value
 * or by position. addRates sizes the grid and hands each row to placeRow, which finds or adds the
 * row's two bands and fills their cell. Levels, capacities and the cell array change under one
 * lock, while the cells themselves live in madeCells_ and outlast a resize. Bands are numbered in
 * order of arrival, and that number is their place in the grid.
 */
#include "model/declaration_rate_table.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/log.h"
#include "model/model_results.h"

namespace kvt {
namespace {

constexpr double kRatioKeyScale = 100000000.0;
// The largest ratio whose key a u64 still holds.
constexpr double kLargestKeyedRatio = 184467440737.09552;

/// Refuses a table size the exchange cannot mean; logs the reason.
int32_t checkCapacity(int64_t amountLevels, int64_t otrLevels) {
  if (amountLevels < 1 || otrLevels < 1) {
    KVT_LOG_ERROR("amount or otr level invalid: amoutLevel=%lld, otrLevel=%lld",
                  static_cast<long long>(amountLevels), static_cast<long long>(otrLevels));
    return kErrInvalidArgument;
  }
  if (amountLevels > KvtDeclarationRateTable::kMaxLevels ||
      otrLevels > KvtDeclarationRateTable::kMaxLevels) {
    KVT_LOG_ERROR("amount or otr level too many: amoutLevel=%lld, otrLevel=%lld",
                  static_cast<long long>(amountLevels), static_cast<long long>(otrLevels));
    return kErrDeclarationLevelsTooMany;
  }
  return kModelOk;
}

}  // namespace

// A ratio of 0.5 becomes key 50000000, and ratios closer than one key step can share a key. Both
// upper checks return before the cast, because converting a double beyond the u64 range is
// undefined behaviour.
uint64_t ratioKey(double ratio) {
  if (!(ratio > 0)) return 0;  // also a NaN
  if (ratio > kLargestKeyedRatio) return std::numeric_limits<uint64_t>::max();
  const double scaled = ratio * kRatioKeyScale;
  // The last keyed ratio may round up to 2^64 once scaled.
  if (scaled >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(scaled);
}

int32_t KvtDeclarationRateTable::setCapacity(int32_t amountLevels, int32_t otrLevels) {
  if (const int32_t refused = checkCapacity(amountLevels, otrLevels); refused != kModelOk) {
    return refused;
  }
  SpinGuard guard(lock_);
  if (amountLevels == amountCapacity_ && otrLevels == otrCapacity_) return kModelOk;
  dropCells();
  // The capacities are set only after the new array exists, so a failed allocation leaves an empty
  // table of size 0 by 0. make_unique starts each cell pointer as null, which is how placeRow
  // tells a cell not yet made.
  cells_ = std::make_unique<KVTOrderCommissionRatio*[]>(static_cast<size_t>(amountLevels) *
                                                        static_cast<size_t>(otrLevels));
  amountCapacity_ = amountLevels;
  otrCapacity_ = otrLevels;
  return kModelOk;
}

int32_t KvtDeclarationRateTable::addRates(const FtdInstrumentDeclarationRate& field) {
  const uint32_t rowCount = field.rowCount;
  if (rowCount > FtdInstrumentDeclarationRate::kMaxRows) {
    KVT_LOG_ERROR("declaration rate rows too many: rows=%u", rowCount);
    return kErrInvalidArgument;
  }
  // The table grows to the field's capacity, never shrinks; a capacity it cannot take is
  // refused by setCapacity and the rows go into the table as it stands.
  const auto capacity = static_cast<int32_t>(field.levelCapacity);
  int32_t amountCapacity, otrCapacity;
  {
    // Read in a scope of its own, since setCapacity takes the same lock.
    SpinGuard guard(lock_);
    amountCapacity = amountCapacity_;
    otrCapacity = otrCapacity_;
  }
  // Growing drops the rows loaded before: a 5 by 5 table given a field of capacity 8 becomes 8 by
  // 8 and then holds only this field's rows.
  if (amountCapacity < capacity || otrCapacity < capacity) setCapacity(capacity, capacity);
  for (uint32_t i = 0; i < rowCount; ++i) {
    FtdDeclarationRateRow row;
    std::memcpy(&row, &field.rows[i], sizeof row);
    if (row.skip != 0) continue;
    addRow(row);
  }
  return kModelOk;
}

void KvtDeclarationRateTable::addRow(const FtdDeclarationRateRow& row) {
  // A NaN bound becomes key 0, so it still matches its band on the next load, while the cell keeps
  // the bound as published.
  const uint64_t otrLower = ratioKey(row.ratioLowerBound);
  const uint64_t otrUpper = ratioKey(row.ratioUpperBound);
  // A table never sized has no cell to write to.
  if (!placeRow(row, otrLower, otrUpper)) {
    KVT_LOG_WARN(
        "declaration rate row skipped, more bands than levels: amount=%u-%u, otr=%.2f-%.2f",
        row.amountLowerBound, row.amountUpperBound, row.ratioLowerBound, row.ratioUpperBound);
  }
}

bool KvtDeclarationRateTable::placeRow(const FtdDeclarationRateRow& row, uint64_t otrLower,
                                       uint64_t otrUpper) {
  SpinGuard guard(lock_);
  int32_t amountLevel = levelWithBounds(amountLevels_, row.amountLowerBound, row.amountUpperBound);
  int32_t otrLevel = levelWithBounds(otrLevels_, otrLower, otrUpper);
  // A known band needs no free level. Both tests come before either addLevel, so a refused row
  // leaves no band behind.
  const bool amountFits =
      amountLevel >= 0 || static_cast<int32_t>(amountLevels_.size()) < amountCapacity_;
  const bool otrFits = otrLevel >= 0 || static_cast<int32_t>(otrLevels_.size()) < otrCapacity_;
  if (!amountFits || !otrFits) return false;
  if (amountLevel < 0)
    amountLevel =
        static_cast<int32_t>(addLevel(amountLevels_, row.amountLowerBound, row.amountUpperBound));
  if (otrLevel < 0) otrLevel = static_cast<int32_t>(addLevel(otrLevels_, otrLower, otrUpper));

  KVTOrderCommissionRatio*& cell = cellAt(amountLevel, otrLevel);
  if (cell == nullptr) {
    madeCells_.push_back(std::make_unique<KVTOrderCommissionRatio>());
    cell = madeCells_.back().get();
    // The fee runs on from the band below; without one it starts from nothing.
    const KVTOrderCommissionRatio* below =
        amountLevel > 0 ? cellAt(amountLevel - 1, otrLevel) : nullptr;
    if (below != nullptr) {
      // Signed: a band published upside down carries a negative width, not a wrapped one.
      const double belowWidth = double(below->amountUpper) - double(below->amountLower);
      // The full cost of the band below plus what was due at its start. With 0-100 at rate 1 and
      // 100-200 at rate 2, the second band starts at 100 and a third at 100 * 2 + 100 = 300. This
      // is computed only when the cell is made, so rows of lower bands must come first.
      cell->baseFee = belowWidth * below->rate + below->baseFee;
    }
  }
  cell->amountLower = row.amountLowerBound;
  cell->amountUpper = row.amountUpperBound;
  cell->otrLower = row.ratioLowerBound;
  cell->otrUpper = row.ratioUpperBound;
  // Digits 25 with 2 decimals give a rate of 0.25.
  cell->rate = row.rateDigits / std::pow(10.0, row.rateDecimals);
  return true;
}

const KVTOrderCommissionRatio* KvtDeclarationRateTable::getDeclarationRate(uint32_t amount,
                                                                           double ratio) const {
  const uint64_t key = ratioKey(ratio);
  {
    SpinGuard guard(lock_);
    if (cells_ == nullptr || amountLevels_.empty() || otrLevels_.empty()) return nullptr;
    const int32_t amountLevel = levelOf(amountLevels_, amount);
    const int32_t otrLevel = levelOf(otrLevels_, key);
    if (amountLevel >= 0 && otrLevel >= 0) return cellAt(amountLevel, otrLevel);
  }
  KVT_LOG_ERROR("amount or otr invalid: %u, %.2f", amount, ratio);
  return nullptr;
}

const KVTOrderCommissionRatio* KvtDeclarationRateTable::getDeclarationRateByPos(
    int32_t amountLevel, int32_t otrLevel) const {
  {
    SpinGuard guard(lock_);
    // Checked against the capacity, not the levels in use, so a position inside the grid with no
    // row yet gives null without a log entry.
    if (cells_ != nullptr && amountLevel >= 0 && amountLevel < amountCapacity_ && otrLevel >= 0 &&
        otrLevel < otrCapacity_) {
      return cellAt(amountLevel, otrLevel);
    }
  }
  KVT_LOG_ERROR("parameter amount or otr invalid: %u, %u", static_cast<unsigned>(amountLevel),
                static_cast<unsigned>(otrLevel));
  return nullptr;
}

int KvtDeclarationRateTable::amountLevelCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(amountLevels_.size());
}

int KvtDeclarationRateTable::otrLevelCount() const {
  SpinGuard guard(lock_);
  return static_cast<int>(otrLevels_.size());
}

bool KvtDeclarationRateTable::isEmpty() const {
  SpinGuard guard(lock_);
  return amountLevels_.empty() || otrLevels_.empty();
}

void KvtDeclarationRateTable::clear() {
  SpinGuard guard(lock_);
  dropCells();
}

// The caller holds the lock. Only the pointer array is freed; the cells stay in madeCells_ for
// readers that still hold them.
void KvtDeclarationRateTable::dropCells() {
  cells_.reset();
  amountLevels_.clear();
  otrLevels_.clear();
  amountCapacity_ = 0;
  otrCapacity_ = 0;
}

// The first match in order of arrival wins. With bands 0-100 and 100-200, the values 0 and 100
// fall in the first, 101 and 200 in the second, and 201 gives -1. An upside-down band holds
// nothing, apart from the lower bound of the first band.
int32_t KvtDeclarationRateTable::levelOf(const Levels& levels, uint64_t value) {
  for (const DeclarationLevel& level : levels) {
    const bool closedBelow = level.index == 0 && value == level.lower;
    if (closedBelow || (level.lower < value && value <= level.upper)) {
      return static_cast<int32_t>(level.index);
    }
  }
  return -1;
}

int32_t KvtDeclarationRateTable::levelWithBounds(const Levels& levels, uint64_t lower,
                                                 uint64_t upper) {
  for (const DeclarationLevel& level : levels) {
    if (level.lower == lower && level.upper == upper) return static_cast<int32_t>(level.index);
  }
  return -1;
}

// The index is also the band's row or column in the grid, so placeRow checks the capacity before
// calling. The initialiser follows the struct's field order, upper before lower.
uint32_t KvtDeclarationRateTable::addLevel(Levels& levels, uint64_t lower, uint64_t upper) {
  const auto index = static_cast<uint32_t>(levels.size());
  levels.push_back({index, upper, lower});
  return index;
}

}  // namespace kvt
