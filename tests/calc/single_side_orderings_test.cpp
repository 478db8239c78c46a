// Every ordering of an order's report, partial trade, cancel and repeated cancel ends with the
// same figures under each user of the single-side model.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "calc/dce/dce_dsm_margin_calculator.h"
#include "calc/dce/dce_single_side_margin_calculator.h"
#include "margin_algorithm_front.h"
#include "money_day.h"

namespace kvt {
namespace {

using calc_test::expectFunds;
using calc_test::kCents;
using calc_test::MarginAlgorithmFront;
using calc_test::MoneyDay;
using calc_test::OrderTerms;

enum class Model { kGfex, kDceSingleSide, kDceDsm };

/// A day whose money goes to one model: GFEX's money calculator, or a DCE margin algorithm.
struct ModelDay {
  explicit ModelDay(Model model) : d(model == Model::kGfex ? kExchangeGfex : kExchangeDce) {
    if (model == Model::kDceSingleSide) algorithm = std::make_unique<KvtDceMssmMarginCalculator>();
    if (model == Model::kDceDsm) algorithm = std::make_unique<KvtDceDsmMarginCalculator>();
    if (algorithm != nullptr) {
      front = std::make_unique<MarginAlgorithmFront>(*algorithm);
      d.money = front.get();
    }
  }
  MoneyDay d;
  std::unique_ptr<KvtMarginCalculator> algorithm;
  std::unique_ptr<MarginAlgorithmFront> front;
};

class SingleSideOrderings : public ::testing::TestWithParam<Model> {};

TEST_P(SingleSideOrderings, EveryOrderingEndsWithTheSameFigures) {
  const bool gfex = GetParam() == Model::kGfex;
  // Each order: 5 lots, 2 trade at the order price, the rest is canceled.
  enum Event { kReport, kTrade, kCancel, kCancelAgain };
  std::vector<int> events = {kReport, kTrade, kCancel, kCancelAgain};
  int orderings = 0;
  do {
    std::string trace;
    for (int e : events) trace += "RTCC"[e];
    SCOPED_TRACE(trace);
    ModelDay model(GetParam());
    MoneyDay& day = model.d;
    KVTInstrumentInternal* si = day.futures("si2509", "si", 5, 0.1, 0.12, 10000, 0);
    KVTInstrumentInternal* call = day.call("si2509-C-10000", "si_o", 5, 3000, 1500, 200);
    const struct {
      KVTInstrumentInternal* instrument;
      OrderTerms terms;
    } kinds[] = {
        {si, {KVT_DIRECTION_BUY, KVT_OFFSET_FLAG_OPEN, 5, 10000}},
        {call, {KVT_DIRECTION_BUY, KVT_OFFSET_FLAG_OPEN, 5, 50}},
        {call, {KVT_DIRECTION_SELL, KVT_OFFSET_FLAG_OPEN, 5, 60}},
    };
    std::vector<KvtOrderHandle*> orders;
    for (const auto& kind : kinds) orders.push_back(day.order(kind.instrument, kind.terms));
    bool traded = false;
    for (int e : events) {
      for (KvtOrderHandle* order : orders) {
        switch (e) {
          case kReport:
            day.report(order, traded ? 2 : 0);
            break;
          case kTrade:
            day.trade(order, 2, order->record()->price);
            break;
          default:
            day.cancel(order, 2);
            break;
        }
      }
      traded = traded || e == kTrade;
    }
    ++orderings;
    // 2 x 0.1 x 10,000 x 5 for the futures, 2 x (5 x 200 + 3,000) for the written calls. GFEX
    // also pays 2 x 50 x 5 and receives 2 x 60 x 5, and commission of 2 x 2 + 2 x 1 + 2 x 1.
    expectFunds(day.account(), {18000, 0, 0, 0, gfex ? 100.0 : 0.0, gfex ? 8.0 : 0.0, 0, 0});
    for (KVTPositionInternal* side : {si->longPosition, call->longPosition, call->shortPosition}) {
      EXPECT_EQ(+side->position, 2);
      EXPECT_EQ(+side->frozenOpenVolume, 0u);
      EXPECT_NEAR(+side->frozenMargin, 0, kCents);
      EXPECT_NEAR(+side->frozenCommission, 0, kCents);
    }
    EXPECT_NEAR(day.day.exchange->totals.frozenMargin, 0, kCents);
    EXPECT_NEAR(day.day.exchange->totals.longFrozenMargin, 0, kCents);
    EXPECT_NEAR(day.day.exchange->totals.frozenPremium, 0, kCents);
  } while (std::next_permutation(events.begin(), events.end()));
  EXPECT_EQ(orderings, 24);
}

INSTANTIATE_TEST_SUITE_P(Models, SingleSideOrderings,
                         ::testing::Values(Model::kGfex, Model::kDceSingleSide, Model::kDceDsm));

}  // namespace
}  // namespace kvt
