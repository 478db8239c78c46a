// A trading day on CZCE with the exchange's money calculator, driven in the order the
// executors call the calculators: order reports freeze, cancels release the untraded rest,
// trades run the positions first and then the money, prices revalue. Product families,
// clusters and the portfolio blocks of SPBM are set up by hand.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "calc/calculator_factory.h"
#include "calc/czce/czce_money_calculator.h"
#include "calc/czce/czce_spbm_accumulator.h"
#include "calc_fixture.h"
#include "model/exchange.h"
#include "model/pre_position.h"
#include "model/product.h"
#include "model/product_cluster.h"
#include "model/product_family.h"

namespace kvt::calc_test {

/// A portfolio block as the trading system sends it, by the names of the rates.
struct SpbmBlock {
  uint8_t timeRange = 1;
  double lockedFactor = 0;
  double addonRate = 0;
  double baseRate = 0;
  double delta = 0;
  double floorRate = 0;
  double longOptionsFactor = 0;
  double familyLockRate = 0;
  int32_t lotFactor = 0;
  double addonLockedFactor = 0;
  double familyAddonLockRate = 0;
};

struct CzceMoneyDay {
  CzceMoneyDay() {
    money = day.exchange->moneyCalculator();
    positions = day.exchange->positionCalculator();
  }

  KvtCzceMoneyCalculator& czce() { return *static_cast<KvtCzceMoneyCalculator*>(money); }

  /// A futures instrument with by-money ratios and commission by volume (open 2, close 3,
  /// close today 4 a lot) of hedge flag 1, at its pre-settlement price.
  KVTInstrumentInternal* futures(const std::string& id, const std::string& product,
                                 int32_t multiple, double longRatio, double shortRatio,
                                 double preSettlement) {
    KVTInstrumentInternal* instrument =
        day.instrument(id, product, KVT_PRODUCT_CLASS_FUTURES, multiple);
    instrument->marginRatios[1].longMarginRatioByMoney = longRatio;
    instrument->marginRatios[1].shortMarginRatioByMoney = shortRatio;
    instrument->marketData.preSettlementPrice = preSettlement;
    KVTCommissionRatioInternal& rates = instrument->commissionRatios[1];
    rates.openRatioByVolume = 2;
    rates.closeRatioByVolume = 3;
    rates.closeTodayRatioByVolume = 4;
    return instrument;
  }

  /// An option of an options product on `underlying`, with the seller base and the investor's
  /// and the exchange's exercise amounts per lot of hedge flag 1; no commission.
  KVTInstrumentInternal* option(const std::string& id, const std::string& product,
                                uint8_t optionsType, int32_t multiple, double preSettlement,
                                KVTInstrumentInternal* underlying = nullptr) {
    KVTInstrumentInternal* instrument =
        day.instrument(id, product, KVT_PRODUCT_CLASS_OPTIONS, multiple);
    instrument->optionsType = optionsType;
    instrument->marketData.preSettlementPrice = preSettlement;
    if (underlying != nullptr) instrument->setUnderlyingInstrument(underlying);
    return instrument;
  }

  /// A product family of the given products, with its sums.
  KvtProductFamily* family(const std::string& id,
                           std::initializer_list<KVTInstrumentInternal*> members) {
    auto& made = *families.emplace_back(std::make_unique<KvtProductFamily>());
    made.setID(id);
    made.accumulator.installIfAbsent(kExchangeCzce,
                                     createAccumulator(kExchangeCzce, AccumulatorLevel::Family));
    for (KVTInstrumentInternal* member : members) member->product->setProductFamily(&made);
    return &made;
  }

  /// A cluster of the families; hedge rules are added to it.
  KvtProductCluster* cluster(std::initializer_list<KvtProductFamily*> members) {
    auto& made = *clusters.emplace_back(std::make_unique<KvtProductCluster>());
    for (KvtProductFamily* member : members) {
      made.addProductFamily(member);
      member->setProductCluster(&made);
    }
    return &made;
  }

  /// Enables the instrument's portfolio block of `hedgeFlag`.
  void spbm(KVTInstrumentInternal* instrument, const SpbmBlock& b, uint8_t hedgeFlag = 1) {
    KvtCombMarginParam& param = instrument->combMarginParams[hedgeFlag];
    param.ruleFlag = 1;
    param.type = b.timeRange;
    const double parameters[] = {b.lockedFactor, b.addonRate, b.baseRate, b.delta};
    const double tail[] = {b.floorRate, b.longOptionsFactor, b.familyLockRate};
    std::copy(std::begin(parameters), std::end(parameters), param.parameters);
    std::copy(std::begin(tail), std::end(tail), param.tailValues);
    param.lotFactor = b.lotFactor;
    param.extraValues[0] = b.addonLockedFactor;
    param.extraValues[1] = b.familyAddonLockRate;
    instrument->accumulator.installIfAbsent(
        kExchangeCzce, createAccumulator(kExchangeCzce, AccumulatorLevel::Instrument));
  }

  /// The sums of a family.
  static const SpbmFamilySums& sums(const KvtProductFamily* family) {
    return static_cast<const KvtCzceSpbmAccumulator&>(*family->accumulator.object).family;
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

  /// A canceled report that says `traded` lots had traded before the cancel. The untraded
  /// rest is released once; after that nothing freezes.
  void cancel(KvtOrderHandle* order, int32_t traded = 0) {
    KVTOrderInternal* record = order->record();
    if (traded > record->volumeTraded) record->volumeTraded = traded;
    if ((record->calcFlags & kCalcRemainderReleased) != 0) return;
    record->calcFlags |= kCalcRemainderReleased;
    positions->unfreezeRemainPosition(order);
    money->unfreezeRemainMargin(order);
    money->unfreezeRemainCommission(order);
  }

  /// An exercise order's end: the exec-order executor releases its whole volume.
  void release(KvtOrderHandle* order) {
    positions->unfreezePosition(order);
    money->unfreezeMargin(order);
    money->unfreezeCommission(order);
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

  /// A market-data price of the instrument.
  void price(KVTInstrumentInternal* instrument, double last) {
    instrument->marketData.lastPrice = last;
    money->updatePositionProfit(instrument, last);
    money->updateOptionsMargin(instrument, last);
  }

  /// Yesterday's holding of `hedgeFlag` at the instrument's pre-settlement price.
  int32_t holdYesterday(KVTInstrumentInternal* instrument, uint32_t longs, uint32_t shorts,
                        uint8_t hedgeFlag = 1) {
    KvtPrePositionGroup& group = *yesterday.emplace_back(std::make_unique<KvtPrePositionGroup>());
    group.setInstrument(instrument);
    group.getRecord(hedgeFlag)->longYdPosition = longs;
    group.getRecord(hedgeFlag)->shortYdPosition = shorts;
    positions->openPrePosition(hedgeFlag, &group);
    return money->updateMarginByPrePosition(hedgeFlag, &group);
  }

  KvtAccount& account() { return day.account; }

  TradingDay day{kExchangeCzce};
  KvtMoneyCalculator* money = nullptr;
  KvtPositionCalculator* positions = nullptr;
  std::deque<std::unique_ptr<KvtProductFamily>> families;
  std::deque<std::unique_ptr<KvtProductCluster>> clusters;
  std::deque<std::unique_ptr<KvtPrePositionGroup>> yesterday;
};

}  // namespace kvt::calc_test
