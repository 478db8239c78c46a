// The start of the day fed by hand: combination instruments with their products and legs, and
// yesterday's positions, single positions and combined positions reaching the calculators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/comb_product.h"
#include "model/exchange.h"
#include "model/instrument.h"
#include "model/order_commission.h"
#include "model/position.h"
#include "model/record_text.h"
#include "storage_fixture.h"
#include "support/process_log.h"

namespace kvt {
namespace {

namespace ev = storage_event;
using mirror_test::setText;
using mirror_test::StorageFixture;
using mirror_test::val;
using testing_support::LogWatch;

/// The subscription topic of yesterday's single positions.
constexpr uint32_t kSinglePositionTopic = 12;

/// Opens yesterday's volumes on the instrument's positions, as a position calculator does,
/// and notes each call.
class OpeningPositionCalculator : public KvtPositionCalculator {
 public:
  // The group is kept as an untyped address so that one struct serves both kinds of group and both
  // calculators. The tests compare it and do not read through it.
  struct Call {
    uint8_t hedgeFlag;
    const void* group;
  };
  // Expects the record to be in the group under this hedge flag and the instrument to be set, as
  // neither is checked. Volumes are added, not assigned, so records of different hedge flags
  // accumulate: 4 long and 1 short, then 0 and 2, leave 4 and 3.
  int32_t openPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override {
    prePositions.push_back({hedgeFlag, group});
    const KVTPrePositionInternal* record = group->getRecord(hedgeFlag);
    KVTInstrumentInternal* instrument = group->instrument();
    instrument->longPosition->position += static_cast<int32_t>(record->longYdPosition);
    instrument->shortPosition->position += static_cast<int32_t>(record->shortYdPosition);
    return 0;
  }
  // A single position has one direction, so its volume goes to one side of the instrument: long
  // for kPreSingleLong, short for anything else.
  int32_t openPreSinglePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group) override {
    singlePositions.push_back({hedgeFlag, group});
    const KVTPreSinglePositionInternal* record = group->getRecord(hedgeFlag);
    KVTInstrumentInternal* instrument = group->instrument();
    KVTPositionInternal* side =
        record->direction == kPreSingleLong ? instrument->longPosition : instrument->shortPosition;
    side->position += static_cast<int32_t>(record->volume);
    return 0;
  }
  std::vector<Call> prePositions;
  std::vector<Call> singlePositions;
};

// Books no margin. It notes the calls and gives back a chosen result, so a test can see both that
// the margin step was reached and what follows when it fails.
class MarginBooking : public KvtMoneyCalculator {
 public:
  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group) override {
    prePositions.push_back({hedgeFlag, group});
    return result;
  }
  int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag,
                                          KvtPreSinglePositionGroup* group) override {
    singlePositions.push_back({hedgeFlag, group});
    return 0;
  }
  std::vector<OpeningPositionCalculator::Call> prePositions;
  std::vector<OpeningPositionCalculator::Call> singlePositions;
  // Returned for yesterday's positions; a test sets it nonzero to play a refusal. Single positions
  // ignore it and give 0.
  int32_t result = 0;
};

// Keeps the two forms of pairing apart: the call without arguments, which combines everything,
// raises a counter, while the call for one combination notes its flag, combination and volume.
// Tests can thus show which form the mirror used.
class RecordingCombinator : public KvtPositionCombinator {
 public:
  struct Call {
    uint8_t hedgeFlag;
    KvtCombInstrument* combInstrument;
    int32_t volume;
  };
  int32_t combinePositions() override {
    ++combineAllCount;
    return 0;
  }
  int32_t combinePositions(uint8_t hedgeFlag, KvtCombInstrument* combInstrument,
                           int32_t volume) override {
    calls.push_back({hedgeFlag, combInstrument, volume});
    return 0;
  }
  int combineAllCount = 0;
  std::vector<Call> calls;
};

/// The calculators of one exchange, owned by it.
struct Calculators {
  // Plain pointers for looking at calculators that the exchange owns. They are good as long as the
  // exchange keeps them, so after storage.clear() a test has to call install() again.
  OpeningPositionCalculator* position = nullptr;
  MarginBooking* money = nullptr;
  RecordingCombinator* combinator = nullptr;
};

