/*
 * Checks how the position calculator books volumes as orders are reported, traded and canceled. A
 * report freezes lots on one side of the instrument, a fill turns them into position or closes
 * details, and a cancel releases the rest; the tests compare the side, its details and the totals
 * kept at the levels above. Yesterday's lots come in through single positions, and closes walk the
 * details oldest first. Most tests drive whole order events through PositionDay, while those on
 * refusals and partial walks call the calculator directly. One table runs on DCE as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calc/gfex/gfex_position_calculator.h"
#include "model/order_calc_flags.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "position_day.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using calc_test::OrderTerms;
using calc_test::PositionDay;
using testing_support::LogWatch;

constexpr uint8_t kBuy = KVT_DIRECTION_BUY;
constexpr uint8_t kSell = KVT_DIRECTION_SELL;
constexpr uint8_t kOpen = KVT_OFFSET_FLAG_OPEN;
constexpr uint8_t kClose = KVT_OFFSET_FLAG_CLOSE;
constexpr uint8_t kCloseToday = KVT_OFFSET_FLAG_CLOSE_TODAY;

/// The volumes of one side of a position.
struct SideVolumes {
  // The order of the fields is the order of the braces in the expectSide calls. The position is
  // signed and the other three counts are not.
  int32_t position;
  uint32_t today;
  uint32_t frozenOpen;
  uint32_t frozenClose;
};

// Compares all four volumes, so an event that moves a count it should leave alone fails here too.
void expectSide(const KVTPositionInternal& side, SideVolumes expected) {
  EXPECT_EQ(+side.position, expected.position);
  EXPECT_EQ(+side.todayPosition, expected.today);
  EXPECT_EQ(+side.frozenOpenVolume, expected.frozenOpen);
  EXPECT_EQ(+side.frozenCloseVolume, expected.frozenClose);
}

/// A GFEX day on lithium carbonate futures (multiple 10) and a call and a put on it; or the
/// same day on DCE, whose single-side positions are GFEX's.
struct GfexHoldings {
  // Takes the exchange as an argument so that a test can build the same instruments on another
  // one. The futures' multiple of 10 enters every profit worked out below.
  explicit GfexHoldings(uint8_t exchange = kExchangeGfex) : d(exchange) {
    lc = d.day.instrument("lc2509", "lc", KVT_PRODUCT_CLASS_FUTURES, 10);
    call = d.day.instrument("lc2509-C-80000", "lc_o", KVT_PRODUCT_CLASS_OPTIONS, 1);
    call->optionsType = KVT_OPTIONS_TYPE_CALL;
    put = d.day.instrument("lc2509-P-80000", "lc_o", KVT_PRODUCT_CLASS_OPTIONS, 1);
    put->optionsType = KVT_OPTIONS_TYPE_PUT;
  }
  // Gives null when the day's calculator is not of this class, which the first test rules out. The
  // exercise table goes through d.positions() and needs no cast.
  KvtGfexPositionCalculator* calculator() const {
    return dynamic_cast<KvtGfexPositionCalculator*>(d.positions());
  }
  /// A single yesterday position of hedge flag 1.
  void holdSingle(KVTInstrumentInternal* instrument, uint8_t direction, uint32_t volume,
                  double price, int64_t tradeID) {
    // The group is a member and is filled anew on each call, so it keeps the last instrument and
    // record; a later test passes it on under another hedge flag.
    singles.setInstrument(instrument);
    KVTPreSinglePositionInternal& record = *singles.getRecord(1);
    record.direction = direction;
    record.volume = volume;
    record.lastSettlementPrice = price;
    record.tradeID = tradeID;
    // 0 is expected for an unknown direction too: that case is logged, not reported through the
    // result.
    EXPECT_EQ(calculator()->openPreSinglePosition(1, &singles), 0);
  }
  KVTPositionInternal& longs() const { return *lc->longPosition; }
  KVTPositionInternal& shorts() const { return *lc->shortPosition; }

  PositionDay d;
  KVTInstrumentInternal* lc = nullptr;
  KVTInstrumentInternal* call = nullptr;
  KVTInstrumentInternal* put = nullptr;
  KvtPreSinglePositionGroup singles;
};

// The holdings are kept apart from ::testing::Test, which is abstract, so the exercise table can
// create a fresh set for every row.
struct GfexPositions : GfexHoldings, ::testing::Test {};

// One position through a whole day: 3 lots from yesterday, 4 bought, 5 sold, then 1 sold and 1
// canceled, leaving 1 of today's lots. The frozen counts must be back at zero after each order is
// done.
TEST_F(GfexPositions, ADayOfOpensAndClosesCheckedAfterEveryEvent) {
  ASSERT_NE(calculator(), nullptr);
  holdSingle(lc, kPreSingleLong, 3, 100, 9001);
  expectSide(longs(), {3, 0, 0, 0});
  d.expectEveryLevel(*lc, &Totals::longPosition, 3u, "long after the start of day");
  ASSERT_EQ(longs().detailCount(), 1);
  const KVTPositionDetailInternal& yesterday = *longs().detail(0);
  // A lot carried over has no opening trade in this session; its ID and price come from the single
  // position record.
  EXPECT_EQ(yesterday.trade, nullptr);
  EXPECT_EQ(+yesterday.tradeID, 9001);
  EXPECT_DOUBLE_EQ(+yesterday.openPrice, 100);
  EXPECT_EQ(+yesterday.remainingVolume, 3u);
  EXPECT_EQ(yesterday.uncombinedVolume, 3u);

  KvtOrderHandle* buy = d.order(lc, {kBuy, kOpen, 4, 102});
  d.report(buy);
  // The report alone moves no position: the 4 lots are only frozen, and the fill below turns them
  // into position.
  expectSide(longs(), {3, 0, 4, 0});
  d.expectEveryLevel(*lc, &Totals::frozenOpen, 4u, "frozen open of the buy");
  EXPECT_EQ(lc->totals.longFrozenOpen, 4u);

  d.fill(buy, 4, 102);
  expectSide(longs(), {7, 4, 0, 0});
  d.expectEveryLevel(*lc, &Totals::frozenOpen, 0u, "frozen open once bought");
  d.expectEveryLevel(*lc, &Totals::longPosition, 7u, "long once bought");
  // Counts the lots opened by today's trades, so the 3 carried over are not in it.
  EXPECT_EQ(longs().openedVolume, 4);
  ASSERT_EQ(longs().detailCount(), 2);
  const KVTPositionDetailInternal& today = *longs().detail(1);
  EXPECT_DOUBLE_EQ(+today.openPrice, 102);

  // Close today takes yesterday's detail first: GFEX walks all details, oldest first.
  KvtOrderHandle* sell = d.order(lc, {kSell, kCloseToday, 5, 103});
  d.report(sell);
  // A sell that closes freezes on the long side, the one it reduces.
  expectSide(longs(), {7, 4, 0, 5});
  d.expectEveryLevel(*lc, &Totals::frozenClose, 5u, "frozen close of the sell");
  EXPECT_EQ(lc->totals.longFrozenClose, 5u);

  KVTTradeInternal* sold = d.fill(sell, 5, 103);
  // 7 - 5 leaves 2. The walk used up yesterday's 3 and took 2 of today's 4, so the today count
  // falls by 2 and not by 5, although the order said close today.
  expectSide(longs(), {2, 2, 0, 0});
  d.expectEveryLevel(*lc, &Totals::longPosition, 2u, "long once sold");
  ASSERT_EQ(sold->closedDetails.size(), 2u);
  EXPECT_EQ(sold->closedDetails[0].detail, yesterday.publicPart());
  EXPECT_EQ(sold->closedDetails[0].volume, 3u);
  EXPECT_EQ(sold->closedDetails[1].detail, today.publicPart());
  EXPECT_EQ(sold->closedDetails[1].volume, 2u);
  // Each detail keeps the share of the trade that closed it, 3 and 2, and not the trade's full
  // volume of 5.
  ASSERT_EQ(yesterday.closeTradeCount(), 1);
  EXPECT_EQ(+yesterday.closeTrade(0)->volume, 3u);
  ASSERT_EQ(today.closeTradeCount(), 1);
  EXPECT_EQ(+today.closeTrade(0)->volume, 2u);
  // 3 x 10 x (103 - 100) + 2 x 10 x (103 - 102).
  EXPECT_DOUBLE_EQ(+longs().closeProfit, 110);
  d.expectEveryLevel(*lc, &Totals::closeProfit, 110.0, "close profit");
  EXPECT_DOUBLE_EQ(d.day.account.closeProfit, 110);
  // The today volume is the commission calculators' to lower.
  EXPECT_EQ(longs().openedVolume, 4);

  // Sell 2 more: 1 trades at a loss, the rest is canceled.
  KvtOrderHandle* sellRest = d.order(lc, {kSell, kClose, 2, 101});
  d.report(sellRest);
  expectSide(longs(), {2, 2, 0, 2});
  // The fill releases just the lot that traded; the other stays frozen until the cancel.
  d.fill(sellRest, 1, 101);
  expectSide(longs(), {1, 1, 0, 1});
  // 110 + 1 x 10 x (101 - 102).
  EXPECT_DOUBLE_EQ(d.day.account.closeProfit, 100);
  d.cancel(sellRest);
  expectSide(longs(), {1, 1, 0, 0});
  d.expectEveryLevel(*lc, &Totals::frozenClose, 0u, "frozen close after the cancel");

  // A short opened and canceled before it trades leaves nothing behind.
  KvtOrderHandle* sellOpen = d.order(lc, {kSell, kOpen, 2, 105});
  d.report(sellOpen);
  // An opening sell freezes on the short side, so the long position left over from above must not
  // change.
  expectSide(shorts(), {0, 0, 2, 0});
  EXPECT_EQ(lc->totals.shortFrozenOpen, 2u);
  d.cancel(sellOpen);
  expectSide(shorts(), {0, 0, 0, 0});
  d.expectEveryLevel(*lc, &Totals::frozenOpen, 0u, "frozen open after the cancel");
  expectSide(longs(), {1, 1, 0, 0});
}

/// An order of the exercise category, or a plain close, on an option: where it freezes.
struct ExerciseCase {
  const char* name;
  bool onPut;
  uint8_t direction;
  uint8_t orderFlag;
  bool releasedWhole;  // by the order's release, else by its cancel
  uint32_t longFrozenClose;
  uint32_t shortFrozenClose;
  // Counts ordinary closes only. A buy that exercises freezes 4 on the long side but adds to the
  // exercise totals instead, while a sell carrying the same flag is counted here like a plain
  // close.
  uint32_t frozenCloseTotal;
  uint32_t exercise;
  uint32_t callExercise;
  uint32_t putExercise;
};

// Each order fits a signed 32-bit count by itself, as 2,000,000,000 is below 2,147,483,647; only
// the second fill goes past the limit. Both signed counters must then show the same wrapped value.
TEST_F(GfexPositions, VolumesTooLargeForTheirCountersWrapAround) {
  // Two opening trades of 2,000,000,000 lots: 4,000,000,000 wraps to 4,000,000,000 - 2^32.
  constexpr uint32_t kHuge = 2'000'000'000;
  constexpr int32_t kWrapped = -294'967'296;
  for (int i = 0; i < 2; ++i) {
    KvtOrderHandle* buy = d.order(lc, {kBuy, kOpen, kHuge, 102});
    d.report(buy);
    d.fill(buy, kHuge, 102);
  }
  EXPECT_EQ(+longs().openedVolume, kWrapped);
  EXPECT_EQ(+longs().position, kWrapped);
}

// A plain buy close freezes the short side, but a buy that exercises uses up options held, so it
// freezes the long side. The release has to pick the same side and the same totals again, both
// when the whole order is released and when it is canceled.
TEST(GfexAndDcePositions, ExerciseFreezesTheLongSideAndIsReleasedWhereItWasFrozen) {
  const ExerciseCase cases[] = {
      {"exercise a call", false, kBuy, kOrderFlagExercise, true, 4, 0, 0, 4, 4, 0},
      {"exercise a put, canceled", true, kBuy, kOrderFlagExercise, false, 4, 0, 0, 4, 0, 4},
      {"sell of the exercise category", false, kSell, kOrderFlagExercise, false, 4, 0, 4, 0, 0, 0},
      {"buy close", false, kBuy, 0, false, 0, 4, 4, 0, 0, 0},
  };
  const std::pair<uint8_t, const char*> exchanges[] = {{kExchangeGfex, "GFEX"},
                                                       {kExchangeDce, "DCE single-side"}};
  for (const auto& [exchange, exchangeName] : exchanges) {
    for (const ExerciseCase& c : cases) {
      SCOPED_TRACE(std::string(exchangeName) + ": " + c.name);
      // Built anew for each row, since the checks compare absolute counts and need totals that
      // start at zero.
      GfexHoldings fresh(exchange);
      KVTInstrumentInternal* option = c.onPut ? fresh.put : fresh.call;
      KvtOrderHandle* order =
          fresh.d.order(option, {c.direction, kClose, 4, 0, KVT_ORDER_TYPE_LIMIT, c.orderFlag});
      fresh.d.report(order);
      EXPECT_EQ(+option->longPosition->frozenCloseVolume, c.longFrozenClose);
      EXPECT_EQ(+option->shortPosition->frozenCloseVolume, c.shortFrozenClose);
      fresh.d.expectEveryLevel(*option, &Totals::frozenClose, c.frozenCloseTotal, "frozen close");
      fresh.d.expectEveryLevel(*option, &Totals::execFrozen, c.exercise, "exercise");
      // The exercise total is also kept by option type: 4 lots on a call go to the call part and
      // leave the put part at 0.
      fresh.d.expectEveryLevel(*option, &Totals::callExecFrozen, c.callExercise, "call part");
      fresh.d.expectEveryLevel(*option, &Totals::putExecFrozen, c.putExercise, "put part");

      if (c.releasedWhole) {
        // Releases the order's whole volume through the calculator, where the other branch goes
        // through a cancel of the order.
        fresh.d.positions()->unfreezePosition(order);
      } else {
        fresh.d.cancel(order);
      }
      EXPECT_EQ(+option->longPosition->frozenCloseVolume, 0u);
      EXPECT_EQ(+option->shortPosition->frozenCloseVolume, 0u);
      fresh.d.expectEveryLevel(*option, &Totals::frozenClose, 0u, "frozen close released");
      fresh.d.expectEveryLevel(*option, &Totals::execFrozen, 0u, "exercise released");
      fresh.d.expectEveryLevel(*option, &Totals::callExecFrozen, 0u, "call part released");
      fresh.d.expectEveryLevel(*option, &Totals::putExecFrozen, 0u, "put part released");
    }
  }
}

// Repeated events must not book twice: two reports freeze 3 lots and not 6. After the first
// release the next two do nothing; the counts are unsigned, so taking 3 from 0 again would wrap to
// 4,294,967,293.
TEST_F(GfexPositions, OrderEventsBookOnceAndOddOrdersOnlyTheirTotals) {
  KvtOrderHandle* buy = d.order(lc, {kBuy, kOpen, 3, 100});
  d.report(buy);
  d.report(buy);
  expectSide(longs(), {0, 0, 3, 0});
  d.positions()->unfreezePosition(buy);
  d.positions()->unfreezeRemainPosition(buy);
  d.positions()->unfreezePosition(buy);
  expectSide(longs(), {0, 0, 0, 0});
  d.expectEveryLevel(*lc, &Totals::frozenOpen, 0u, "released once");

  // No offset at all: the flag is set and nothing else moves.
  KvtOrderHandle* offsetless = d.order(lc, {kSell, 5, 2, 100});
  EXPECT_EQ(d.positions()->freezePosition(offsetless), 0);
  EXPECT_NE(offsetless->record()->calcFlags & kCalcPositionFrozen, 0);
  d.expectEveryLevel(*lc, &Totals::frozenClose, 0u, "no offset");

  // No side: no position moves, but the both-sides totals do.
  KvtOrderHandle* sideless = d.order(lc, {0, kOpen, 3, 100});
  d.report(sideless);
  expectSide(longs(), {0, 0, 0, 0});
  expectSide(shorts(), {0, 0, 0, 0});
  d.expectEveryLevel(*lc, &Totals::frozenOpen, 3u, "sideless open");
  // The order has neither side, so its 3 lots appear in the combined total while the long and
  // short parts stay 0. The cancel must take them out of that total again.
  EXPECT_EQ(lc->totals.longFrozenOpen + lc->totals.shortFrozenOpen, 0u);
  d.cancel(sideless);
  d.expectEveryLevel(*lc, &Totals::frozenOpen, 0u, "sideless open canceled");
}

// A pre-position with 5 long lots is accepted with 0 but creates neither volume nor details. The
// same start of day through a single position does book its lots.
TEST_F(GfexPositions, YesterdayArrivesOnlyAsSinglePositions) {
  KvtPrePositionGroup yesterday;
  yesterday.setInstrument(lc);
  yesterday.getRecord(1)->longYdPosition = 5;
  EXPECT_EQ(calculator()->openPrePosition(1, &yesterday), 0);
  expectSide(longs(), {0, 0, 0, 0});
  EXPECT_EQ(longs().detailCount(), 0);

  holdSingle(lc, kPreSingleShort, 2, 99, 9002);
  expectSide(shorts(), {2, 0, 0, 0});
  d.expectEveryLevel(*lc, &Totals::shortPosition, 2u, "short from a single position");
  // Lots carried over are position but not opened today.
  EXPECT_EQ(shorts().openedVolume, 0);

  LogWatch log;
  holdSingle(lc, kPreSingleUnknown, 4, 99, 9003);
  EXPECT_EQ(log.count("pre-single-position direction invalid: 0"), 1u);
  // Flag 4 is accepted without effect, and the short lots booked before stay as they were.
  EXPECT_EQ(calculator()->openPreSinglePosition(4, &singles), 0);
  expectSide(longs(), {0, 0, 0, 0});
  expectSide(shorts(), {2, 0, 0, 0});
}

// The detail method is called directly here, so nothing is split beforehand. Yesterday's 3
// combined lots are passed over and today's 4 are closed, leaving 1 of the 5 without a lot to
// close. The result is -1, but the 4 closed lots are not rolled back.
TEST_F(GfexPositions, TheWalkSkipsCombinedLotsAndKeepsWhatItClosed) {
  holdSingle(lc, kPreSingleLong, 3, 100, 9001);
  d.fill(d.order(lc, {kBuy, kOpen, 4, 102}), 4, 102);
  // Marks the lots as combined on the detail itself, without a spread or a combinator.
  longs().detail(0)->combineVolume(3);

  KVTTradeInternal* sold = d.day.trade(d.order(lc, {kSell, kCloseToday, 5, 103}), 5, 103);
  LogWatch log;
  EXPECT_EQ(calculator()->closePositionDetail(sold), -1);
  EXPECT_EQ(log.count("close position maybe has error, remaining volume: 1."), 1u);
  ASSERT_EQ(sold->closedDetails.size(), 1u);
  EXPECT_EQ(sold->closedDetails[0].volume, 4u);
  EXPECT_EQ(+longs().detail(0)->remainingVolume, 3u);
  EXPECT_EQ(+longs().detail(1)->remainingVolume, 0u);
  EXPECT_EQ(+longs().todayPosition, 0u);

  // A trade of no lots is complete at once: it returns 0 and records no closed detail, even with
  // no free lot to be found.
  KVTTradeInternal* nothing = d.day.trade(d.order(lc, {kSell, kClose, 1, 103}), 0, 103);
  EXPECT_EQ(calculator()->closePositionDetail(nothing), 0);
  EXPECT_TRUE(nothing->closedDetails.empty());
}

// The same 2 lots on a future of multiple 1 would book 2 x (55 - 40) = 30; for an option the
// position closes normally and the profit stays 0.
TEST_F(GfexPositions, OptionsBookNoCloseProfit) {
  d.fill(d.order(call, {kBuy, kOpen, 2, 40}), 2, 40);
  KVTTradeInternal* sold = d.fill(d.order(call, {kSell, kClose, 2, 55}), 2, 55);
  EXPECT_EQ(sold->closedDetails.size(), 1u);
  EXPECT_EQ(+call->longPosition->position, 0);
  EXPECT_DOUBLE_EQ(+call->longPosition->closeProfit, 0);
  EXPECT_DOUBLE_EQ(d.day.account.closeProfit, 0);
}

// The position methods tell a missing instrument, -1, from a missing side, -2, while the detail
// methods answer -1 to both and also to an offset that does not suit the call. None of the refused
// trades may leave lots or details behind.
TEST_F(GfexPositions, BadTradesAreRefused) {
  KVTTradeInternal orphan;
  orphan.volume = 1;
  LogWatch log;
  EXPECT_EQ(calculator()->openPosition(&orphan), -1);
  EXPECT_EQ(calculator()->closePosition(&orphan), -1);
  // Counted before the detail methods run, so the two messages come from the open and the close
  // above.
  EXPECT_EQ(log.count("trade report instrument is nullptr."), 2u);
  EXPECT_EQ(calculator()->openPositionDetail(&orphan), -1);
  EXPECT_EQ(calculator()->closePositionDetail(&orphan), -1);

  KVTTradeInternal* sideless = d.day.trade(d.order(lc, {0, kOpen, 1, 100}), 1, 100);
  EXPECT_EQ(calculator()->openPosition(sideless), -2);
  EXPECT_EQ(calculator()->closePosition(sideless), -2);
  EXPECT_EQ(calculator()->openPositionDetail(sideless), -1);
  EXPECT_EQ(calculator()->closePositionDetail(sideless), -1);
  KVTTradeInternal* closeAsOpen = d.day.trade(d.order(lc, {kBuy, kClose, 1, 100}), 1, 100);
  EXPECT_EQ(calculator()->openPositionDetail(closeAsOpen), -1);
  KVTTradeInternal* openAsClose = d.day.trade(d.order(lc, {kSell, kOpen, 1, 100}), 1, 100);
  EXPECT_EQ(calculator()->closePositionDetail(openAsClose), -1);
  KVTTradeInternal* offsetless = d.day.trade(d.order(lc, {kSell, 5, 1, 100}), 1, 100);
  EXPECT_EQ(calculator()->closePositionDetail(offsetless), -1);
  expectSide(longs(), {0, 0, 0, 0});
  EXPECT_EQ(longs().detailCount(), 0);
}

/// A calculator built on GFEX's that extends only the open freeze, under its own log tag.
class ExtendedFreeze : public KvtGfexPositionCalculator {
 public:
  // The tag passed to the base class is put in front of its log messages, which the end of the
  // next test checks.
  explicit ExtendedFreeze(KvtModelContext* context)
      : KvtGfexPositionCalculator(context, "[ext] ") {}
  // Records the volume and then hands it to the base method, without which nothing would be
  // frozen. Releases arrive here as well, so the unsigned volume may stand for a negative change.
  int32_t freezeOpenVolume(KVTInstrumentInternal* instrument, uint8_t hedgeFlag, uint8_t direction,
                           uint32_t volume) override {
    seen.push_back(volume);
    return KvtGfexPositionCalculator::freezeOpenVolume(instrument, hedgeFlag, direction, volume);
  }
  std::vector<uint32_t> seen;
};

// A release passes its volume negated in unsigned arithmetic: 1 lot arrives as 4,294,967,295 and 2
// lots as 4,294,967,294. Added to the 3 frozen first, they wrap back to exactly 0.
TEST_F(GfexPositions, AnExtendedFreezeSeesEveryReleaseAsItsNegatedVolume) {
  ExtendedFreeze extended(&d.day.context);
  KvtOrderHandle* buy = d.order(lc, {kBuy, kOpen, 3, 100});
  extended.freezePosition(buy);
  // Released for the traded lot only, so 2 are left for the remainder call. The trade itself is
  // never opened on this calculator, which is why the position stays 0.
  extended.unfreezePosition(d.day.trade(buy, 1, 100));
  extended.unfreezeRemainPosition(buy);
  EXPECT_EQ(extended.seen, (std::vector<uint32_t>{3, 0u - 1, 0u - 2}));
  expectSide(longs(), {0, 0, 0, 0});

  KVTTradeInternal orphan;
  LogWatch log;
  EXPECT_EQ(extended.openPosition(&orphan), -1);
  EXPECT_EQ(log.count("[ext] trade report instrument is nullptr."), 1u);
}

}  // namespace
}  // namespace kvt
