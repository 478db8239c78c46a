/*
 * Checks the margin a pair of opposite legs keeps under each combination type, and that splitting
 * the pair restores every figure. Each table row sets up two legs of 2 lots, pairs them with
 * pairDetails, compares the kept margin and each leg's change, then undoes it with
 * splitCombDetail. The remaining tests call the margin updates directly, for types that book
 * nothing or are unknown and for details with a missing link. Legs must be held and the
 * combination configured before pairing, because pairing books the margin immediately.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "calc/common/calc_results.h"
#include "calc/common/comb_margin.h"
#include "calc/common/pairing.h"
#include "model/comb_instrument.h"
#include "money_day.h"

namespace kvt {
namespace {

using calc_test::kCents;
using calc_test::MoneyDay;

/// One row: the comb type and the figures that decide, and what the pair keeps of 2 lots.
struct Case {
  const char* name;
  uint8_t combType;
  // Decides which leg is larger without changing what that leg is charged: at 0.09 RE is 1,800
  // against LE 1,600, so the right leg wins and keeps RP 2,280. Unused when the right leg is an
  // option.
  double rightExchangeRatio;  // of the short futures leg
  // Per lot, and compared with the exchange margin: 800 x 2 = 1,600 is below RE 1,800, so it caps
  // the pair. 900 x 2 = 1,800 only equals it, so the pair keeps RS 2,400 uncapped.
  double strikeGapValue;
  // Breaks the tie when the two exchange margins are nearly equal: 10,001 x 2 = 20,002 exceeds the
  // left leg's 20,000, so the pair keeps LS 2,000 + 20,002 = 22,002.
  double rightValue;
  bool optionsRight;  // the right leg is a written call instead of a short future
  double kept;        // K
  uint8_t choice;
  uint8_t capped;
  // The two drops and K add up to the leg margin, for example 2,200 + 680 + 1,600 = 4,480. A
  // negative drop means the leg is charged more than its own margin: -17,800 leaves the left leg
  // at 2,200 + 17,800 = 20,000.
  double leftDrop;   // LP - kL
  double rightDrop;  // RP - kR
};

// Left leg: 2 long lc2509 opened at 1,100 (multiple 10, pre-settlement 1,000, long 0.1,
// exchange 0.08): LE 1,600, LP 2,200, LS 2,000; its value 10,000 a lot. Right leg: 2 short
// lc2511 opened at 950 (short 0.12, exchange as the row says): RE 20,000 x the ratio, RP 2,280,
// RS 2,400; or 2 written calls (multiple 10, pre-settlement 50, last valued at 60, base 500,
// exchange base 400): RE 1,800, RP 2,200, RS 2,000. Their leg margin is LP + RP.
constexpr double kNear = 0.08 + 5e-16;  // RE within 1e-11 of LE
constexpr Case kCases[] = {
    {"larger leg right", 0, 0.09, 0, 10000, false, 2280, kRightLegChosen, 0, 2200, 0},
    {"larger leg tie goes left", 0, 0.08, 0, 10000, false, 2200, kLeftLegChosen, 0, 0, 2280},
    {"larger leg, type 2", 2, 0.09, 0, 10000, false, 2280, kRightLegChosen, 0, 2200, 0},
    {"larger leg, type 3 tie", 3, 0.08, 0, 10000, false, 2200, kLeftLegChosen, 0, 0, 2280},
    {"larger leg, written call", 0, 0.09, 0, 10000, true, 2200, kRightLegChosen, 0, 2200, 0},
    {"short leg share", 1, 0.09, 0, 10000, false, 480, kRightLegChosen, 0, 2200, 1800},
    {"short leg share, type 4", 4, 0.09, 0, 10000, false, 480, kRightLegChosen, 0, 2200, 1800},
    {"spread capped", 5, 0.09, 800, 10000, false, 1600, kRightLegChosen, 1, 2200, 680},
    {"spread at the cap", 5, 0.09, 900, 10000, false, 2400, kRightLegChosen, 0, 2200, -120},
    {"margin plus value", 7, 0.09, 0, 10000, false, 22400, kRightLegChosen, 0, -17800, -120},
    {"margins within 1e-10: values", 7, kNear, 0, 10001, false, 22002, kLeftLegChosen, 0, 200,
     -17722},
    {"type 8, equal values", 8, kNear, 0, 10000, false, 22400, kRightLegChosen, 0, -17800, -120},
    {"futures leg share", 9, 0.09, 0, 10000, false, 1760, kLeftLegChosen, 0, 440, 2280},
    {"futures leg share, written call", 9, 0.09, 0, 10000, true, 1760, kLeftLegChosen, 0, 440,
     2200},
    {"futures margin plus value", 10, 0.09, 0, 10000, false, 22000, kLeftLegChosen, 0, 200, -17720},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const Case& row, std::ostream* out) {
  *out << row.name;
}

struct CombMargin : ::testing::TestWithParam<Case> {
  void SetUp() override {
    const Case& c = GetParam();
    // With 2 lots of multiple 10, LP uses the opening price, 0.1 x 1,100 x 20 = 2,200, while LS
    // uses the pre-settlement price, 0.1 x 1,000 x 20 = 2,000. LE does too, at the 0.08 set next.
    left = d.futures("lc2509", "lc", 10, 0.1, 0.12, 1000, 0);
    left->marginRatios[1].exchangeLongMarginRatio = 0.08;
    leftDetail = d.day.holdYesterday(left, kLongSide, 2, 1100);
    if (c.optionsRight) {
      // The written call is charged its value plus a base: RS is (50 x 10 + 500) x 2 = 2,000, RE
      // takes the base 400 for 1,800, and RP takes the last value 60 for 2,200.
      right = d.call("lc2509-C-1000", "lc_o", 10, 500, 0, 50);
      right->optionsMargin.shortMarginFixed2[1] = 400;
      right->optionPositionPrice = 60;
    } else {
      right = d.futures("lc2511", "lc", 10, 0.1, 0.12, 1000, 0);
      right->marginRatios[1].exchangeShortMarginRatio = c.rightExchangeRatio;
    }
    // The opening price 950 matters only for the futures leg, where RP is 0.12 x 950 x 20 = 2,280.
    rightDetail = d.day.holdYesterday(right, kShortSide, 2, 950);
    comb.combType = c.combType;
    comb.setLeftInstrument(left);
    comb.setRightInstrument(right);
    comb.leftDirection = kLegBuy;
    comb.rightDirection = kLegSell;
    comb.leftValue = 10000;
    comb.rightValue = c.rightValue;
    comb.strikeGapValue = c.strikeGapValue;
    // Creates the position that combPositionOf(1) fetches next, so the two must use the same
    // index.
    comb.initCombPosition(1);
    combPosition = comb.combPositionOf(1);
  }

  MoneyDay d{kExchangeGfex};
  KVTInstrumentInternal* left = nullptr;
  KVTInstrumentInternal* right = nullptr;
  KVTPositionDetailInternal* leftDetail = nullptr;
  KVTPositionDetailInternal* rightDetail = nullptr;
  KvtCombInstrument comb;
  KVTCombPositionInternal* combPosition = nullptr;
};

TEST_P(CombMargin, ThePairKeepsItsRuleAndASplitGivesEverythingBack) {
  const Case& c = GetParam();
  const double legMargin = c.optionsRight ? 4400 : 4480;
  ASSERT_EQ(pairDetails(*combPosition, *leftDetail, *rightDetail, 2, d.money), 2u);
  KVTCombPositionDetailInternal* detail = combPosition->getCombPositionDetail(0);
  ASSERT_NE(detail, nullptr);
  EXPECT_NEAR(+detail->legMargin, legMargin, kCents);
  EXPECT_NEAR(+detail->combMargin, c.kept, kCents);
  EXPECT_NEAR(+combPosition->combMargin, c.kept, kCents);
  EXPECT_EQ(detail->legChoice, c.choice);
  EXPECT_EQ(detail->capped, c.capped);
  // Holding the lots charged no margin, so chargedMargin starts at 0 and shows the bare change,
  // not what the leg still pays.
  EXPECT_NEAR(+left->longPosition->chargedMargin, -c.leftDrop, kCents);
  EXPECT_NEAR(+right->shortPosition->chargedMargin, -c.rightDrop, kCents);
  // Only the legs' charged margin moves, and the account by D = K - leg margin.
  EXPECT_NEAR(d.account().margin, c.kept - legMargin, kCents);
  EXPECT_NEAR(+left->longPosition->margin, 0, kCents);
  // The exchange total stays at 0 even though both legs' positions may have moved.
  EXPECT_NEAR(d.day.exchange->totals.chargedMargin, 0, kCents);

  // All 2 lots come apart, so the detail, the combination, both legs and the account must each
  // return to 0; a residue would mean pairing and splitting compute different amounts.
  EXPECT_EQ(splitCombDetail(*combPosition, *detail, 0, d.money), 2u);
  EXPECT_NEAR(+detail->legMargin, 0, kCents);
  EXPECT_NEAR(+detail->combMargin, 0, kCents);
  EXPECT_NEAR(+combPosition->legMargin, 0, kCents);
  EXPECT_NEAR(+combPosition->combMargin, 0, kCents);
  EXPECT_NEAR(+left->longPosition->chargedMargin, 0, kCents);
  EXPECT_NEAR(+right->shortPosition->chargedMargin, 0, kCents);
  EXPECT_NEAR(d.account().margin, 0, kCents);
}

INSTANTIATE_TEST_SUITE_P(CombTypes, CombMargin, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so the rows' names have to differ even after spaces and
                           // punctuation are dropped.
                           std::string name;
                           for (const char* p = info.param.name; *p != 0; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

/// A GFEX calendar spread of two lots paired from yesterday's holdings, under `combType`.
struct GfexSpread {
  // Takes the type as an argument so that a test can build a new pair for each case. The type is
  // set before pairDetails, which already books margin under it. The result of pairing is not
  // checked here, so callers first assert that detail is not null.
  explicit GfexSpread(uint8_t combType) {
    left = d.futures("lc2509", "lc", 10, 0.1, 0.12, 1000, 0);
    right = d.futures("lc2511", "lc", 10, 0.1, 0.12, 1000, 0);
    comb.combType = combType;
    comb.setLeftInstrument(left);
    comb.setRightInstrument(right);
    comb.leftDirection = kLegBuy;
    comb.rightDirection = kLegSell;
    comb.initCombPosition(1);
    KVTCombPositionInternal* combPosition = comb.combPositionOf(1);
    pairDetails(*combPosition, *d.day.holdYesterday(left, kLongSide, 2, 1100),
                *d.day.holdYesterday(right, kShortSide, 2, 950), 2, d.money);
    detail = combPosition->getCombPositionDetail(0);
  }

  MoneyDay d{kExchangeGfex};
  KvtCombInstrument comb;
  KVTInstrumentInternal* left = nullptr;
  KVTInstrumentInternal* right = nullptr;
  KVTCombPositionDetailInternal* detail = nullptr;
};

/// The combination type (CAS) whose margin books nothing.
constexpr uint8_t kCombTypeBookingNothing = 6;

TEST(CombMarginTypes, CasAndUnknownTypesBookNothing) {
  for (const uint8_t type : {kCombTypeBookingNothing, uint8_t{11}, uint8_t{12}}) {
    SCOPED_TRACE(std::to_string(type));
    GfexSpread spread(type);
    KVTCombPositionDetailInternal* detail = spread.detail;
    ASSERT_NE(detail, nullptr);
    // Type 6 is known and succeeds without booking, while 11 and 12 are errors. Pairing itself
    // works for all three, so the zeros below cover the booking during pairing as well as these
    // two direct calls.
    const int32_t want = type == kCombTypeBookingNothing ? kModelOk : kErrCombTypeInvalid;
    EXPECT_EQ(spread.d.money->updateCombinedMargin(detail, 2), want);
    EXPECT_EQ(spread.d.money->updateUncombinedMargin(detail, 2), want);
    EXPECT_DOUBLE_EQ(+detail->legMargin, 0);
    EXPECT_DOUBLE_EQ(+detail->combMargin, 0);
    EXPECT_DOUBLE_EQ(+spread.left->longPosition->chargedMargin, 0);
    EXPECT_DOUBLE_EQ(spread.d.account().margin, 0);
  }
}

TEST(CombMarginTypes, ADetailWithoutItsLinksIsRefused) {
  struct Link {
    const char* what;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*cut)(KVTCombPositionDetailInternal&);
  };
  const Link links[] = {
      {"comb position", [](KVTCombPositionDetailInternal& d) { d.combPosition = nullptr; }},
      {"comb instrument",
       [](KVTCombPositionDetailInternal& d) { d.combPosition->combInstrument = nullptr; }},
      {"left leg", [](KVTCombPositionDetailInternal& d) { d.leftDetail = nullptr; }},
      {"right leg", [](KVTCombPositionDetailInternal& d) { d.rightDetail = nullptr; }},
  };
  for (const Link& link : links) {
    SCOPED_TRACE(link.what);
    // A new pair for each link, since a cut is permanent and would spoil the next case.
    GfexSpread spread(kCombTypeBookingNothing);  // so only the links decide
    ASSERT_NE(spread.detail, nullptr);
    link.cut(*spread.detail);
    // Type 6 would give kModelOk with its links whole, so this error shows that the links are
    // checked before the type can end the call.
    EXPECT_EQ(spread.d.money->updateCombinedMargin(spread.detail, 2), kErrInvalidArgument);
    EXPECT_EQ(spread.d.money->updateUncombinedMargin(spread.detail, 2), kErrInvalidArgument);
    EXPECT_DOUBLE_EQ(spread.d.account().margin, 0);
  }
}

}  // namespace
}  // namespace kvt
