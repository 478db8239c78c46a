/*
 * Combines and splits a two-leg spread and follows the volumes into the comb position, its details
 * and the margin calls. The tests start without the portfolio model, where the combinator has no
 * inner object and refuses the calls; portfolioModel() changes that by a new login. From then on
 * the recorder stands in for the money calculator, so the tests see how a request was divided
 * without any margin being worked out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "calc/cffex/cffex_position_combinator.h"
#include "calc/common/pairing.h"
#include "cffex_day.h"
#include "model/comb_instrument.h"
#include "model/model_results.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::CffexDay;
using testing_support::LogWatch;

/// Records the volumes of the margin calls the combinator makes.
class MarginRecorder : public KvtMoneyCalculator {
 public:
  // One entry is kept per call, so the vector shows both the volumes and the order in which the
  // details were booked.
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal*, int32_t volume) override {
    combined.push_back(volume);
    return 0;
  }
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal*, int32_t volume) override {
    uncombined.push_back(volume);
    return 0;
  }
  std::vector<int32_t> combined;
  std::vector<int32_t> uncombined;
};

/// An IF calendar spread: long IF2506 from yesterday in two holdings of 2, short IF2509 in
/// one of 5.
struct CffexSpread : ::testing::Test {
  void SetUp() override {
    far = d.day.instrument("IF2509", "IF", KVT_PRODUCT_CLASS_FUTURES, 300);
    // The long leg holds 2 + 2 = 4 lots against 5 short ones, so at most 4 spreads can be paired.
    d.day.holdYesterday(d.IF, kLongSide, 2, 4000);
    d.day.holdYesterday(d.IF, kLongSide, 2, 4010);
    d.day.holdYesterday(far, kShortSide, 5, 4050);
    spread.setLeftInstrument(d.IF);
    spread.leftDirection = kLegBuy;
    spread.setRightInstrument(far);
    spread.rightDirection = kLegSell;
    spread.initCombPosition(kPairingCombHedgeFlag);
  }
  // The settings must stand before the login that reads them, and the recorder goes in after it,
  // because the login gives the exchange new calculators and an earlier recorder would be left on
  // the old combinator.
  void portfolioModel() {
    d.day.systemInfo.combMarginEnabled = 1;
    d.day.systemInfo.combMarginType = 2;
    d.relogin();
    combinator()->setMoneyCalculator(&recorder);
  }
  KvtPositionCombinator* combinator() { return d.day.exchange->positionCombinator(); }
  // The result is dereferenced unchecked, so initCombPosition() must have run for this flag, as it
  // does in SetUp().
  KVTCombPositionInternal& comb() { return *spread.combPositionOf(kPairingCombHedgeFlag); }

  CffexDay d;
  KVTInstrumentInternal* far = nullptr;
  KvtCombInstrument spread;
  MarginRecorder recorder;
};

TEST_F(CffexSpread, WithoutThePortfolioModelNothingCombines) {
  auto* cffex = dynamic_cast<KvtCffexPositionCombinator*>(combinator());
  ASSERT_NE(cffex, nullptr);
  EXPECT_EQ(cffex->inner(), nullptr);
  EXPECT_EQ(cffex->combinePositions(), kErrNotSupported);
  EXPECT_EQ(cffex->combinePosition(1, nullptr), kErrNotSupported);
  EXPECT_EQ(cffex->combinePositions(1, &spread, 3), kErrNotSupported);
  EXPECT_EQ(cffex->uncombinePositions(1, &spread, 3), kErrNotSupported);
  EXPECT_EQ(cffex->uncombinePosition(d.IF->longPosition, 1), kErrNotSupported);
  // The unary plus makes a temporary value, so the macro does not bind a reference to the field
  // itself.
  EXPECT_EQ(+comb().combPosition, 0u);
}

TEST_F(CffexSpread, AReportedCombinationPairsOldestFirstAndJoinsTheAccountOnce) {
  portfolioModel();
  auto* cffex = dynamic_cast<KvtCffexPositionCombinator*>(combinator());
  ASSERT_NE(cffex->inner(), nullptr);
  EXPECT_EQ(cffex->inner()->getMoneyCalculator(), &recorder);
  EXPECT_EQ(cffex->combinePositions(), 0);
  EXPECT_EQ(cffex->combinePosition(1, nullptr), kErrNotSupported);

  // Whatever comb hedge flag the caller names, flag 1 is used.
  ASSERT_EQ(cffex->combinePositions(3, &spread, 3), 0);
  // Three lots use up the first long holding of 2 and take 1 from the second, hence two details
  // and two margin calls.
  ASSERT_EQ(comb().getCombPositionDetailCount(), 2);
  EXPECT_EQ(+comb().getCombPositionDetail(0)->combinedVolume, 2u);
  EXPECT_EQ(+comb().getCombPositionDetail(1)->combinedVolume, 1u);
  EXPECT_EQ(+comb().combPosition, 3u);
  EXPECT_EQ(recorder.combined, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(d.day.account.combPositionCount(), 1);
  // Volume 0 combines whatever is left: 4 - 3 = 1 long lot, which brings the total to 4.
  ASSERT_EQ(cffex->combinePositions(1, &spread, 0), 0);
  EXPECT_EQ(+comb().combPosition, 4u);
  EXPECT_EQ(d.day.account.combPositionCount(), 1);

  // A close of 3 lots frees them from the comb details in their split order.
  ASSERT_EQ(cffex->uncombinePosition(d.IF->longPosition, 3), 0);
  EXPECT_EQ(+comb().combPosition, 1u);
  EXPECT_EQ(d.IF->longPosition->getUncombinedVolume(), 3);

  // The rest is split whole: the comb position leaves the account.
  ASSERT_EQ(cffex->uncombinePositions(1, &spread, 0), 0);
  EXPECT_EQ(+comb().combPosition, 0u);
  EXPECT_EQ(d.day.account.combPositionCount(), 0);
  // How the split lots are spread over the margin calls is left open; their sum must be 3 from the
  // close and 1 from the last split.
  int32_t freed = 0;
  for (int32_t lots : recorder.uncombined) freed += lots;
  EXPECT_EQ(freed, 4);
}

TEST_F(CffexSpread, AMissingLegOrCombPositionIsRefused) {
  portfolioModel();
  LogWatch log;
  KvtCombInstrument oneLeg;
  oneLeg.setLeftInstrument(d.IF);
  oneLeg.leftDirection = kLegBuy;
  oneLeg.initCombPosition(kPairingCombHedgeFlag);
  EXPECT_EQ(combinator()->combinePositions(1, &oneLeg, 1), kErrInvalidArgument);
  EXPECT_EQ(combinator()->uncombinePositions(1, &oneLeg, 1), kErrInvalidArgument);
  EXPECT_EQ(combinator()->combinePositions(1, nullptr, 1), kErrInvalidArgument);
  // The split's line holds the pairing's.
  const size_t splits = log.count("uncombine positions failed, parameter invalid.");
  EXPECT_EQ(splits, 1u);
  // Three lines match this text, the split's included, so 3 - 1 = 2 remain: one for the missing
  // leg and one for the null instrument.
  EXPECT_EQ(log.count("combine positions failed, parameter invalid.") - splits, 2u);

  // Both legs are set here but initCombPosition() is not called, so the leg check passes and the
  // missing comb position gives its own error.
  KvtCombInstrument uncreated;
  uncreated.setLeftInstrument(d.IF);
  uncreated.leftDirection = kLegBuy;
  uncreated.setRightInstrument(far);
  uncreated.rightDirection = kLegSell;
  EXPECT_EQ(combinator()->combinePositions(1, &uncreated, 1), kErrCombPositionNull);
  EXPECT_EQ(log.count("comb-position is not created."), 1u);
  EXPECT_TRUE(recorder.combined.empty());
}

TEST_F(CffexSpread, SwitchingTheMoneyModelLeavesTheCombinatorAlone) {
  portfolioModel();
  // This turns off the money calculator's portfolio model; the combinator's inner object lives on
  // until releaseCombinator() drops it, after which calls are refused again.
  d.money()->enableRcams(false);
  auto* cffex = dynamic_cast<KvtCffexPositionCombinator*>(combinator());
  ASSERT_NE(cffex->inner(), nullptr);
  EXPECT_EQ(cffex->combinePositions(1, &spread, 1), 0);
  cffex->releaseCombinator();
  EXPECT_EQ(cffex->inner(), nullptr);
  EXPECT_EQ(cffex->combinePositions(1, &spread, 1), kErrNotSupported);
}

}  // namespace
}  // namespace kvt
