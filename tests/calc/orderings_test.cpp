// Every ordering of an order's report, partial trade, cancel and repeated cancel ends with the
// same figures, and nothing frozen, under each user of the single-side model: a futures order
// and two options orders (bought and written) of 5 lots each, 2 of which trade at the order
// price while the rest is canceled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calc/dce/dce_dsm_margin_calculator.h"
#include "calc/dce/dce_single_side_margin_calculator.h"
#include "czce_money_day.h"
#include "every_ordering.h"
#include "margin_algorithm_front.h"
#include "money_day.h"

namespace kvt {
namespace {

using calc_test::CzceMoneyDay;
using calc_test::expectFunds;
using calc_test::forEveryOrdering;
using calc_test::Funds;
using calc_test::kCents;
using calc_test::MarginAlgorithmFront;
using calc_test::MoneyDay;
using calc_test::Ordering;
using calc_test::playOrdering;

/// The futures and the call of a day.
struct Held {
  KVTInstrumentInternal* futures;
  KVTInstrumentInternal* call;
};

/// Buys the futures at their pre-settlement price, buys the call at 50 and writes it at 60, the
/// events coming in `events` order; then the day holds 2 lots of each, the account holds
/// `want`, and nothing is frozen.
template <class Day>
void playAndCheck(Day& day, Held held, const Funds& want, const Ordering& events) {
  const double futuresPrice = held.futures->marketData.preSettlementPrice;
  playOrdering(day,
               {day.order(held.futures, {KVT_DIRECTION_BUY, KVT_OFFSET_FLAG_OPEN, 5, futuresPrice}),
                day.order(held.call, {KVT_DIRECTION_BUY, KVT_OFFSET_FLAG_OPEN, 5, 50}),
                day.order(held.call, {KVT_DIRECTION_SELL, KVT_OFFSET_FLAG_OPEN, 5, 60})},
               events);
  expectFunds(day.account(), want);
  for (KVTPositionInternal* side :
       {held.futures->longPosition, held.call->longPosition, held.call->shortPosition}) {
    EXPECT_EQ(+side->position, 2);
    EXPECT_EQ(+side->frozenOpenVolume, 0u);
    EXPECT_NEAR(+side->frozenMargin, 0, kCents);
    EXPECT_NEAR(+side->frozenCommission, 0, kCents);
  }
  const Totals& totals = day.day.exchange->totals;
  EXPECT_NEAR(totals.frozenMargin, 0, kCents);
  EXPECT_NEAR(totals.longFrozenMargin, 0, kCents);
  EXPECT_NEAR(totals.shortFrozenMargin, 0, kCents);
  EXPECT_NEAR(totals.frozenPremium, 0, kCents);
  EXPECT_EQ(totals.frozenOpen, 0u);
}

// GFEX's money calculator, and the DCE margin algorithms on their own (no premium or
// commission): 2 x 0.1 x 10,000 x 5 for the futures, 2 x (5 x 200 + 3,000) for the written
// calls. GFEX also pays 2 x 50 x 5 and receives 2 x 60 x 5, and commission of 2 x 2 + 2 x 1
// + 2 x 1.
enum class Silicon { kGfex, kDceSingleSide, kDceDsm };

void siliconDay(Silicon model, const Ordering& events) {
  const bool gfex = model == Silicon::kGfex;
  MoneyDay day(gfex ? kExchangeGfex : kExchangeDce);
  std::unique_ptr<KvtMarginCalculator> algorithm;
  if (model == Silicon::kDceSingleSide) algorithm = std::make_unique<KvtDceMssmMarginCalculator>();
  if (model == Silicon::kDceDsm) algorithm = std::make_unique<KvtDceDsmMarginCalculator>();
  std::unique_ptr<MarginAlgorithmFront> front;
  if (algorithm != nullptr) {
    front = std::make_unique<MarginAlgorithmFront>(*algorithm);
    day.money = front.get();
  }
  const Held held{day.futures("si2509", "si", 5, 0.1, 0.12, 10000, 0),
                  day.call("si2509-C-10000", "si_o", 5, 3000, 1500, 200)};
  playAndCheck(day, held, {18000, 0, 0, 0, gfex ? 100.0 : 0.0, gfex ? 8.0 : 0.0, 0, 0}, events);
}

// CZCE: 2 x 0.08 x 6,000 x 10 and 2 x (10 x 100 + 3,000), each instrument's own; premium
// 2 x 60 x 10 received and 2 x 50 x 10 paid; commission 2 x 2 for the futures.
void sugarDay(const Ordering& events) {
  CzceMoneyDay day;
  const Held held{day.futures("SR505", "SR", 10, 0.08, 0.1, 6000),
                  day.option("SR505C6000", "SR_o", KVT_OPTIONS_TYPE_CALL, 10, 100)};
  held.call->optionsMargin.shortMarginFixed[1] = 3000;
  playAndCheck(day, held, {9600 + 8000, 0, 0, 0, 200, 4, 0, 0}, events);
}

// SHFE: 2 x 0.125 x 70,000 x 5 for the futures, 2 x (5 x 1,000 + 2,000) for the written calls;
// 2 x 50 x 5 paid and 2 x 60 x 5 received; commission 2 x 2 + 2 x 1 + 2 x 1.
void copperDay(const Ordering& events) {
  MoneyDay day(kExchangeShfe);
  const Held held{day.futures("cu2506", "cu", 5, 0.125, 0.25, 70000),
                  day.call("cu2506C72000", "cu_o", 5, 2000, 3000, 1000)};
  playAndCheck(day, held, {87500 + 14000, 0, 0, 0, 100, 8, 0, 0}, events);
}

struct Market {
  const char* name;
  void (*play)(const Ordering& events);
};

const Market kMarkets[] = {
    {"Gfex", [](const Ordering& e) { siliconDay(Silicon::kGfex, e); }},
    {"DceSingleSide", [](const Ordering& e) { siliconDay(Silicon::kDceSingleSide, e); }},
    {"DceDsm", [](const Ordering& e) { siliconDay(Silicon::kDceDsm, e); }},
    {"Czce", sugarDay},
    {"Shfe", copperDay},
};

class SingleSideOrderings : public ::testing::TestWithParam<Market> {};

TEST_P(SingleSideOrderings, EveryOrderingEndsWithTheSameFiguresAndNothingFrozen) {
  EXPECT_EQ(forEveryOrdering(GetParam().play), 24);
}

INSTANTIATE_TEST_SUITE_P(Models, SingleSideOrderings, ::testing::ValuesIn(kMarkets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvt
