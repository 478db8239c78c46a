// Which margin algorithm the DCE dispatcher hands each call to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calc/dce/dce_margin_calculator.h"
#include "dce_rule_day.h"
#include "model/pre_position.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::DceRuleDay;
using calc_test::OrderTerms;
using calc_test::RuleTerms;
using testing_support::LogWatch;

/// Stands for the single-side and DSM algorithms: names itself in `calls` for every call.
class NamedAlgorithm : public KvtMarginCalculator {
 public:
  NamedAlgorithm(std::string name, std::vector<std::string>& calls)
      : name_(std::move(name)), calls_(calls) {}
  int32_t applyMarginFeatures(const KvtMarginFeatures&) override { return note(); }
  int32_t updateMarginByPrePosition(uint8_t, KvtPrePositionGroup*) override { return note(); }
  int32_t freezeMargin(KvtOrderHandle*) override { return note(); }
  int32_t unfreezeMargin(KvtOrderHandle*) override { return note(); }
  int32_t unfreezeRemainMargin(KvtOrderHandle*) override { return note(); }
  int32_t unfreezeMargin(KVTTradeInternal*) override { return note(); }
  int32_t updateMargin(KVTTradeInternal*) override { return note(); }
  int32_t updateOptionsMargin(KVTInstrumentInternal*, double) override { return note(); }
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal*, int32_t) override { return note(); }

 private:
  int32_t note() {
    calls_.push_back(name_);
    return 0;
  }
  std::string name_;
  std::vector<std::string>& calls_;
};

// The dispatcher is built directly, without a login, so `enableRule` alone switches its model;
// until that is called it works by the rule model.
struct Dispatch {
  Dispatch()
      : margin(std::make_unique<NamedAlgorithm>("single-side", calls),
               std::make_unique<NamedAlgorithm>("dsm", calls)) {
    family = day.family("M", 1000, 0.3, false);
    RuleTerms enabled;
    ruled = day.instrument("m2509", "m", family, enabled);
    unruled = day.instrument("m2601", "m", family);
    // `instrument` enables the parameter of hedge flag 1 even with default terms, so it has to be
    // switched off again here.
    unruled->combMarginParams[1].ruleFlag = 0;
  }
  /// The algorithm an order of `instrument` and `hedgeFlag` reaches: a stand-in, or "rule"
  /// when the rule algorithm marked the order's margin frozen.
  std::string orderGoesTo(KVTInstrumentInternal* instrument, uint8_t hedgeFlag = 1) {
    OrderTerms terms;
    terms.hedgeFlag = hedgeFlag;
    KvtOrderHandle* order = day.day.order(instrument, terms);
    const size_t before = calls.size();
    margin.freezeMargin(order);
    if (calls.size() > before) return calls.back();
    return (order->record()->calcFlags & kCalcMarginFrozen) != 0 ? "rule" : "none";
  }

  std::vector<std::string> calls;
  DceRuleDay day;
  KvtDceMarginCalculator margin;
  KvtProductFamily* family = nullptr;
  KVTInstrumentInternal* ruled = nullptr;
  KVTInstrumentInternal* unruled = nullptr;
};

TEST(DceMarginDispatch, TheRuleModelMarginsEnabledParametersByRuleAndTheRestByDsm) {
  Dispatch d;
  const LogWatch log;
  d.margin.enableRule(true);
  EXPECT_EQ(log.count("enable dce-rule margin algorithm."), 1u);
  EXPECT_EQ(d.orderGoesTo(d.ruled), "rule");
  EXPECT_EQ(d.orderGoesTo(d.unruled), "dsm");
  // Only the parameter of flag 1 was filled for this instrument, so the same instrument under
  // another flag falls to DSM.
  EXPECT_EQ(d.orderGoesTo(d.ruled, KVT_HEDGE_FLAG_HEDGE), "dsm");
  EXPECT_EQ(d.orderGoesTo(nullptr), "dsm");

  // A handle that holds no order counts as a missing instrument.
  KvtOrderHandle empty;
  d.calls.clear();
  d.margin.unfreezeMargin(&empty);
  EXPECT_EQ(d.calls, std::vector<std::string>{"dsm"});
}

TEST(DceMarginDispatch, ATradeIsChosenByItsOrdersHedgeFlag) {
  Dispatch d;
  OrderTerms hedge;
  hedge.hedgeFlag = KVT_HEDGE_FLAG_HEDGE;
  KVTTradeInternal* trade = d.day.day.trade(d.day.day.order(d.ruled, hedge), 1, 3000);
  // The two flags now disagree: the trade's own 1 would lead to the rule algorithm, the order's to
  // DSM.
  trade->hedgeFlag = 1;
  d.margin.updateMargin(trade);
  EXPECT_EQ(d.calls, std::vector<std::string>{"dsm"});

  // Without its order the trade counts as hedge flag 1; it has no instrument then either.
  EXPECT_EQ(&d.margin.algorithmFor(d.ruled, 1), &d.margin.rule());
  KVTTradeInternal orphan;
  d.calls.clear();
  d.margin.unfreezeMargin(&orphan);
  EXPECT_EQ(d.calls, std::vector<std::string>{"dsm"});
}

TEST(DceMarginDispatch, CallsWithoutInstrumentReachTheModelsOwnAlgorithm) {
  Dispatch d;
  // `unruled` would send an order to DSM, yet this call stays with the rule algorithm: its
  // instrument plays no part in the choice.
  d.margin.updateOptionsMargin(d.unruled, 55);
  d.margin.updateCombinedMargin(nullptr, 1);
  EXPECT_TRUE(d.calls.empty());  // the rule algorithm, which books nothing for them
  EXPECT_EQ(double{d.day.funds().margin}, 0);

  const LogWatch log;
  d.margin.enableRule(false);
  EXPECT_EQ(log.count("enable dce-mssm margin algorithm."), 1u);
  // With the rule model off, even an enabled parameter no longer counts.
  EXPECT_EQ(d.orderGoesTo(d.ruled), "single-side");
  d.margin.updateOptionsMargin(d.unruled, 55);
  d.margin.updateCombinedMargin(nullptr, 1);
  // One entry from the order above and one from each of the two calls after it.
  EXPECT_EQ(d.calls, (std::vector<std::string>{"single-side", "single-side", "single-side"}));
}

TEST(DceMarginDispatch, StartOfDayGoesByTheGroupsInstrumentAndFeaturesReachAllThree) {
  Dispatch d;
  KvtPrePositionGroup group;
  group.setInstrument(d.unruled);
  d.margin.updateMarginByPrePosition(1, &group);
  group.setInstrument(d.ruled);
  d.margin.updateMarginByPrePosition(1, &group);
  // Two groups but one entry: the unruled one went to DSM, while the ruled one reached the real
  // rule algorithm, which writes nothing to `calls`.
  EXPECT_EQ(d.calls, std::vector<std::string>{"dsm"});

  KvtMarginFeatures features;
  features.optionsPositionMarginPriceType = kOrderPrice;
  d.calls.clear();
  d.margin.applyMarginFeatures(features);
  EXPECT_EQ(d.calls, (std::vector<std::string>{"single-side", "dsm"}));
  EXPECT_EQ(d.margin.singleSide().marginFeatures().optionsPositionMarginPriceType, kOrderPrice);
  EXPECT_EQ(d.margin.rule().marginFeatures().optionsPositionMarginPriceType, kOrderPrice);
}

}  // namespace
}  // namespace kvt
