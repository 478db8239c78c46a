// What the records and containers of the trading day need of the storage that owns them: the
// calculation switches, the system information, a way to replay parked data, and the
// factories of calculators, accumulators and comb-detail orderings.
#pragma once

#include <cstdint>
#include <memory>

#include "model/accumulator.h"
#include "model/comb_detail_queue.h"
#include "model/money_calculator.h"
#include "model/position_calculator.h"
#include "model/position_combinator.h"

namespace kvt {

class KvtAccount;
class KvtCombInstrumentContainer;
class KvtSystemInfo;
struct KvtStorageEvent;
struct UdpFrameSettings;

/// Handed to every container by the storage. Every member has a neutral default, so that a
/// test or a storage without calculators gives only what it has: the factories give null
/// until the calculators exist.
class KvtModelContext {
 public:
  virtual ~KvtModelContext() = default;

  /// POSITION_CALC_ENABLED and MONEY_CALC_ENABLED.
  virtual bool positionCalcEnabled() const { return false; }
  virtual bool moneyCalcEnabled() const { return false; }

  virtual KvtAccount* account() { return nullptr; }
  /// The session's comb instruments, which the start-of-day combination walks.
  virtual KvtCombInstrumentContainer* combInstrumentContainer() { return nullptr; }
  virtual const KvtSystemInfo* systemInfo() const { return nullptr; }
  /// The session's UDP card settings; null: the templates carry bare messages.
  virtual const UdpFrameSettings* udpFrameSettings() const { return nullptr; }

  /// Runs a parked static record again (no trade-log line).
  virtual int32_t storeSync(const KvtStorageEvent& event);
  /// Runs a parked report again, through the trade log.
  virtual int32_t storeEventSync(const KvtStorageEvent& event);

  virtual std::unique_ptr<KvtPositionCalculator> createPositionCalculator(uint8_t exchangeCode) {
    (void)exchangeCode;
    return nullptr;
  }
  virtual std::unique_ptr<KvtMoneyCalculator> createMoneyCalculator(uint8_t exchangeCode) {
    (void)exchangeCode;
    return nullptr;
  }
  /// The combinator, its initCombinator already run.
  virtual std::unique_ptr<KvtPositionCombinator> createPositionCombinator(uint8_t exchangeCode) {
    (void)exchangeCode;
    return nullptr;
  }
  /// A zeroed accumulator of the exchange `kind` for one level of the mirror.
  virtual std::unique_ptr<KvtAccumulator> createAccumulator(uint8_t kind, AccumulatorLevel level) {
    (void)kind;
    (void)level;
    return nullptr;
  }
  /// The ordering of a position's comb details: by default the uncombine priority order.
  virtual std::unique_ptr<KvtCombDetailQueue> createCombDetailQueue();
};

}  // namespace kvt