class StartOfDayTest : public ::testing::Test, public StorageFixture {
 protected:
  // Call it after login() has made the exchange: the lookup result is used without a null check.
  Calculators install(uint8_t code) {
    KVTExchangeInternal* exchange = storage.exchanges().findByDescriptor(code);
    Calculators c;
    auto position = std::make_unique<OpeningPositionCalculator>();
    auto money = std::make_unique<MarginBooking>();
    auto combinator = std::make_unique<RecordingCombinator>();
    // The plain pointers have to be taken before the moves below, which leave the three
    // unique_ptrs empty.
    c.position = position.get();
    c.money = money.get();
    c.combinator = combinator.get();
    exchange->setPositionCalculator(std::move(position));
    exchange->setMoneyCalculator(std::move(money));
    exchange->setPositionCombinator(std::move(combinator));
    return c;
  }

  // The leg IDs are made up from the index, such as "left-3", and match no instrument. A leg that
  // is found was therefore found by its index, and the ID serves to recognise the leg in the log.
  static FtdPreCombInstrument combInstrument(uint8_t exchange, uint32_t index,
                                             const std::string& id, const std::string& product,
                                             uint32_t left, uint32_t right, char hedge = '1',
                                             uint64_t priority = 5) {
    FtdPreCombInstrument r{};
    r.exchangeDescriptor = exchange;
    r.combInstrumentIndex = index;
    setText(r.combInstrumentID, id);
    r.combHedgeFlag = hedge;
    r.combFlag = '0';
    r.combType = '1';
    r.combPriority.setDecimal(priority);
    setText(r.combProductID, product);
    r.leftInstrumentIndex = left;
    setText(r.leftInstrumentID, "left-" + std::to_string(left));
    // The left leg is the bought one and the right leg, with '1', the sold one, as the checks
    // against kLegBuy and kLegSell confirm.
    r.leftDirection = '0';
    r.rightInstrumentIndex = right;
    setText(r.rightInstrumentID, "right-" + std::to_string(right));
    r.rightDirection = '1';
    return r;
  }
  // Sets no settlement price, so a price found later on the stored record did not come from the
  // fed one.
  static FtdPrePosition prePosition(const std::string& id, char hedge, int32_t longVolume,
                                    int32_t shortVolume) {
    FtdPrePosition r{};
    setText(r.investorID, "00042");
    setText(r.instrumentID, id);
    r.hedgeFlag = hedge;
    r.longYdPosition = longVolume;
    r.shortYdPosition = shortVolume;
    return r;
  }
  // The trade ID and the hedge flag are the same in each record; tests vary the exchange,
  // instrument, direction and volume, and change the flag afterwards where they need a bad one.
  static FtdPreSinglePosition singlePosition(uint8_t exchange, const std::string& id,
                                             char direction, int32_t volume) {
    FtdPreSinglePosition r{};
    r.exchangeID = exchange;
    setText(r.instrumentID, id);
    r.hedgeFlag = '1';
    r.tradeId.setDecimal(9001);
    r.direction = direction;
    r.volume = volume;
    r.lastSettlementPrice = 4000;
    return r;
  }
  // ID and index are given separately so that a test can make them disagree, for example a known
  // ID with the unknown index 77.
  static FtdPreCombPosition combPosition(const std::string& id, uint32_t index, int32_t volume) {
    FtdPreCombPosition r{};
    setText(r.combInstrumentID, id);
    r.combInstrumentIndex = index;
    r.combHedgeFlag = '1';
    r.combPosition = volume;
    return r;
  }
  static FtdInstrumentRatio ratio(const std::string& id, char hedge) {
    FtdInstrumentRatio r{};
    setText(r.instrumentID, id);
    r.hedgeFlag = hedge;
    r.longMarginRatioByMoney = 0.12;
    return r;
  }
  /// One band: 0.1 a message for 1 to 100 messages.
  static FtdInstrumentDeclarationRate declarationRate(const std::string& id, uint32_t index) {
    FtdInstrumentDeclarationRate r{};
    setText(r.instrumentID, id);
    r.instrumentIndex = index;
    r.levelCapacity = 4;
    r.rowCount = 1;
    FtdDeclarationRateRow row{};
    row.amountLowerBound = 1;
    row.amountUpperBound = 100;
    row.ratioLowerBound = 0;
    row.ratioUpperBound = 1000;
    // One digit with one decimal place encodes 0.1, the rate that
    // DeclarationRatesAreLoadedOnTheInstrument reads back.
    row.rateDigits = 1;
    row.rateDecimals = 1;
    std::memcpy(&r.rows[0], &row, sizeof row);
    return r;
  }

