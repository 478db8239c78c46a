// The mirror's combination events: answers reach the user by kind, the report pairs or splits
// positions through the exchange's combinator first.
#include <gtest/gtest.h>

#include <array>

#include "minimal_trading_fixture.h"
#include "model/exchange.h"
#include "model/position_combinator.h"
#include "support/process_log.h"

namespace kvt::mirror_test {
namespace {

namespace ev = storage_event;
constexpr uint32_t kNormal = 0;
constexpr const char* kSpread = "SP IF2506&IF2509";

// Records each request and moves no position, so a test can tell whether, and with what, the
// mirror asked. It sits in an unnamed namespace, which keeps it apart from a class of the same
// name in another test file.
class CountingCombinator : public KvtPositionCombinator {
 public:
  struct Call {
    bool combine;
    uint8_t hedge;
    const KvtCombInstrument* comb;
    int32_t volume;
  };
  int32_t combinePositions(uint8_t hedge, KvtCombInstrument* comb, int32_t volume) override {
    calls.push_back({true, hedge, comb, volume});
    return 0;
  }
  int32_t uncombinePositions(uint8_t hedge, KvtCombInstrument* comb, int32_t volume) override {
    calls.push_back({false, hedge, comb, volume});
    return 0;
  }
  std::vector<Call> calls;
};

class CombEvents : public ::testing::Test, public TradingFixture {
 protected:
  // The last exchange in the list becomes the home of the combinator and the comb instrument: 5 by
  // default, and 1 when the list is just {1}.
  explicit CombEvents(std::vector<uint8_t> exchanges = {1, 5})
      : TradingFixture(kNormal, exchanges) {
    auto owned = std::make_unique<CountingCombinator>();
    // The plain pointer is taken before ownership moves to the exchange, and it stays usable only
    // while the exchange keeps this combinator.
    combinator = owned.get();
    KVTExchangeInternal* home = storage.exchanges().findByDescriptor(exchanges.back());
    home->setPositionCombinator(std::move(owned));
    // Index 9 goes with this instrument; the tests use other indexes, such as 0 and 4, to miss it
    // on purpose.
    comb = combInstrument(kSpread, 9);
    combGroup.setExchange(home);
  }

  CountingCombinator* combinator;
  KvtCombInstrument* comb;
};

TEST_F(CombEvents, AnswersReachTheUserWithCodeZeroAndTheirKind) {
  EXPECT_EQ(feed(ev::kInputCombPositionSysRsp, combRecord(kSpread, 9, '1', 2)), 0);
  EXPECT_EQ(feed(ev::kInputCombPositionRsp, combRecord(kSpread, 9, '1', 2)), 0);
  // The event carries error 1042, yet the user must see code 0 below; only the event kind tells a
  // refusal from a success.
  EXPECT_EQ(feed(ev::kInputCombPositionError, combRecord(kSpread, 9, '1', 2), 1042), 0);
  ASSERT_EQ(user.calls.size(), 3u);
  // In the order fed: the system answer gives 7, the exchange's answer 1 and the error 6.
  const uint8_t kinds[] = {7, 1, 6};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(user.calls[i].error, 0);
    EXPECT_EQ(user.calls[i].comb.eventKind, kinds[i]);
    EXPECT_EQ(val(user.calls[i].comb.combInstrument), comb->publicPart());
    EXPECT_EQ(user.calls[i].comb.orderGroupID, 2);
    EXPECT_EQ(user.calls[i].comb.combAction, 1);
  }
  // Answers only inform the user. Moving positions is left to the report.
  EXPECT_TRUE(combinator->calls.empty());
  EXPECT_TRUE(user.errors.empty());
}

TEST_F(CombEvents, TheReportCombinesOrSplitsThenCallsBack) {
  struct Row {
    char action;
    size_t combinatorCalls;
    bool combine;
    uint8_t reportedAction;
  };
  // '1' combines and '2' splits. '7' is neither, so the combinator is left alone, but the user is
  // still called and sees the action as 255.
  const Row rows[] = {{'1', 1, true, 1}, {'2', 1, false, 2}, {'7', 0, false, 255}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.action);
    user.clear();
    // The fixture lives through the whole loop, so both recorders are emptied for each row.
    combinator->calls.clear();
    EXPECT_EQ(feed(ev::kCombPositionReport, combRecord(kSpread, 9, row.action, 3)), 0);
    ASSERT_EQ(combinator->calls.size(), row.combinatorCalls);
    if (row.combinatorCalls == 1) {
      EXPECT_EQ(combinator->calls[0].combine, row.combine);
      EXPECT_EQ(combinator->calls[0].hedge, 1);
      EXPECT_EQ(combinator->calls[0].comb, comb);
      EXPECT_EQ(combinator->calls[0].volume, 3);
    }
    ASSERT_EQ(user.calls.size(), 1u);
    EXPECT_EQ(user.calls[0].comb.eventKind, 5);
    EXPECT_EQ(user.calls[0].comb.combAction, row.reportedAction);
  }
}

TEST_F(CombEvents, AReportOfNoVolumeMovesNothing) {
  // The combinator reads a volume below 1 as "everything".
  EXPECT_EQ(feed(ev::kCombPositionReport, combRecord(kSpread, 9, '2', 0)), 0);
  // The combinator is skipped altogether, not called with 0, and the user still hears of the
  // report.
  EXPECT_TRUE(combinator->calls.empty());
  EXPECT_EQ(user.calls.size(), 1u);
}

