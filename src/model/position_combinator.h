// Pairs leg position details into combined position details and splits them again.
#pragma once

#include <cstdint>

#include "model/calculator_records.h"

namespace kvt {

class KvtMoneyCalculator;

/// Every operation answers 0 on success or a negative code; the defaults do nothing.
/// Exchanges without local combination answer -10002 from the five combining operations.
class KvtPositionCombinator {
 public:
  explicit KvtPositionCombinator(KvtModelContext* context = nullptr) : context_(context) {}
  virtual ~KvtPositionCombinator() = default;
  KvtPositionCombinator(const KvtPositionCombinator&) = delete;
  KvtPositionCombinator& operator=(const KvtPositionCombinator&) = delete;

  /// Called once by the factory right after construction.
  virtual int32_t initCombinator();
  virtual int32_t releaseCombinator();
  /// Stores the exchange's money calculator (borrowed; may be null).
  virtual int32_t setMoneyCalculator(KvtMoneyCalculator* calculator);
  virtual KvtMoneyCalculator* getMoneyCalculator();
  /// Combines every combination instrument of the session.
  virtual int32_t combinePositions();
  /// Combines the combination instruments in which the group's instrument is a leg.
  virtual int32_t combinePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group);
  /// Pairs leg details of one combination instrument up to `volume` (below 1: all).
  virtual int32_t combinePositions(uint8_t hedgeFlag, KvtCombInstrument* combInstrument,
                                   int32_t volume);
  virtual int32_t uncombinePositions(uint8_t hedgeFlag, KvtCombInstrument* combInstrument,
                                     int32_t volume);
  /// Frees `volume` of a position from its combined details before a close trade.
  virtual int32_t uncombinePosition(KVTPositionInternal* position, int32_t volume);

  KvtModelContext* context() const { return context_; }

 protected:
  KvtModelContext* context_;
  KvtMoneyCalculator* moneyCalculator_ = nullptr;
  uint8_t flag_ = 1;
};

}  // namespace kvt
