// The declaration-fee rates an exchange publishes for one instrument: a table of message-amount
// bands by order-to-trade-ratio bands, each cell a rate per message and the fee already due when
// the amount enters its band.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <kvt/kvt_records.h>

#include "foundation/result_codes.h"
#include "foundation/spin_lock.h"
#include "wire/ftd_fields.h"

namespace kvt {

/// One band of amounts or of ratio keys. A value lies in it when lower < v <= upper; the first
/// band of its list also holds its lower bound.
struct DeclarationLevel {
  uint32_t index;
  uint64_t upper;
  uint64_t lower;
};

/// Ratios are banded as integer keys of 10^-8: ratio x 100000000 truncated, the largest key
/// above what a u64 holds, and 0 for a ratio of 0 or below (a ratio under 0, more trades than
/// messages, lies in the lowest band). Never casts what does not fit.
uint64_t ratioKey(double ratio);

/// Written on the storage thread. User threads read the level counts and cells; every step on
/// the levels and the cell array is taken under the table's lock. A cell handed out keeps its
/// address until the table is destroyed with its instrument, however often it is resized.
class KvtDeclarationRateTable {
 public:
  static constexpr int32_t kMaxLevels = 100;

  KvtDeclarationRateTable() = default;
  KvtDeclarationRateTable(const KvtDeclarationRateTable&) = delete;
  KvtDeclarationRateTable& operator=(const KvtDeclarationRateTable&) = delete;

  /// Sizes the table for amountLevels x otrLevels cells, dropping the rows loaded before unless
  /// the size is unchanged. 0; -10001 for a count below 1; -23031 for one above 100.
  int32_t setCapacity(int32_t amountLevels, int32_t otrLevels);

  /// Loads the rows of a published field, first sizing the table to the field's level capacity
  /// when that is larger (a capacity setCapacity refuses leaves the table as it is). A field
  /// with more rows than it can hold is refused whole (-10001); a row whose new band finds no
  /// free level, as in a table never sized, is skipped with a warning. Rows are loaded as
  /// published, bands upside down or NaN included. 0 otherwise.
  int32_t addRates(const FtdInstrumentDeclarationRate& field);

  /// The cell whose bands hold `amount` and `ratio`; null without one.
  const KVTOrderCommissionRatio* getDeclarationRate(uint32_t amount, double ratio) const;
  /// The cell at a position of the table (may be null); null outside the table.
  const KVTOrderCommissionRatio* getDeclarationRateByPos(int32_t amountLevel,
                                                         int32_t otrLevel) const;

  int amountLevelCount() const;
  int otrLevelCount() const;
  bool isEmpty() const;
  void clear();

 private:
  using Levels = std::vector<DeclarationLevel>;

  static int32_t levelOf(const Levels& levels, uint64_t value);
  static int32_t levelWithBounds(const Levels& levels, uint64_t lower, uint64_t upper);
  static uint32_t addLevel(Levels& levels, uint64_t lower, uint64_t upper);
  void addRow(const FtdDeclarationRateRow& row);
  /// Stores the row's cell under the lock; false when a new band would not fit.
  bool placeRow(const FtdDeclarationRateRow& row, uint64_t otrLower, uint64_t otrUpper);
  void dropCells();
  KVTOrderCommissionRatio*& cellAt(uint32_t amountLevel, uint32_t otrLevel) const {
    return cells_[static_cast<size_t>(amountLevel) * static_cast<size_t>(otrCapacity_) + otrLevel];
  }

  mutable SpinLock lock_;
  Levels amountLevels_;
  Levels otrLevels_;
  std::unique_ptr<KVTOrderCommissionRatio*[]> cells_;
  int32_t amountCapacity_ = 0;
  int32_t otrCapacity_ = 0;
  /// Every cell made, kept past a resize so that pointers handed out stay valid.
  std::vector<std::unique_ptr<KVTOrderCommissionRatio>> madeCells_;
};

}  // namespace kvt
