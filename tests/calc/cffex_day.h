// A CFFEX trading day for the calculators' tests: a stock-index future and an index option in
// one product group, the calculators the exchange gets at login, and the calls the executors
// make for each order report, cancel and trade, in their order.
#pragma once

#include <cstring>
#include <set>

#include "calc/cffex/cffex_money_calculator.h"
#include "calc_fixture.h"
#include "model/exchange.h"
#include "model/product.h"
#include "model/product_family.h"

namespace kvt::calc_test {

/// IF: futures, multiple 300, single-side, margin ratios long 0.10 and short 0.12; commission
/// open (0.0001, 1), close (0.0002, 2), close today (0.0003, 3). IO: calls, multiple 100, in
/// family "IO", pre-settlement 50, last 55, seller base 5,000 per lot, exercise margin 800 per
/// lot; commission by volume: open 5, close 6, close today 7. Hedge flag 1 throughout.
struct CffexDay {
  CffexDay() : day(kExchangeCffex) {
    IF = day.instrument("IF2506", "IF", KVT_PRODUCT_CLASS_FUTURES, 300);
    IF->singleSideMargin = 1;
    KVTMarginRatioInternal& ratio = IF->marginRatios[1];
    ratio.longMarginRatioByMoney = 0.10;
    ratio.shortMarginRatioByMoney = 0.12;
    KVTCommissionRatioInternal& rates = IF->commissionRatios[1];
    rates.openRatioByMoney = 0.0001;
    rates.openRatioByVolume = 1;
    rates.closeRatioByMoney = 0.0002;
    rates.closeRatioByVolume = 2;
    rates.closeTodayRatioByMoney = 0.0003;
    rates.closeTodayRatioByVolume = 3;

    IO = day.instrument("IO2506-C-4000", "IO", KVT_PRODUCT_CLASS_OPTIONS, 100);
    IO->optionsType = KVT_OPTIONS_TYPE_CALL;
    IO->marketData.preSettlementPrice = 50;
    IO->marketData.lastPrice = 55;
    IO->optionsMargin.shortMarginFixed[1] = 5000;
    IO->optionsMargin.shortMarginPlusOtm[1] = 800;
    KVTCommissionRatioInternal& optionRates = IO->commissionRatios[1];
    optionRates.openRatioByVolume = 5;
    optionRates.closeRatioByVolume = 6;
    optionRates.closeTodayRatioByVolume = 7;
    family.setID("IO");
    IO->product->setProductFamily(&family);
  }

  /// Logs in again with the session's system information as it now stands: every exchange
  /// gets new calculators.
  void relogin() {
    FtdRspUserLogin answer{};
    std::memcpy(answer.TradingDay, "20250314", 8);
    answer.ExchangeNum = 1;
    answer.exchangeDescriptor[0] = kExchangeCffex;
    day.exchanges.initExchanges(answer);
  }

  KvtCffexMoneyCalculator* money() const {
    return dynamic_cast<KvtCffexMoneyCalculator*>(day.exchange->moneyCalculator());
  }
  KvtPositionCalculator* positions() const { return day.exchange->positionCalculator(); }

  KvtOrderHandle* order(KVTInstrumentInternal* instrument, const OrderTerms& terms) {
    return day.order(instrument, terms);
  }

  /// An order report (any status but canceled).
  void report(KvtOrderHandle* order) {
    positions()->freezePosition(order);
    money()->freezeMargin(order);
    money()->freezeCommission(order);
  }

  /// A cancel report. The executor releases an order's remainder once, whatever repeats.
  void cancel(KvtOrderHandle* order) {
    if (!canceled.insert(order).second) return;
    positions()->unfreezeRemainPosition(order);
    money()->unfreezeRemainMargin(order);
    money()->unfreezeRemainCommission(order);
  }

  /// A trade report: positions first, then money, then the position profit at its price.
  void trade(KVTTradeInternal* trade) {
    KvtPositionCalculator* calculator = positions();
    calculator->unfreezePosition(trade);
    if (trade->offsetFlag == KVT_OFFSET_FLAG_OPEN) {
      calculator->openPosition(trade);
      calculator->openPositionDetail(trade);
    } else {
      calculator->closePosition(trade);
      calculator->closePositionDetail(trade);
    }
    money()->unfreezeCommission(trade);
    money()->updateCommission(trade);
    money()->unfreezeMargin(trade);
    money()->updateMargin(trade);
    money()->updatePositionProfit(trade->getInstrument(), trade->price);
  }

  KVTTradeInternal* fill(KvtOrderHandle* order, uint32_t volume, double price) {
    KVTTradeInternal* made = day.trade(order, volume, price);
    trade(made);
    return made;
  }

  const KVTAccount& funds() const { return *day.account.publicPart(); }

  TradingDay day;
  KvtProductFamily family;
  KVTInstrumentInternal* IF = nullptr;
  KVTInstrumentInternal* IO = nullptr;
  std::set<KvtOrderHandle*> canceled;
};

}  // namespace kvt::calc_test