  KVTInstrumentInternal* instrumentOf(const char* id) { return storage.instruments().find(id); }
  KvtCombInstrument* combOf(const char* id) { return storage.combInstruments().find(id); }
  // Compares addresses, so it finds this very position object and not one with equal content.
  bool listed(const KVTPositionInternal* position) {
    const KvtAccount& account = storage.accountRecord();
    for (int i = 0; i < account.positionCount(); ++i) {
      if (account.position(i) == position) return true;
    }
    return false;
  }
};

TEST_F(StartOfDayTest, StaticPushBuildsCombInstrumentsAndYesterdaysPositions) {
  login({5});
  const Calculators cffex = install(5);
  // Set before any single position is fed, because the mirror recognises the end of that push by
  // comparing a packet's number with this one.
  storage.tracker().setExpectedSeqNo(kSinglePositionTopic, 21);  // the last packet is 21
  // Both legs have to be known before the combination arrives, as it looks for them just once.
  ASSERT_EQ(sync(ev::kInstrument, instrument(5, 3, "IF2505", "IF", "IF")), 0);
  ASSERT_EQ(sync(ev::kInstrument, instrument(5, 4, "IF2506", "IF", "IF")), 0);
  ASSERT_EQ(sync(ev::kCombInstrument, combInstrument(5, 10, "SP IF2505&IF2506", "SP", 3, 4)), 0);

  // The combination hangs under its product and the placeholder group of its exchange.
  KvtCombInstrument* spread = combOf("SP IF2505&IF2506");
  ASSERT_NE(spread, nullptr);
  EXPECT_EQ(storage.combInstruments().findByRefIndex(10), spread);
  ASSERT_NE(spread->combProduct, nullptr);
  EXPECT_EQ(spread->combProduct->id(), "SP");
  ASSERT_NE(spread->combProduct->group, nullptr);
  EXPECT_EQ(spread->combProduct->group->id(), "_DefCombPGroup");
  EXPECT_TRUE(spread->combProduct->group->hasCombProduct(spread->combProduct));
  KVTExchangeInternal* exchange = storage.exchanges().findByDescriptor(5);
  EXPECT_EQ(spread->exchange(), exchange);
  // One group even though the exchange was given no group by name: the placeholder is made on
  // demand and registered with the exchange.
  EXPECT_EQ(exchange->combProductGroupCount(), 1);
  EXPECT_EQ(spread->getPositionCombinator(), cffex.combinator);
  // Both legs know the combination, and its values are priced: 10 x 100 each.
  EXPECT_EQ(spread->leftInstrument, instrumentOf("IF2505"));
  EXPECT_EQ(spread->rightInstrument, instrumentOf("IF2506"));
  EXPECT_EQ(val(spread->leftDirection), kLegBuy);
  EXPECT_EQ(val(spread->rightDirection), kLegSell);
  ASSERT_EQ(instrumentOf("IF2505")->combInstrumentCount(), 1u);
  EXPECT_EQ(instrumentOf("IF2505")->combInstrument(0), spread);
  EXPECT_EQ(instrumentOf("IF2506")->combInstrument(0), spread);
  EXPECT_DOUBLE_EQ(spread->leftValue, 1000);
  EXPECT_DOUBLE_EQ(spread->rightValue, 1000);
  // The record's hedge flag is the character '1', while the mirror's own tables use the number 1.
  // The same conversion holds for the positions below.
  EXPECT_EQ(spread->priorityOf(1), 5);
  EXPECT_NE(spread->combPositionOf(1), nullptr);

  // Yesterday's position opens through the calculators and lists the held side only.
  KVTInstrumentInternal* front = instrumentOf("IF2505");
  // Long 3 and short 0, so the long side must enter the account's list and the short side must
  // stay out.
  ASSERT_EQ(sync(ev::kPrePosition, prePosition("IF2505", '1', 3, 0), 8), 0);
  KvtPrePositionGroup* group = storage.prePositions().find("IF2505");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->instrument(), front);
  ASSERT_EQ(cffex.position->prePositions.size(), 1u);
  EXPECT_EQ(cffex.position->prePositions[0].hedgeFlag, 1);
  EXPECT_EQ(cffex.position->prePositions[0].group, group);
  ASSERT_EQ(cffex.money->prePositions.size(), 1u);
  EXPECT_EQ(cffex.money->prePositions[0].group, group);
  // The instrument points at the group's own record, at the place of its hedge flag, and the
  // account lists the public part of that same record. There is one record seen from three places,
  // not three copies.
  EXPECT_EQ(front->prePositions[1], group->getRecord(1));
  EXPECT_EQ(storage.accountRecord().prePositionCount(), 1);
  EXPECT_EQ(storage.accountRecord().prePosition(0), group->getRecord(1)->publicPart());
  EXPECT_DOUBLE_EQ(group->getRecord(1)->preSettlementPrice, 100);
  EXPECT_TRUE(listed(front->longPosition));
  EXPECT_FALSE(listed(front->shortPosition));

  // Single positions open their side; only the announced last one combines everything.
  ASSERT_EQ(sync(ev::kPreSinglePosition, singlePosition(5, "IF2506", '1', 2), 20), 0);
  EXPECT_EQ(cffex.combinator->combineAllCount, 0);
  ASSERT_EQ(sync(ev::kPreSinglePosition, singlePosition(5, "IF2505", '0', 1), 21), 0);
  EXPECT_EQ(cffex.combinator->combineAllCount, 1);
  ASSERT_EQ(cffex.position->singlePositions.size(), 2u);
  EXPECT_EQ(cffex.money->singlePositions.size(), 2u);
  KvtPreSinglePositionGroup* single = storage.preSinglePositions().find("IF2506");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->instrument(), instrumentOf("IF2506"));
  EXPECT_EQ(val(single->getRecord(1)->direction), kPreSingleShort);
  EXPECT_TRUE(listed(instrumentOf("IF2506")->shortPosition));
  EXPECT_FALSE(listed(instrumentOf("IF2506")->longPosition));

  // Yesterday's combined position pairs its volume under comb hedge flag 1.
  ASSERT_EQ(sync(ev::kPreCombPosition, combPosition("SP IF2505&IF2506", 10, 2), 30), 0);
  ASSERT_EQ(cffex.combinator->calls.size(), 1u);
  EXPECT_EQ(cffex.combinator->calls[0].hedgeFlag, 1);
  EXPECT_EQ(cffex.combinator->calls[0].combInstrument, spread);
  EXPECT_EQ(cffex.combinator->calls[0].volume, 2);
  EXPECT_NE(storage.preCombPositions().find("SP IF2505&IF2506"), nullptr);
}

