// A trading day of positions only, on one exchange: the position calculator and combinator
// the exchange gets at login, driven with the calls the executors make for each order report,
// cancel and trade, in their order.
#pragma once

#include <set>
#include <string>

#include "calc_fixture.h"
#include "model/exchange.h"
#include "model/product.h"
#include "model/product_group.h"

namespace kvt::calc_test {

struct PositionDay {
  explicit PositionDay(uint8_t exchangeCode) : day(exchangeCode) {}

  KvtPositionCalculator* positions() const { return day.exchange->positionCalculator(); }
  KvtPositionCombinator* combinator() const { return day.exchange->positionCombinator(); }

  KvtOrderHandle* order(KVTInstrumentInternal* instrument, const OrderTerms& terms) {
    return day.order(instrument, terms);
  }

  /// An order report of a live order.
  void report(KvtOrderHandle* order) { positions()->freezePosition(order); }

  /// A cancel report. The executor releases an order's remainder once, whatever repeats.
  void cancel(KvtOrderHandle* order) {
    if (canceled.insert(order).second) positions()->unfreezeRemainPosition(order);
  }

  /// A trade report; a close first frees what combinations hold beyond the uncombined volume.
  void trade(KVTTradeInternal* trade) {
    KvtPositionCalculator* calculator = positions();
    calculator->unfreezePosition(trade);
    if (trade->offsetFlag == KVT_OFFSET_FLAG_OPEN) {
      calculator->openPosition(trade);
      calculator->openPositionDetail(trade);
      return;
    }
    KVTInstrumentInternal* instrument = trade->getInstrument();
    KVTPositionInternal* closed = trade->direction == KVT_DIRECTION_SELL
                                      ? instrument->longPosition
                                      : instrument->shortPosition;
    const int32_t volume = static_cast<int32_t>(trade->volume);
    if (closed->getUncombinedVolume() < volume) {
      combinator()->uncombinePosition(closed, volume - closed->getUncombinedVolume());
    }
    calculator->closePosition(trade);
    calculator->closePositionDetail(trade);
  }

  KVTTradeInternal* fill(KvtOrderHandle* order, uint32_t volume, double price) {
    KVTTradeInternal* made = day.trade(order, volume, price);
    trade(made);
    return made;
  }

  /// One total on the instrument and on every level above it, which must agree.
  template <class T>
  void expectEveryLevel(const KVTInstrumentInternal& instrument, T Totals::*total, T expected,
                        const std::string& what) const {
    const TotalsNode* levels[] = {&instrument, instrument.product, instrument.product->group,
                                  day.exchange};
    for (const TotalsNode* level : levels) {
      EXPECT_EQ(level->totals.*total, expected) << what;
    }
  }

  TradingDay day;
  std::set<KvtOrderHandle*> canceled;
};

}  // namespace kvt::calc_test
