// A CFFEX trading day under the portfolio (RCAMS) model: the day of cffex_day.h with the
// combination-margin parameters, families, cluster and hedge rule the model works on.
#pragma once

#include "calc/cffex/rcams/rcams_accumulator.h"
#include "calc/cffex/rcams/rcams_margin.h"
#include "cffex_day.h"
#include "model/product_cluster.h"

namespace kvt::calc_test {

/// IF: multiple 300, pre-settlement 4,000, exchange ratios long 0.10 and short 0.12, so a long
/// lot is 120,000 of risk and a short lot 144,000. IH: multiple 300, pre-settlement 3,000,
/// exchange ratios 0.10: 90,000 a lot either side. IO calls (cffex_day.h): pre-settlement 50,
/// multiple 100, exchange short margin 4,000 a lot. Each in its own family; one cluster with
/// the rule IF-IH at 0.6, which is also the families' highest rule rate. Parameters of hedge
/// flag 1: instrument offset 0.8, family offset 0.7, options floor 3,000 a lot (IO).
struct RcamsDay {
  static constexpr double kInstrumentOffset = 0.8;
  static constexpr double kFamilyOffset = 0.7;
  static constexpr double kOptionsFloor = 3000;
  static constexpr double kRuleRate = 0.6;

  explicit RcamsDay(double ruleRate = kRuleRate) {
    d.day.systemInfo.combMarginEnabled = 1;
    d.day.systemInfo.combMarginType = 2;
    d.relogin();

    IF = d.IF;
    IF->marketData.preSettlementPrice = 4000;
    IF->marginRatios[1].exchangeLongMarginRatio = 0.10;
    IF->marginRatios[1].exchangeShortMarginRatio = 0.12;
    IH = d.day.instrument("IH2506", "IH", KVT_PRODUCT_CLASS_FUTURES, 300);
    IH->marketData.preSettlementPrice = 3000;
    IH->marginRatios[1].exchangeLongMarginRatio = 0.10;
    IH->marginRatios[1].exchangeShortMarginRatio = 0.10;
    IO = d.IO;
    IO->optionsMargin.shortMarginFixed2[1] = 4000;

    ifFamily.setID("IF");
    IF->product->setProductFamily(&ifFamily);
    ihFamily.setID("IH");
    IH->product->setProductFamily(&ihFamily);
    for (KvtProductFamily* family : {&ifFamily, &ihFamily, &d.family}) {
      family->setProductCluster(&cluster);
      cluster.addProductFamily(family);
    }
    ifFamily.maxHedgeRuleRate = ruleRate;
    ihFamily.maxHedgeRuleRate = ruleRate;
    d.family.optionsFloorRate = kOptionsFloor;
    KVTProductHedgeRuleInternal rule;
    rule.leftFamily = &ifFamily;
    rule.rightFamily = &ihFamily;
    rule.priority = 1;
    rule.rate = ruleRate;
    cluster.addHedgeRule(rule);
    sendParameters();
  }

  /// A second IF month in the IF family, its short lots at 12 % of `preSettlement` x 300, with
  /// its parameters.
  KVTInstrumentInternal* secondIfMonth(double preSettlement) {
    KVTInstrumentInternal* month = d.day.instrument("IF2509", "IF", KVT_PRODUCT_CLASS_FUTURES, 300);
    month->marketData.preSettlementPrice = preSettlement;
    month->marginRatios[1].exchangeShortMarginRatio = 0.12;
    parameters(month, 0, 0);
    return month;
  }

  /// The parameters of hedge flag 1 as the trading system sends them; they also give every
  /// instrument and family its accumulator.
  void sendParameters() {
    parameters(IF, 0, 0);
    parameters(IH, 0, 0);
    parameters(IO, 0, kOptionsFloor);
  }
  void parameters(KVTInstrumentInternal* instrument, uint8_t type, double optionsFloor,
                  char hedgeFlag = '1') {
    FtdInstrumentCombMarginParam field{};
    field.exchangeDescriptor = kExchangeCffex;
    FtdInstrumentCombMarginParam::Cffex& cffex = field.byExchange.cffex;
    cffex.unread0 = static_cast<uint8_t>(hedgeFlag);  // the hedge flag
    cffex.enabled = 1;
    cffex.unread1 = type;  // the parameter type
    cffex.intraInstrumentRate = kInstrumentOffset;
    cffex.optionsFloorRate = optionsFloor;
    cffex.intraFamilyRate = kFamilyOffset;
    instrument->setCombMarginParam(field, &d.day.context);
  }

  KvtCffexRcamsMarginCalculator& rcams() const {
    return *dynamic_cast<KvtCffexRcamsMarginCalculator*>(d.money()->marginFront().algorithm());
  }
  static KvtRcamsAccumulator& sums(const KVTInstrumentInternal* instrument) {
    return *rcamsAccumulatorOf(instrument->accumulator);
  }
  static KvtRcamsAccumulator& sums(const KvtProductFamily& family) {
    return *rcamsAccumulatorOf(family.accumulator);
  }

  KvtOrderHandle* order(KVTInstrumentInternal* instrument, const OrderTerms& terms) {
    return d.order(instrument, terms);
  }
  void report(KvtOrderHandle* order) { d.report(order); }
  void cancel(KvtOrderHandle* order) { d.cancel(order); }
  KVTTradeInternal* fill(KvtOrderHandle* order, uint32_t volume, double price) {
    return d.fill(order, volume, price);
  }
  /// An order reported and filled whole at its price.
  void trade(KVTInstrumentInternal* instrument, const OrderTerms& terms) {
    KvtOrderHandle* made = order(instrument, terms);
    report(made);
    fill(made, terms.volume, terms.price);
  }
  const KVTAccount& funds() const { return d.funds(); }

  CffexDay d;
  KvtProductFamily ifFamily;
  KvtProductFamily ihFamily;
  KvtProductCluster cluster;
  KVTInstrumentInternal* IF = nullptr;
  KVTInstrumentInternal* IH = nullptr;
  KVTInstrumentInternal* IO = nullptr;
};

}  // namespace kvt::calc_test