TEST_F(StartOfDayTest, CombInstrumentRecordsOfEveryShape) {
  login({3, 5});
  const Calculators dce = install(3);
  const Calculators cffex = install(5);
  ASSERT_EQ(sync(ev::kInstrument, instrument(5, 3, "IF2505", "IF", "IF")), 0);
  ASSERT_EQ(sync(ev::kInstrument, instrument(3, 7, "m2505", "m", "m")), 0);

  // No product ID: the placeholder product, one per exchange, each on its own exchange.
  ASSERT_EQ(sync(ev::kCombInstrument, combInstrument(5, 10, "SP IF", "", 3, 99)), 0);
  ASSERT_EQ(sync(ev::kCombInstrument, combInstrument(3, 11, "SP m", "", 7, 99)), 0);
  KvtCombInstrument* index = combOf("SP IF");
  KvtCombInstrument* meal = combOf("SP m");
  ASSERT_NE(index, nullptr);
  ASSERT_NE(meal, nullptr);
  EXPECT_EQ(index->combProduct->id(), "_DefCombProduct");
  EXPECT_EQ(meal->combProduct->id(), "_DefCombProduct");
  // The two placeholders have equal IDs but are different objects. If they were shared, one
  // combination would end up with the other exchange's combinator.
  EXPECT_NE(index->combProduct, meal->combProduct);
  EXPECT_EQ(meal->combProduct->group->id(), "_DefCombPGroup");
  EXPECT_EQ(index->getPositionCombinator(), cffex.combinator);
  EXPECT_EQ(meal->getPositionCombinator(), dce.combinator);

  // The unknown right leg is left out and not looked for when it arrives later.
  EXPECT_EQ(index->leftInstrument, instrumentOf("IF2505"));
  EXPECT_EQ(index->rightInstrument, nullptr);
  // Index 99 now exists, but the combination is not revisited. An instrument has to come before
  // the combinations that use it.
  ASSERT_EQ(sync(ev::kInstrument, instrument(5, 99, "IF2506", "IF", "IF")), 0);
  EXPECT_EQ(index->rightInstrument, nullptr);

  // The same index again brings another flag's priority and makes nothing new.
  const size_t combinations = storage.combInstruments().count();
  const size_t products = storage.combProducts().count();
  ASSERT_EQ(sync(ev::kCombInstrument, combInstrument(5, 10, "SP IF", "", 3, 99, '3', 42)), 0);
  EXPECT_EQ(storage.combInstruments().count(), combinations);
  EXPECT_EQ(storage.combProducts().count(), products);
  // Priorities are kept per hedge flag: 42 under flag 3 must leave the earlier 5 under flag 1
  // alone.
  EXPECT_EQ(index->priorityOf(3), 42);
  EXPECT_EQ(index->priorityOf(1), 5);

  // An ID that fills all 36 bytes is kept whole.
  const std::string full(36, 'Z');
  ASSERT_EQ(sync(ev::kCombInstrument, combInstrument(5, 12, full, "SP", 3, 99)), 0);
  EXPECT_NE(storage.combInstruments().find(full), nullptr);
}

