// A trading day on SHFE under the portfolio margin models: product families and clusters with
// their sums, combination-margin parameters received as the trading system sends them, and
// instruments priced with separate investor and exchange terms. No commission is charged, so
// that the funds show margin and premium alone.
#pragma once

#include <cstring>
#include <deque>
#include <string>

#include "calc/calculator_factory.h"
#include "calc/shfe/shfe_money_calculator.h"
#include "calc/shfe/spmm_sums.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "money_day.h"
#include "support/margin_model_days.h"

namespace kvt::calc_test {

/// The four rates of an SHFE combination-margin parameter.
struct PortfolioRates {
  double optionsRisk = 0;
  double floor = 0;
  double familyOffset = 0;
  double clusterOffset = 0;
};

/// Investor and exchange terms of one options lot.
struct OptionsLot {
  double shortMargin = 0;
  double capped = 0;
  double exercise = 0;
};

struct ShfePortfolioDay : MoneyDay {
  KvtProductCluster* cluster(const std::string& id) {
    KvtProductCluster& made = clusters.emplace_back();
    made.setID(id);
    made.accumulator.kind = kExchangeShfe;
    made.accumulator.object = createAccumulator(kExchangeShfe, AccumulatorLevel::Cluster);
    return &made;
  }
  KvtProductFamily* family(const std::string& id, KvtProductCluster* of) {
    KvtProductFamily& made = families.emplace_back();
    made.setID(id);
    made.setProductCluster(of);
    if (of != nullptr) of->addProductFamily(&made);
    return &made;
  }

  /// A futures instrument of a product in `family` (may be null), single-side off.
  KVTInstrumentInternal* futures(const std::string& id, const std::string& product,
                                 KvtProductFamily* family, int32_t multiple, double exchangeRatio,
                                 double investorRatio, double preSettlement) {
    KVTInstrumentInternal* instrument =
        day.instrument(id, product, KVT_PRODUCT_CLASS_FUTURES, multiple);
    join(instrument, family);
    KVTMarginRatioInternal& ratios = instrument->marginRatios[1];
    ratios.exchangeLongMarginRatio = ratios.exchangeShortMarginRatio = exchangeRatio;
    ratios.longMarginRatioByMoney = ratios.shortMarginRatioByMoney = investorRatio;
    instrument->marketData.preSettlementPrice = preSettlement;
    return instrument;
  }

  /// An option of an options product in `family`, with its per-lot terms of hedge flag 1.
  KVTInstrumentInternal* option(const std::string& id, const std::string& product,
                                KvtProductFamily* family, uint8_t optionsType, int32_t multiple,
                                const OptionsLot& exchange, const OptionsLot& investor,
                                double preSettlement) {
    KVTInstrumentInternal* instrument =
        day.instrument(id, product, KVT_PRODUCT_CLASS_OPTIONS, multiple);
    join(instrument, family);
    instrument->optionsType = optionsType;
    OptionsMarginPerLot& perLot = instrument->optionsMargin;
    perLot.shortMarginFixed2[1] = exchange.shortMargin;
    perLot.shortMarginCapped2[1] = exchange.capped;
    perLot.shortMarginPlusOtm2[1] = exchange.exercise;
    perLot.shortMarginFixed[1] = investor.shortMargin;
    perLot.shortMarginCapped[1] = investor.capped;
    perLot.shortMarginPlusOtm[1] = investor.exercise;
    instrument->marketData.preSettlementPrice = preSettlement;
    return instrument;
  }

  /// The combination-margin parameter of hedge flag `hedge` as the trading system sends it;
  /// the instrument and its family get their sums with the first one.
  void parameter(KVTInstrumentInternal* instrument, uint8_t type, const PortfolioRates& rates,
                 char hedge = '1') {
    const FtdInstrumentCombMarginParam field = standin::shfeParameter(
        0, type, "", {rates.optionsRisk, rates.floor, rates.familyOffset, rates.clusterOffset},
        hedge);
    instrument->setCombMarginParam(field, &day.context);
  }

  /// The margin model the front picks for an instrument and hedge flag.
  KvtMarginCalculator* modelFor(const KVTInstrumentInternal* instrument, uint8_t hedgeFlag) const {
    return static_cast<const KvtShfeMoneyCalculator*>(money)->marginCalculator().modelFor(
        *instrument, hedgeFlag);
  }

  static KvtShfeSpmmInstrumentSums& sumsOf(KVTInstrumentInternal* instrument) {
    return *dynamic_cast<KvtShfeSpmmInstrumentSums*>(instrument->accumulator.object.get());
  }
  static KvtShfeSpmmFamilySums& sumsOf(KvtProductFamily* family) {
    return *dynamic_cast<KvtShfeSpmmFamilySums*>(family->accumulator.object.get());
  }
  static KvtShfeSpmmClusterSums& sumsOf(KvtProductCluster* cluster) {
    return *dynamic_cast<KvtShfeSpmmClusterSums*>(cluster->accumulator.object.get());
  }

  std::deque<KvtProductCluster> clusters;
  std::deque<KvtProductFamily> families;

 private:
  static void join(KVTInstrumentInternal* instrument, KvtProductFamily* family) {
    if (family == nullptr || instrument->product->family == family) return;
    instrument->product->setProductFamily(family);
    family->addProduct(instrument->product);
  }
};

}  // namespace kvt::calc_test
