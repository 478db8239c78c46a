// A trading day on one exchange with its own calculators, driven in the order the executors
// call them: order reports freeze, cancels release the untraded rest, trades run the positions
// first and then the money, prices revalue. Funds are checked against the account.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "calc/cffex/cffex_position_calculator.h"
#include "calc_fixture.h"
#include "model/exchange.h"
#include "model/money_calculator.h"
#include "model/position_calculator.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "model/product.h"

namespace kvt::calc_test {

inline constexpr double kCents = 1e-6;

/// The account's money after an event.
struct Funds {
  double margin;
  double frozenMargin;
  double frozenPremium;
  double frozenCommission;
  double premium;
  double commission;
  double closeProfit;
  double positionProfit;
};

/// The funds, and the funds rule of a day that started from nothing: the balance is the
/// day's money moves, the available funds what margin, freezes and floating profit leave.
inline void expectFunds(const KvtAccount& account, const Funds& want) {
  EXPECT_NEAR(account.margin, want.margin, kCents);
  EXPECT_NEAR(account.frozenMargin, want.frozenMargin, kCents);
  EXPECT_NEAR(account.frozenPremium, want.frozenPremium, kCents);
  EXPECT_NEAR(account.frozenCommission, want.frozenCommission, kCents);
  EXPECT_NEAR(account.premium, want.premium, kCents);
  EXPECT_NEAR(account.commission, want.commission, kCents);
  EXPECT_NEAR(account.closeProfit, want.closeProfit, kCents);
  EXPECT_NEAR(account.positionProfit, want.positionProfit, kCents);
  const double balance = want.premium - want.commission + want.closeProfit + want.positionProfit;
  EXPECT_NEAR(account.balance, balance, kCents);
  EXPECT_NEAR(account.available,
              balance - want.margin - want.frozenMargin - want.frozenPremium -
                  want.frozenCommission - std::max(want.positionProfit, 0.0),
              kCents);
}

struct MoneyDay {
  explicit MoneyDay(uint8_t exchangeCode = kExchangeShfe) : day(exchangeCode) {
    money = day.exchange->moneyCalculator();
    positions = day.exchange->positionCalculator();
    if (positions == nullptr) {
      // An exchange without a position calculator of its own yet: CFFEX's keeps positions by
      // the rules the single-side exchanges share (one closing walk, oldest detail first;
      // the start of day from the single positions carried over).
      standInPositions = std::make_unique<KvtCffexPositionCalculator>(&day.context);
      positions = standInPositions.get();
    }
  }

  /// A futures instrument: single-side flag, ratios by money of hedge flag 1, pre-settlement
  /// price, and commission by volume (open 2, close 3, close today 4 a lot).
  KVTInstrumentInternal* futures(const std::string& id, const std::string& product,
                                 int32_t multiple, double longRatio, double shortRatio,
                                 double preSettlement, uint8_t singleSide = 1) {
    KVTInstrumentInternal* instrument =
        day.instrument(id, product, KVT_PRODUCT_CLASS_FUTURES, multiple);
    instrument->singleSideMargin = singleSide;
    instrument->marginRatios[1].longMarginRatioByMoney = longRatio;
    instrument->marginRatios[1].shortMarginRatioByMoney = shortRatio;
    instrument->marketData.preSettlementPrice = preSettlement;
    KVTCommissionRatioInternal& rates = instrument->commissionRatios[1];
    rates.openRatioByVolume = 2;
    rates.closeRatioByVolume = 3;
    rates.closeTodayRatioByVolume = 4;
    return instrument;
  }

  /// A call of an options product: seller base and exercise amount per lot of hedge flag 1,
  /// and commission of 1 a lot for every offset.
  KVTInstrumentInternal* call(const std::string& id, const std::string& product, int32_t multiple,
                              double basePerLot, double exercisePerLot, double preSettlement) {
    KVTInstrumentInternal* instrument =
        day.instrument(id, product, KVT_PRODUCT_CLASS_OPTIONS, multiple);
    instrument->optionsType = KVT_OPTIONS_TYPE_CALL;
    instrument->optionsMargin.shortMarginFixed[1] = basePerLot;
    instrument->optionsMargin.shortMarginPlusOtm[1] = exercisePerLot;
    instrument->marketData.preSettlementPrice = preSettlement;
    KVTCommissionRatioInternal& rates = instrument->commissionRatios[1];
    rates.openRatioByVolume = 1;
    rates.closeRatioByVolume = 1;
    rates.closeTodayRatioByVolume = 1;
    rates.execRatioByVolume = 1;
    return instrument;
  }