TEST_F(StartOfDayTest, CombInstrumentOfAnExchangeNotLoggedInIsKeptWithoutOne) {
  login({5});
  LogWatch log;
  // Exchange 6 is not among those logged in, and no instrument exists. The record still returns 0
  // and is kept, without exchange, combinator or legs; the log is the one place that tells of the
  // gaps.
  ASSERT_EQ(sync(ev::kCombInstrument, combInstrument(6, 10, "SP si", "", 1, 2)), 0);
  KvtCombInstrument* orphan = combOf("SP si");
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(orphan->exchange(), nullptr);
  EXPECT_EQ(orphan->getPositionCombinator(), nullptr);
  EXPECT_EQ(log.count("comb-product group set exchange failed: _DefCombPGroup, exchange "
                      "descriptor=6"),
            1u);
  EXPECT_EQ(log.count("left instrument not found: id=left-1, ref-index=1"), 1u);
  EXPECT_EQ(log.count("right instrument not found: id=right-2, ref-index=2"), 1u);
}

TEST_F(StartOfDayTest, ParkedYesterdayPositionsRunOnceWhenTheirInstrumentIsPriced) {
  // Either kind of rate record prices the instrument first.
  for (const uint32_t pricing : {ev::kInstrumentRatio, ev::kDeclarationRate}) {
    SCOPED_TRACE(pricing);
    // Both passes share one storage. The reset takes the exchange and its calculators with it, so
    // login and install have to follow in this order before records are fed.
    storage.clear();
    login({1});
    const Calculators shfe = install(1);
    // The instrument is not known yet, so these records are parked under their instrument ID; feed
    // order matters, since the checks below expect flag 1 before flag 3.
    ASSERT_EQ(sync(ev::kPrePosition, prePosition("cu2505", '1', 4, 1)), 0);
    ASSERT_EQ(sync(ev::kPrePosition, prePosition("cu2505", '3', 0, 2)), 0);
    ASSERT_EQ(sync(ev::kPrePosition, prePosition("al2505", '1', 6, 0)), 0);
    EXPECT_EQ(storage.prePositions().parkedCount("cu2505"), 2u);

    // The instrument alone applies nothing.
    ASSERT_EQ(sync(ev::kInstrument, instrument(1, 11, "cu2505", "cu", "cu")), 0);
    // Parked records wait for a rate record, not for the instrument itself. Running them here
    // would open positions before the instrument is priced.
    EXPECT_TRUE(shfe.position->prePositions.empty());

    const int result = pricing == ev::kInstrumentRatio
                           ? sync(pricing, ratio("cu2505", '1'))
                           : sync(pricing, declarationRate("cu2505", 11));
    ASSERT_EQ(result, 0);
    ASSERT_EQ(shfe.position->prePositions.size(), 2u);
    EXPECT_EQ(shfe.position->prePositions[0].hedgeFlag, 1);
    EXPECT_EQ(shfe.position->prePositions[1].hedgeFlag, 3);
    EXPECT_EQ(shfe.money->prePositions.size(), 2u);
    EXPECT_EQ(storage.prePositions().parkedCount("cu2505"), 0u);
    KVTInstrumentInternal* copper = instrumentOf("cu2505");
    // Both hedge flags add up on the same two positions: long 4 + 0 and short 1 + 2.
    EXPECT_EQ(val(copper->longPosition->position), 4);
    EXPECT_EQ(val(copper->shortPosition->position), 3);
    EXPECT_EQ(storage.accountRecord().prePositionCount(), 2);

    // A second rate record finds nothing parked; the instrument that never came stays parked.
    ASSERT_EQ(sync(ev::kInstrumentRatio, ratio("cu2505", '3')), 0);
    EXPECT_EQ(shfe.position->prePositions.size(), 2u);
    EXPECT_EQ(storage.prePositions().parkedCount("al2505"), 1u);
    // A parked record is not yet in the container, so find() gives null although parkedCount() is
    // 1.
    EXPECT_EQ(storage.prePositions().find("al2505"), nullptr);
  }
}