TEST_F(CombEvents, TheCombInstrumentIsFoundByIndexThenByID) {
  // Three ways to the same instrument: index 0 goes by the ID, index 4 matches nothing and falls
  // back to the ID, and index 9 matches even though the ID is unknown.
  EXPECT_EQ(feed(ev::kInputCombPositionRsp, combRecord(kSpread, 0, '1', 1)), 0);
  EXPECT_EQ(feed(ev::kInputCombPositionRsp, combRecord(kSpread, 4, '1', 1)), 0);
  EXPECT_EQ(feed(ev::kInputCombPositionRsp, combRecord("SP other", 9, '1', 1)), 0);
  ASSERT_EQ(user.calls.size(), 3u);
  for (const TradingCall& call : user.calls) {
    EXPECT_EQ(val(call.comb.combInstrument), comb->publicPart());
  }

  user.clear();
  const testing_support::LogWatch log;
  // Neither the index nor the ID matches now. Both events are refused with -23024 and no callback,
  // and the log wording depends on whether an index was given: 0 mentions the ID alone, 4 mentions
  // both.
  EXPECT_EQ(feed(ev::kInputCombPositionRsp, combRecord("SP other", 0, '1', 1)), -23024);
  EXPECT_EQ(feed(ev::kCombPositionReport, combRecord("SP other", 4, '1', 1)), -23024);
  EXPECT_TRUE(user.calls.empty());
  EXPECT_TRUE(user.errors.empty());
  EXPECT_TRUE(combinator->calls.empty());
  EXPECT_EQ(log.count("get comb-instrument by id failed: id=SP other"), 1u);
  EXPECT_EQ(log.count("get comb-instrument by ref-index and id failed: ref-index=4, id=SP other"),
            1u);
  // The closing line is logged for both refusals, the answer and the report.
  EXPECT_EQ(log.count("comb-instrument not found: SP other"), 2u);
}

TEST_F(CombEvents, TheFrontGivesTheChannel) {
  FtdCombOrderRecord fixed = combRecord(kSpread, 9, '1', 1);  // 'E', first number 3
  FtdCombOrderRecord fallback = fixed;
  // The letter chooses the selection type and which number counts. 'E' gives type 1 and channel 3
  // from the first number; 'F' with 12 gives type 2 and channel 2; 'A' gives type 0, takes 12
  // unchanged as the channel and keeps 3 as the front.
  fallback.exchangeFront[0] = 'F';
  fallback.exchangeFront[2] = 12;
  FtdCombOrderRecord automatic = fixed;
  automatic.exchangeFront[0] = 'A';
  automatic.exchangeFront[2] = 12;
  feed(ev::kInputCombPositionRsp, fixed);
  feed(ev::kInputCombPositionRsp, fallback);
  feed(ev::kInputCombPositionRsp, automatic);
  ASSERT_EQ(user.calls.size(), 3u);
  EXPECT_EQ(user.calls[0].comb.channelSelectionType, 1);
  EXPECT_EQ(user.calls[0].comb.channelID, 3);
  EXPECT_EQ(user.calls[1].comb.channelSelectionType, 2);
  EXPECT_EQ(user.calls[1].comb.channelID, 2);
  EXPECT_EQ(user.calls[2].comb.channelSelectionType, 0);
  EXPECT_EQ(user.calls[2].comb.channelID, 12);
  EXPECT_EQ(user.calls[2].comb.frontNo, 3);
}

TEST_F(CombEvents, CombOrdersAndTheCombInputAreNotSupported) {
  // A zeroed block serves as the record for each of the events, which are answered with -10002 and
  // never reach the user.
  const std::array<uint8_t, 128> bytes{};
  for (uint32_t event : {ev::kInputCombOrder, ev::kInputCombOrderSysRsp, ev::kInputCombOrderRsp,
                         ev::kInputCombOrderError, ev::kCombOrderReport, ev::kInputCombPosition}) {
    SCOPED_TRACE(event);
    EXPECT_EQ(feed(event, bytes), -10002);
  }
  EXPECT_TRUE(user.calls.empty());
}

// Logs in to exchange 1 alone, so the combinator and the comb instrument belong to that exchange.
class CombEventsWithoutCffex : public CombEvents {
 protected:
  CombEventsWithoutCffex() : CombEvents({1}) {}
};

TEST_F(CombEventsWithoutCffex, AnswersDoNothingWhileTheReportStillCombines) {
  EXPECT_EQ(feed(ev::kInputCombPositionSysRsp, combRecord(kSpread, 9, '1', 2)), 0);
  EXPECT_EQ(feed(ev::kInputCombPositionRsp, combRecord(kSpread, 9, '1', 2)), 0);
  // The ID is unknown, which would give -23024 with exchange 5 present. The 0 shows that the
  // answer is dropped before the lookup can matter.
  EXPECT_EQ(feed(ev::kInputCombPositionError, combRecord("SP unknown", 0, '1', 2), 1042), 0);
  EXPECT_TRUE(user.calls.empty());
  // The report has no such condition: it reaches the combinator of exchange 1 and then the user.
  EXPECT_EQ(feed(ev::kCombPositionReport, combRecord(kSpread, 9, '1', 2)), 0);
  EXPECT_EQ(combinator->calls.size(), 1u);
  EXPECT_EQ(user.calls.size(), 1u);
}

}  // namespace
}  // namespace kvt::mirror_test