  /// The exchange's price types as the trading system sends them.
  void priceTypes(uint8_t position, uint8_t frozen) {
    FtdExchangeFeatures features{};
    features.descriptor = day.exchange->descriptor;
    features.optionsPositionMarginPriceType = position;
    features.optionsFrozenMarginPriceType = frozen;
    day.exchange->setFeatures(features);
  }

  KvtOrderHandle* order(KVTInstrumentInternal* instrument, const OrderTerms& terms) {
    return day.order(instrument, terms);
  }

  /// An order report (any status but canceled) that says `traded` lots have traded.
  void report(KvtOrderHandle* order, int32_t traded = 0) {
    KVTOrderInternal* record = order->record();
    if (traded > record->volumeTraded) record->volumeTraded = traded;
    if ((record->calcFlags & kCalcRemainderReleased) != 0) return;
    positions->freezePosition(order);
    money->freezeMargin(order);
    money->freezeCommission(order);
  }

  /// A canceled report that says `traded` lots had traded before the cancel. The untraded rest
  /// is released once; after that nothing freezes.
  void cancel(KvtOrderHandle* order, int32_t traded = 0) {
    KVTOrderInternal* record = order->record();
    if (traded > record->volumeTraded) record->volumeTraded = traded;
    if ((record->calcFlags & kCalcRemainderReleased) != 0) return;
    record->calcFlags |= kCalcRemainderReleased;
    positions->unfreezeRemainPosition(order);
    money->unfreezeRemainMargin(order);
    money->unfreezeRemainCommission(order);
  }

  /// A trade report of `volume` lots at `price`; an order still live is frozen first.
  KVTTradeInternal* trade(KvtOrderHandle* order, uint32_t volume, double price) {
    KVTOrderInternal* of = order->record();
    auto& record = *day.trades.emplace_back(std::make_unique<KVTTradeInternal>());
    record.tradeID = static_cast<int64_t>(day.trades.size());
    record.direction = of->direction;
    record.offsetFlag = of->offsetFlag;
    record.hedgeFlag = of->hedgeFlag;
    record.volume = volume;
    record.price = price;
    record.setOrder(order);
    report(order);
    positions->unfreezePosition(&record);
    if (record.offsetFlag == KVT_OFFSET_FLAG_OPEN) {
      positions->openPosition(&record);
      positions->openPositionDetail(&record);
    } else {
      positions->closePosition(&record);
      positions->closePositionDetail(&record);
    }
    money->unfreezeCommission(&record);
    money->updateCommission(&record);
    money->unfreezeMargin(&record);
    money->updateMargin(&record);
    money->updatePositionProfit(of->instrumentRecord, price);
    return &record;
  }

  /// A single position carried over, of hedge flag 1: the position's detail first, then its
  /// margin.
  int32_t holdSingle(KvtPreSinglePositionGroup& group, KVTInstrumentInternal* instrument,
                     uint8_t direction, uint32_t volume, double settlementPrice) {
    group.setInstrument(instrument);
    KVTPreSinglePositionInternal& record = *group.getRecord(1);
    record.direction = direction;
    record.volume = volume;
    record.lastSettlementPrice = settlementPrice;
    record.tradeID = 7;
    positions->openPreSinglePosition(1, &group);
    return money->updateMarginByPreSinglePosition(1, &group);
  }

  /// A market-data price of the instrument.
  void price(KVTInstrumentInternal* instrument, double last) {
    instrument->marketData.lastPrice = last;
    money->updatePositionProfit(instrument, last);
    money->updateOptionsMargin(instrument, last);
  }

  /// Yesterday's holding of hedge flag 1 at the instrument's pre-settlement price.
  int32_t holdYesterday(KvtPrePositionGroup& group, KVTInstrumentInternal* instrument,
                        uint32_t longs, uint32_t shorts) {
    group.setInstrument(instrument);
    group.getRecord(1)->longYdPosition = longs;
    group.getRecord(1)->shortYdPosition = shorts;
    positions->openPrePosition(1, &group);
    return money->updateMarginByPrePosition(1, &group);
  }

  KvtAccount& account() { return day.account; }

  TradingDay day;
  KvtMoneyCalculator* money = nullptr;
  KvtPositionCalculator* positions = nullptr;
  std::unique_ptr<KvtPositionCalculator> standInPositions;
};

}  // namespace kvt::calc_test