TEST_F(StartOfDayTest, DeclarationRatesAreLoadedOnTheInstrument) {
  login({1});
  ASSERT_EQ(sync(ev::kInstrument, instrument(1, 11, "cu2505", "cu", "cu")), 0);
  ASSERT_EQ(sync(ev::kDeclarationRate, declarationRate("cu2505", 11)), 0);
  // The first band is at 0, 0.
  const KVTOrderCommissionRatio* band = instrumentOf("cu2505")->getOrderCommissionRatio(0, 0);
  ASSERT_NE(band, nullptr);
  EXPECT_NEAR(val(band->rate), 0.1, 1e-12);
  // Unlike yesterday's positions, a declaration rate for an unknown instrument is not parked but
  // refused.
  EXPECT_EQ(sync(ev::kDeclarationRate, declarationRate("zn2505", 12)), -23004);
}

TEST_F(StartOfDayTest, YesterdayPositionRefusalsAndTheEmptySide) {
  login({1});
  const Calculators shfe = install(1);
  ASSERT_EQ(sync(ev::kInstrument, instrument(1, 11, "cu2505", "cu", "cu")), 0);
  KVTInstrumentInternal* copper = instrumentOf("cu2505");

  // A side without volume leaves the account's list.
  storage.accountRecord().addPosition(copper->shortPosition);
  ASSERT_EQ(sync(ev::kPrePosition, prePosition("cu2505", '1', 2, 0)), 0);
  EXPECT_TRUE(listed(copper->longPosition));
  EXPECT_FALSE(listed(copper->shortPosition));

  LogWatch log;
  const FtdPrePosition good = prePosition("cu2505", '1', 1, 1);
  // A length of 95 instead of the record's size is refused before any field is used.
  EXPECT_EQ(storage.storeSync(ev::kPrePosition, reinterpret_cast<const uint8_t*>(&good), 95, 2, 1),
            kErrTaskNoData);
  // Hedge flag '7' is refused by the container, which returns -23011 and logs it; the calculators
  // are not reached, as the call count below confirms.
  EXPECT_EQ(sync(ev::kPrePosition, prePosition("cu2505", '7', 1, 1)), -23011);
  EXPECT_EQ(log.count("add pre-position data failed."), 1u);
  // A record run again from the park whose instrument is still unknown.
  const FtdPrePosition stray = prePosition("zn2505", '1', 1, 0);
  // The two zeros at the end mark a record run again, where normal feeding passes other values. It
  // must fail with -23004 and not be parked once more, or it would go round without end.
  EXPECT_EQ(storage.storeSync(ev::kPrePosition, reinterpret_cast<const uint8_t*>(&stray),
                              sizeof stray, 0, 0),
            -23004);
  EXPECT_EQ(storage.prePositions().parkedCount("zn2505"), 0u);
  // Of the records fed so far, the first alone reached the calculator; the short, the wrongly
  // flagged and the stray one did not.
  EXPECT_EQ(shfe.position->prePositions.size(), 1u);

  // A margin the calculator refuses is logged and the position kept.
  shfe.money->result = -7;
  ASSERT_EQ(sync(ev::kPrePosition, prePosition("cu2505", '2', 1, 0)), 0);
  EXPECT_EQ(log.count("update pre-position margin failed, error-code: -7"), 1u);
  EXPECT_EQ(copper->prePositions[2], storage.prePositions().find("cu2505")->getRecord(2));
}

