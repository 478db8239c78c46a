/*
 * Keeps instrument volumes, position details and the family's counts of short options in step with
 * orders, trades and yesterday's holdings. Order events move frozen volume through bookOrder;
 * trades move position volume in openPosition and closePosition, and closePositionDetail
 * separately matches a close against the details. Each path that changes a short side also adjusts
 * the family counter, so the counts follow the same lots as the instrument.
 */
#include "calc/cffex/cffex_position_calculator.h"

#include "calc/common/closing_walk.h"
#include "calc/common/event_side.h"
#include "calc/common/volume_booking.h"
#include "calc/common/yesterday_holding.h"
#include "foundation/log.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "model/product.h"
#include "model/product_family.h"
#include "model/trade.h"

namespace kvt {
namespace {

/// The family's counters of short options of the instrument's kind. None for futures, for an
/// option that is neither call nor put, and for a product without a family.
struct ShortOptionsCounters {
  int32_t* position = nullptr;
  int32_t* frozenOpen = nullptr;
};

// Both pointers are set or both are null, so callers need only test the one they use. The counters
// belong to the family and are shared by all instruments whose products point to it.
ShortOptionsCounters shortOptionsCountersOf(const KVTInstrumentInternal& instrument) {
  if (classOf(instrument) != InstrumentClass::kOptions || instrument.product == nullptr ||
      instrument.product->family == nullptr) {
    return {};
  }
  KvtProductFamily& family = *instrument.product->family;
  switch (instrument.optionsType) {
    case KVT_OPTIONS_TYPE_PUT:
      return {&family.shortPutPosition, &family.shortPutFrozenOpen};
    case KVT_OPTIONS_TYPE_CALL:
      return {&family.shortCallPosition, &family.shortCallFrozenOpen};
    default:
      return {};
  }
}

// Signed lots: positive when shorts are opened, negative when they are closed. Without a counter
// nothing is booked.
void countShortOptions(KVTInstrumentInternal& instrument, int64_t lots) {
  if (int32_t* counter = shortOptionsCountersOf(instrument).position) {
    addWrapping(*counter, lots);
  }
}

/// Frozen volume of an order or trade by its own direction and offset; exercise orders freeze
/// like any other close. A sell-open of options also moves the family's open-frozen count.
void bookFrozen(KVTInstrumentInternal& instrument, uint8_t direction, uint8_t offset,
                int64_t lots) {
  bookFrozenVolume(instrument, direction, offset, false, ExerciseFreeze::kAsClose, lots);
  // Only a sell-open can become a new short option, so closes and buys leave the open-frozen count
  // alone.
  if (!isSell(direction) || !isOpen(offset)) return;
  if (int32_t* counter = shortOptionsCountersOf(instrument).frozenOpen) {
    addWrapping(*counter, lots);
  }
}

}  // namespace

// Books frozen volume only; the position itself moves in openPosition or closePosition. For a
// sell-open of 5 puts the freeze adds 5 to shortPutFrozenOpen, and a trade of 2 takes 2 off again
// if the order's position bits allow it.
int32_t KvtCffexPositionCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                              KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  if (order == nullptr) return kModelOk;
  const std::optional<int64_t> lots =
      lotsToBook(*order, kPositionBits, event, trade != nullptr ? trade->volume : 0);
  if (!lots.has_value() || order->instrumentRecord == nullptr) return kModelOk;
  // With a trade at hand its own direction and offset choose the frozen counter, otherwise the
  // order's do.
  bookFrozen(*order->instrumentRecord, trade != nullptr ? trade->direction : order->direction,
             trade != nullptr ? trade->offsetFlag : order->offsetFlag, *lots);
  return kModelOk;
}

// Unlike an order event without a record, a trade without an instrument or with an unknown
// direction is reported as a failure, before any volume has changed.
int32_t KvtCffexPositionCalculator::openPosition(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return kModelFailed;
  const Side side = openedSide(trade->direction);
  if (side == Side::kNone) return kModelFailed;
  openVolume(*instrument, side, trade->volume);
  if (side == Side::kShort) countShortOptions(*instrument, trade->volume);
  return kModelOk;
}

// The side is that of the position being closed, not of the trade: a buy closes shorts, and so
// lowers the short options count.
int32_t KvtCffexPositionCalculator::closePosition(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return kModelFailed;
  const Side side = closedSide(trade->direction);
  if (side == Side::kNone) return kModelFailed;
  closeVolume(*instrument, side, trade->volume);
  // Widened before the minus sign: an unsigned 32-bit volume of 3 negated first would become
  // 4294967293 instead of -3.
  if (side == Side::kShort) countShortOptions(*instrument, -int64_t{trade->volume});
  return kModelOk;
}

int32_t KvtCffexPositionCalculator::closePositionDetail(KVTTradeInternal* trade) {
  // Every close offset takes from all details, oldest first.
  return closeOnEveryDetail(trade, DetailVolume::kUncombined, "");
}

// One record carries both sides, so it can open up to two holdings, both at the pre-settlement
// price and under the shared kYesterdayTradeID. A side with zero volume opens nothing.
int32_t KvtCffexPositionCalculator::openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) {
  const auto [record, instrument] = yesterdayHoldingOf(group, hedgeFlag);
  if (record == nullptr) return kModelOk;
  const double price = record->preSettlementPrice;
  if (const uint32_t longs = record->longYdPosition; longs > 0) {
    openYesterdayHolding(*instrument, Side::kLong, longs, price, kYesterdayTradeID);
  }
  if (const uint32_t shorts = record->shortYdPosition; shorts > 0) {
    openYesterdayHolding(*instrument, Side::kShort, shorts, price, kYesterdayTradeID);
    countShortOptions(*instrument, shorts);
  }
  return kModelOk;
}

// Here a record is a single holding with one side, and it keeps its own trade ID and last
// settlement price.
int32_t KvtCffexPositionCalculator::openPreSinglePosition(uint8_t hedgeFlag,
                                                          KvtPreSinglePositionGroup* group) {
  const auto [record, instrument] = yesterdayHoldingOf(group, hedgeFlag);
  if (record == nullptr) return kModelOk;
  Side side = Side::kNone;
  if (record->direction == kPreSingleLong) side = Side::kLong;
  if (record->direction == kPreSingleShort) side = Side::kShort;
  // An unknown direction is logged and skipped with kModelOk, so one bad record is not reported as
  // a failure.
  if (side == Side::kNone) {
    KVT_LOG_WARN("pre-single-position direction invalid: %u",
                 static_cast<unsigned>(record->direction));
    return kModelOk;
  }
  openYesterdayHolding(*instrument, side, record->volume, record->lastSettlementPrice,
                       record->tradeID);
  if (side == Side::kShort) countShortOptions(*instrument, record->volume);
  return kModelOk;
}

}  // namespace kvt
