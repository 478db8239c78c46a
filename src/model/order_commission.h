// The declaration fee of one instrument: counts the messages sent for it during the day
// (inserts, cancels and quote demands) and the orders that traded, and charges the account the
// fee its published rates give for them.
#pragma once

#include <atomic>
#include <cstdint>

#include "model/accumulator.h"
#include "model/declaration_counter.h"
#include "model/declaration_rate_table.h"
#include "model/order_calc_flags.h"
#include "wire/ftd_fields.h"

namespace kvt {

struct KVTInstrumentInternal;

/// One per instrument, made with it and deleted with it. Counts and refreshes run on the
/// storage thread; user threads read the counts and the fee without a lock.
class KvtOrderCommission final : public KvtDeclarationCounter {
 public:
  explicit KvtOrderCommission(KVTInstrumentInternal* instrument = nullptr)
      : instrument_(instrument) {}

  // Each count takes an order once: it tests and sets its own bit of the order's calculation
  // flags, and refreshes the fee when it counted. The order counts its insert before its
  // cancel.
  void countInsert(uint16_t& calculationFlags) override;
  void countCancel(uint16_t& calculationFlags) override;
  /// An order counts once however many trades it has.
  void countTrade(uint16_t& calculationFlags) override;
  /// Every quote demand counts.
  void countQuoteDemand();

  /// Loads the published rates; the table's result.
  int32_t addDeclarationRate(const FtdInstrumentDeclarationRate& field);
  /// Recomputes the fee from the counts and books its change on the account. Nothing when the
  /// instrument is not charged the fee or no rates are published.
  void refreshDeclaration();

  /// Inserts, cancels and quote demands counted.
  uint32_t messageAmount() const;
  /// Orders that traded.
  uint32_t tradeAmount() const { return tradeCount_.load(std::memory_order_relaxed); }
  double fee() const { return fee_.load(std::memory_order_relaxed); }
  /// The change of the fee at the last refresh, and the ratio it was priced at.
  double lastDelta() const { return lastDelta_; }
  double orderToTradeRatio() const { return orderToTradeRatio_; }
  /// Recomputes only the order-to-trade ratio; the trade count taken, at least 1.
  uint32_t updateOrderToTradeRatio();
  /// The rate one more message would be charged at; the largest finite double without one.
  double nextRate() const;

  const KvtDeclarationRateTable& rateTable() const { return rateTable_; }

 private:
  /// Counts one under `bit` unless the order has it already.
  bool countOnce(uint16_t& calculationFlags, OrderCalcFlag bit, std::atomic<uint32_t>& counter);

  KVTInstrumentInternal* instrument_;
  std::atomic<uint32_t> insertCount_{0};
  std::atomic<uint32_t> cancelCount_{0};
  std::atomic<uint32_t> tradeCount_{0};
  std::atomic<uint32_t> quoteDemandCount_{0};
  std::atomic<double> fee_{0};
  double lastDelta_ = 0;
  double orderToTradeRatio_ = 0;
  KvtDeclarationRateTable rateTable_;
};

/// The instrument's declaration fee; null only for a record made without one.
KvtOrderCommission* orderCommissionOf(KVTInstrumentInternal* instrument);
const KvtOrderCommission* orderCommissionOf(const KVTInstrumentInternal* instrument);

}  // namespace kvt