TEST_F(StartOfDayTest, LastSinglePositionCombinesEvenWhenItIsDropped) {
  login({5});
  const Calculators cffex = install(5);
  storage.tracker().setExpectedSeqNo(kSinglePositionTopic, 9);
  ASSERT_EQ(sync(ev::kInstrument, instrument(5, 3, "IF2505", "IF", "IF")), 0);
  ASSERT_EQ(sync(ev::kPreSinglePosition, singlePosition(5, "IF2505", '0', 1), 8), 0);
  EXPECT_EQ(cffex.combinator->combineAllCount, 0);
  // The last packet names an instrument the mirror lacks.
  ASSERT_EQ(sync(ev::kPreSinglePosition, singlePosition(5, "IF2512", '0', 1), 9), 0);
  EXPECT_EQ(cffex.combinator->combineAllCount, 1);
  EXPECT_EQ(storage.preSinglePositions().find("IF2512"), nullptr);

  // Or a hedge flag the container refuses.
  storage.tracker().setExpectedSeqNo(kSinglePositionTopic, 10);
  FtdPreSinglePosition refused = singlePosition(5, "IF2505", '0', 1);
  refused.hedgeFlag = '9';
  // Here the feed fails with -23011 and the combining still takes place, which raises the count
  // from 1 to 2.
  EXPECT_EQ(sync(ev::kPreSinglePosition, refused, 10), -23011);
  EXPECT_EQ(cffex.combinator->combineAllCount, 2);
  // Of the three single positions fed, just the first was good, so neither dropped record opened a
  // volume.
  EXPECT_EQ(cffex.position->singlePositions.size(), 1u);
}

TEST_F(StartOfDayTest, YesterdaysCombinedPositionsFindTheirCombination) {
  login({5});
  const Calculators cffex = install(5);
  ASSERT_EQ(sync(ev::kInstrument, instrument(5, 3, "IF2505", "IF", "IF")), 0);
  ASSERT_EQ(sync(ev::kInstrument, instrument(5, 4, "IF2506", "IF", "IF")), 0);
  ASSERT_EQ(sync(ev::kCombInstrument, combInstrument(5, 10, "SP A", "SP", 3, 4)), 0);
  KvtCombInstrument* spread = combOf("SP A");

  // The cases run in this order on one storage. The order matters for the checks after the loop,
  // which look at what the last stored record of "SP A" left behind.
  const struct {
    const char* name;
    FtdPreCombPosition record;
    int result;
    // A volume of 0 or less must stop before the combinator is called; the expected 0 stands for
    // that and not for a call with volume 0.
    int32_t combinedVolume;  // 0: the combinator is not called
  } cases[] = {
      {"index 0 is found by its ID", combPosition("SP A", 0, 3), 0, 3},
      {"a volume of 0 would combine everything", combPosition("SP A", 10, 0), 0, 0},
      {"a negative volume likewise", combPosition("SP A", 10, -4), 0, 0},
      {"an unknown index fails after the record is kept", combPosition("SP A", 77, 1), -23024, 0},
      {"an unknown ID is dropped", combPosition("SP B", 10, 1), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so the size checks count the calls of that case alone.
    cffex.combinator->calls.clear();
    EXPECT_EQ(sync(ev::kPreCombPosition, c.record), c.result);
    if (c.combinedVolume == 0) {
      EXPECT_TRUE(cffex.combinator->calls.empty());
    } else {
      ASSERT_EQ(cffex.combinator->calls.size(), 1u);
      EXPECT_EQ(cffex.combinator->calls[0].combInstrument, spread);
      EXPECT_EQ(cffex.combinator->calls[0].volume, c.combinedVolume);
    }
  }
  // The last record of a combination replaces the one before.
  EXPECT_EQ(val(storage.preCombPositions().find("SP A")->field.combInstrumentIndex), 77u);
  EXPECT_EQ(storage.preCombPositions().find("SP B"), nullptr);
}

}  // namespace
}  // namespace kvt
