// Positions of GFEX: frozen volumes of orders, position volumes of trades, one detail per
// opening trade or single yesterday position, and closes matched by one walk over all details,
// oldest first, whatever the offset. Yesterday's volumes arrive only as single positions.
//
// Every change of a volume goes through one of the volume steps below, which are virtual so
// that a calculator built on this one (DCE's single-side and rule models) extends them; each
// release is its freeze with the volume negated, reached through the freeze step.
#pragma once

#include <cstdint>

#include "calc/common/closing_walk.h"
#include "calc/common/order_event_position_calculator.h"

namespace kvt {

class KvtGfexPositionCalculator : public KvtOrderEventPositionCalculator {
 public:
  explicit KvtGfexPositionCalculator(KvtModelContext* context = nullptr)
      : KvtGfexPositionCalculator(context, "") {}

  /// GFEX positions never start from yesterday's pre-positions: 0, nothing booked.
  int32_t openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override;
  /// The record of the hedge flag opens one yesterday detail on its side.
  int32_t openPreSinglePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) override;
  /// 0, or -1 without instrument, side or position, or for an offset other than open.
  /// 0, or -1 for a bad trade or when the details run out (what was closed stays closed).
  int32_t closePositionDetail(KVTTradeInternal* trade) override;
  /// 0, -1 without instrument (logged), -2 for a direction neither buy nor sell.
  int32_t openPosition(KVTTradeInternal* trade) override;
  int32_t closePosition(KVTTradeInternal* trade) override;

  // The volume steps. Each books the position and the totals of instrument, product, product
  // group and exchange in one step; all answer 0.

  /// A single yesterday position: the side's volume and totals, and one detail without an
  /// opening trade, priced at `price`.
  virtual int32_t addLongPreSinglePosition(KVTPositionInternal* longPosition, double price,
                                           uint32_t volume, int64_t tradeID);
  virtual int32_t addShortPreSinglePosition(KVTPositionInternal* shortPosition, double price,
                                            uint32_t volume, int64_t tradeID);
  /// On the open-frozen volume of the side the direction opens; a direction neither buy nor
  /// sell still moves the both-sides totals.
  virtual int32_t freezeOpenVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag,
                                   uint8_t direction, uint32_t volume);
  virtual int32_t unfreezeOpenVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag,
                                     uint8_t direction, uint32_t volume);
  /// On the close-frozen volume of the side the direction closes (buy: short, sell: long).
  virtual int32_t freezeCloseVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag,
                                    uint8_t direction, uint32_t volume);
  virtual int32_t unfreezeCloseVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag,
                                      uint8_t direction, uint32_t volume);
  /// An exercise: the long position's close-frozen volume and the exercise totals, counted
  /// also by call or put.
  virtual int32_t freezeExecVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag,
                                   uint32_t volume);
  virtual int32_t unfreezeExecVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag,
                                     uint32_t volume);
  /// An opening trade also raises the position's today volume, which the commission
  /// calculators consume.
  virtual int32_t openLongVolume(KVTPositionInternal* longPosition, uint32_t volume);
  virtual int32_t closeLongVolume(KVTPositionInternal* longPosition, uint32_t volume);
  virtual int32_t openShortVolume(KVTPositionInternal* shortPosition, uint32_t volume);
  virtual int32_t closeShortVolume(KVTPositionInternal* shortPosition, uint32_t volume);

 protected:
  /// `logTag` opens every log line of the calculator ("" for GFEX itself); `closingTakes`
  /// is the volume of a detail a close may take.
  KvtGfexPositionCalculator(KvtModelContext* context, const char* logTag,
                            DetailVolume closingTakes = DetailVolume::kUncombined)
      : KvtOrderEventPositionCalculator(context), logTag_(logTag), closingTakes_(closingTakes) {}

  const char* logTag() const { return logTag_; }

 private:
  /// One booking of an order event: the freeze steps for a freeze, the release steps for a
  /// release, chosen by offset; an exercise buy books on the exercise steps.
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, KVTTradeInternal* trade) override;
  void bookVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag, uint8_t direction,
                  uint8_t offset, bool exerciseBuy, bool freeze, uint32_t volume);

  const char* logTag_;
  DetailVolume closingTakes_;
};

}  // namespace kvt
