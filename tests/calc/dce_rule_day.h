// A DCE trading day under the rule model for the calculators' tests: instruments in product
// families of one cluster, each with a combination-margin parameter, and the calls the
// executors make for each order report, cancel and trade.
#pragma once

#include <deque>
#include <string>

#include "calc_fixture.h"
#include "model/product.h"
#include "model/product_cluster.h"
#include "model/product_family.h"

namespace kvt::calc_test {

/// An instrument's rule parameter; by default time range 1, one standard lot per lot, no
/// per-lot part, unit margin 1,000, intra rates 0.3 (time range 1) and 0.25 (time range 2).
struct RuleTerms {
  uint8_t timeRange = 1;
  double longFactor = 1;
  double shortFactor = 1;
  double longLotRate = 0;
  double shortLotRate = 0;
  double unitMargin = 1000;
  double intraRate1 = 0.3;
  double intraRate2 = 0.25;
  uint8_t hedgeFlag = 1;
};

struct DceRuleDay {
  DceRuleDay() : day(kExchangeDce) {
    cluster.setID("1");
    day.systemInfo.combMarginEnabled = 1;
    day.systemInfo.combMarginType = 4;
  }

  /// A family of the cluster with its unit margin and intra rate, filled for hedge flag 1
  /// only, as the parameter store fills them.
  KvtProductFamily* family(const std::string& id, double unitMargin, double intraRate1 = 0.3,
                           bool inCluster = true) {
    KvtProductFamily& made = families.emplace_back();
    made.setID(id);
    made.dce.unitMargin[1] = unitMargin;
    made.dce.intraRateRange1[1] = intraRate1;
    if (inCluster) {
      made.setProductCluster(&cluster);
      cluster.addProductFamily(&made);
    }
    return &made;
  }

  /// An instrument of `productID` in `family` with a parameter of `terms.hedgeFlag`.
  KVTInstrumentInternal* instrument(const std::string& id, const std::string& productID,
                                    KvtProductFamily* family, const RuleTerms& terms = {},
                                    uint8_t productClass = KVT_PRODUCT_CLASS_FUTURES,
                                    uint8_t optionsType = KVT_OPTIONS_TYPE_NONE) {
    KVTInstrumentInternal* made = day.instrument(id, productID, productClass, 10);
    made->optionsType = optionsType;
    made->product->setProductFamily(family);
    setParameter(made, terms);
    return made;
  }

  static void setParameter(KVTInstrumentInternal* instrument, const RuleTerms& terms) {
    KvtCombMarginParam& param = instrument->combMarginParams[terms.hedgeFlag];
    param.instrument = instrument;
    param.hedgeIndex = terms.hedgeFlag;
    param.ruleFlag = 1;
    param.type = terms.timeRange;
    param.parameters[0] = terms.longFactor;
    param.parameters[1] = terms.shortFactor;
    param.parameters[2] = terms.longLotRate;
    param.parameters[3] = terms.shortLotRate;
    param.tailValues[0] = terms.unitMargin;
    param.tailValues[1] = terms.intraRate1;
    param.tailValues[2] = terms.intraRate2;
  }

  /// A main hedge rule of the cluster.
  void hedgeRule(int32_t priority, KvtProductFamily* left, KvtProductFamily* right, double rate,
                 double leftRatio, double rightRatio) {
    KVTProductHedgeRuleInternal rule;
    rule.leftFamily = left;
    rule.rightFamily = right;
    rule.priority = priority;
    rule.ruleType = 0;
    rule.rate = rate;
    rule.leftRatio = leftRatio;
    rule.rightRatio = rightRatio;
    cluster.addHedgeRule(rule);
  }

  const KVTAccount& funds() const { return *day.account.publicPart(); }

  TradingDay day;
  KvtProductCluster cluster;
  std::deque<KvtProductFamily> families;
};

}  // namespace kvt::calc_test
