/*
 * Feeds the events of an order's life into the storage and compares the complete log of calculator
 * calls and callbacks, so an extra, missing or misplaced call fails a test. A parameterized table
 * covers the sequences in which answers, reports and trades can arrive; single tests cover errors,
 * refused actions, the history flag and quote legs. Small fixtures derived from NormalDay override
 * configure to turn calculation off, limit it to history, or release finished orders. A test often
 * clears the log midway, so its expectation then covers only the events after that.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "allocation_count.h"
#include "model/quote.h"
#include "normal_fixture.h"

namespace kvt::normal_test {
namespace {

namespace ev = storage_event;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The tests use kSys + 1 and kSys + 2 when they need further orders that do not meet this one.
constexpr uint32_t kSys = 41;

/// One event of an order's life, as the trading system may send it.
enum class Step { SysRsp, Rsp, Queuing, Trade, PartTraded, Canceled };

// The steps are sent in turn and expected is the whole log they must leave. The name becomes part
// of the test's name, so it has to be unique and made of letters, digits or underscores.
struct ArrivalCase {
  const char* name;
  std::vector<Step> steps;
  Log expected;
};

// Found by GoogleTest through the namespace of the type, so it must stay next to it; without it a
// failure would print the case as raw bytes.
void PrintTo(const ArrivalCase& arrival, std::ostream* out) {
  *out << arrival.name;
}

class OrderArrival : public NormalDay, public ::testing::WithParamInterface<ArrivalCase> {
 protected:
  void run(Step step) {
    // The results of send are ignored because some sequences contain an event that is meant to be
    // refused; the log shows that refusal as an onError line.
    switch (step) {
      case Step::SysRsp:
        send(ev::kInputOrderSysRsp, inputOrder(kSys));
        break;
      case Step::Rsp:
        send(ev::kInputOrderRsp, inputOrder(kSys));
        break;
      case Step::Queuing:
        send(ev::kOrderReport, report(kSys, '3'));
        break;
      case Step::Trade:
        send(ev::kTradeReport, trade(kSys, 9001));
        break;
      case Step::PartTraded:
        // Counts one lot traded, as the single trade 9001 does, so 2 of the 3 lots remain for the
        // cancel to release.
        send(ev::kOrderReport, report(kSys, '1', 1));
        break;
      case Step::Canceled:
        send(ev::kOrderReport, report(kSys, '5', 1));
        break;
    }
  }
};

// Answers show event kind 1 and reports kind 9. These constants must stay above kArrivals: objects
// of one source file are initialized from top to bottom, and the table copies them.
const Log kReceived = {"onOrder(0) received kind 1"};
const Log kAccepted = {"onOrder(0) accepted kind 1"};
const Log kQueuing = {"onOrder(0) queuing kind 9"};
const Log kPartTraded = {"onOrder(0) part-traded kind 9"};
const Log kCanceled = {"onCancelOrder(0) canceled kind 9"};

// To read a row, match each step with its part of the log. In the first, the queuing report gives
// freezes() and kQueuing, the trade gives openingTrade, the part-traded report freezes again for
// what is left, and the cancel gives the releases and kCanceled.
const ArrivalCase kArrivals[] = {
    {"InOrder",
     {Step::SysRsp, Step::Rsp, Step::Queuing, Step::Trade, Step::PartTraded, Step::Canceled},
     join({kReceived, kAccepted, freezes(), kQueuing, openingTrade(9001), freezes(), kPartTraded,
           remainderReleases(), kCanceled})},
    // The fill comes before any report: it freezes the order first, so nothing stays frozen.
    {"TradeBeforeTheReports",
     {Step::SysRsp, Step::Rsp, Step::Trade, Step::PartTraded, Step::Canceled},
     join({kReceived, kAccepted, freezes(), openingTrade(9001), freezes(), kPartTraded,
           remainderReleases(), kCanceled})},
    // Parked until the report, then run once, after the report's own callback.
    {"TradeBeforeEverything",
     {Step::Trade, Step::SysRsp, Step::Rsp, Step::PartTraded, Step::Canceled},
     join({kReceived, kAccepted, freezes(), kPartTraded, openingTrade(9001), remainderReleases(),
           kCanceled})},
    // The report made the order: the system's late answer is a conflict, the exchange's
    // changes no status.
    {"ReportBeforeTheAnswers",
     {Step::Queuing, Step::SysRsp, Step::Rsp, Step::Trade, Step::Canceled},
     join({freezes(),
           kQueuing,
           {"onError(-21003)"},
           openingTrade(9001),
           remainderReleases(),
           kCanceled})},
    // A fill after the cancel releases its own volume only; nothing freezes again.
    {"TradeAfterTheCancel",
     {Step::SysRsp, Step::Rsp, Step::Queuing, Step::Canceled, Step::Trade},
     join({kReceived, kAccepted, freezes(), kQueuing, remainderReleases(), kCanceled,
           openingTrade(9001)})},
    // A repeated cancel is reported again but releases nothing twice.
    {"CancelRepeated",
     {Step::SysRsp, Step::Queuing, Step::Trade, Step::Canceled, Step::Canceled},
     join({kReceived, freezes(), kQueuing, openingTrade(9001), remainderReleases(), kCanceled,
           kCanceled})},
    // The cancel overtook every freeze: its release is done once, and a late report freezes
    // nothing.
    {"CancelBeforeTheQueuingReport",
     {Step::SysRsp, Step::Rsp, Step::Canceled, Step::Queuing},
     join({kReceived, kAccepted, remainderReleases(), kCanceled, kQueuing})},
};

TEST_P(OrderArrival, GivesTheCallbacksAndCalculationsOfItsEvents) {
  for (Step step : GetParam().steps) run(step);
  EXPECT_THAT(log, ElementsAreArray(GetParam().expected));
  // A trade that came before its order must have left the waiting list by the end, and must not
  // merely have been run from it.
  EXPECT_EQ(storage.trades().parkedCount(kSys), 0u);
  EXPECT_EQ(spi.unexpectedCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Normal, OrderArrival, ::testing::ValuesIn(kArrivals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NormalDay, TwoEarlyTradesRunOnceInTheirOrderAfterTheReport) {
  // With no order under number 41 yet, a trade is accepted with 0 and parked: no calculation and
  // no callback until the order exists.
  EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9001)), 0);
  EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9002)), 0);
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(storage.trades().parkedCount(kSys), 2u);

  EXPECT_EQ(send(ev::kOrderReport, report(kSys, '0', 2)), 0);
  // Sent a second time to show that the parked trades are not run again: this report adds only its
  // freezes and its callback to the log.
  send(ev::kOrderReport, report(kSys, '0', 2));
  EXPECT_THAT(log, ElementsAreArray(join({freezes(),
                                          {"onOrder(0) all-traded kind 9"},
                                          openingTrade(9001),
                                          openingTrade(9002),
                                          freezes(),
                                          {"onOrder(0) all-traded kind 9"}})));
  ASSERT_EQ(spi.trades.size(), 2u);
  // The trades arrived before the order had a record, so this link can only have been made when
  // they were run.
  EXPECT_EQ(val(spi.trades[0]->order), order(kSys)->record()->publicPart());
  EXPECT_EQ(order(kSys)->record()->tradeCount(), 2);
  // The account counts each parked trade once as well.
  EXPECT_EQ(storage.accountRecord().tradeCount(), 2);
}

TEST_F(NormalDay, AnAnswerWithAnErrorStoresTheOrderAndTheErrorReportRejectsIt) {
  // An answer that carries an error calls nobody. The order is stored as created and counts as
  // live, and the user hears of the failure only from the error report that follows.
  EXPECT_EQ(send(ev::kInputOrderSysRsp, inputOrder(kSys), 31), 0);
  EXPECT_THAT(log, IsEmpty());
  ASSERT_NE(order(kSys), nullptr);
  EXPECT_EQ(val(order(kSys)->record()->orderStatus), KVT_ORDER_STATUS_CREATED);
  EXPECT_EQ(storage.accountRecord().liveOrderCount(), 1);

  EXPECT_EQ(send(ev::kInputOrderError, inputOrder(kSys), 31), 0);
  EXPECT_THAT(log, ElementsAre("onOrder(31) rejected kind 9"));

  // The order is already known, so a further answer of the system is a conflict, even though the
  // order was rejected.
  EXPECT_EQ(send(ev::kInputOrderSysRsp, inputOrder(kSys)), -21003);
  EXPECT_EQ(log.back(), "onError(-21003)");
}

TEST_F(NormalDay, AnOrderRejectedAfterItsFreezeGivesItBack) {
  send(ev::kOrderReport, report(kSys, '3'));
  log.clear();
  EXPECT_EQ(send(ev::kInputOrderError, inputOrder(kSys), 31), 0);
  // The order had been frozen by its queuing report, so the three releases come first and the
  // rejection is reported after them.
  EXPECT_THAT(log, ElementsAreArray(join({remainderReleases(), {"onOrder(31) rejected kind 9"}})));
  send(ev::kOrderReport, report(kSys, '3'));
  EXPECT_EQ(log.back(), "onOrder(0) queuing kind 9");
  // Three releases, the rejection and the late report's callback make 5; a renewed freeze would
  // make 8.
  EXPECT_EQ(log.size(), 5u) << "a late report freezes nothing";
}

TEST_F(NormalDay, AnUnknownOrdersErrorReportMakesItRejected) {
  // Neither the order nor its instrument is known here. The error is reported first, yet the order
  // is still made and rejected, and the event itself succeeds.
  EXPECT_EQ(send(ev::kInputOrderError, inputOrder(kSys, "xx9999"), 31), 0);
  EXPECT_THAT(log, ElementsAre("onError(-23004)", "onOrder(31) rejected kind 9"));
  EXPECT_EQ(storage.accountRecord().liveOrderCount(), 1);
  // Sequence number 200 lies beyond the initial push, so the order counts as live.
  EXPECT_EQ(val(order(kSys)->record()->historyFlag), 0);
}

TEST_F(NormalDay, AnExchangeAnswerFirstMakesTheOrderAcceptedAndARepeatCallsNobody) {
  EXPECT_EQ(send(ev::kInputOrderRsp, inputOrder(kSys)), 0);
  // The repeat is accepted with 0 but changes nothing worth reporting, so the log keeps its single
  // line.
  EXPECT_EQ(send(ev::kInputOrderRsp, inputOrder(kSys)), 0);
  EXPECT_THAT(log, ElementsAre("onOrder(0) accepted kind 1"));
  EXPECT_EQ(val(order(kSys)->record()->instrument), storage.instruments().find(kInstrument));
}

TEST_F(NormalDay, EachAnswerWritesItsNumbersIntoTheOrderItFinds) {
  send(ev::kInputOrderSysRsp, inputOrder(kSys));
  // The exchange's answer differs from the first one in price and volume, so the checks can tell
  // which was written last: 70000 becomes 70010 and 3 lots become 4.
  FtdInputOrder accepted = inputOrder(kSys);
  accepted.LimitPrice = 70'010;
  accepted.VolumeTotalOriginal = 4;
  accepted.ExchangeOrderSysID.setDecimal(123'456'789'012);
  send(ev::kInputOrderRsp, accepted);
  const KVTOrderInternal* record = order(kSys)->record();
  EXPECT_EQ(val(record->price), 70'010);
  EXPECT_EQ(val(record->volume), 4u);
  EXPECT_EQ(val(record->exchangeOrderID), 123'456'789'012);
  // The number must also enter the index; storing it in the record alone would leave the order
  // impossible to find by it.
  EXPECT_EQ(storage.orders().findByExchangeOrderID(123'456'789'012), order(kSys));
  // The exchange's answer to an order that its report made writes its numbers too.
  send(ev::kOrderReport, report(kSys + 1, '3'));
  FtdInputOrder late = inputOrder(kSys + 1);
  late.VolumeTotalOriginal = 5;
  send(ev::kInputOrderRsp, late);
  EXPECT_EQ(val(order(kSys + 1)->record()->volume), 5u);
}

TEST_F(NormalDay, ARefusedActionIsReportedByItsFlag) {
  send(ev::kOrderReport, report(kSys, '3'));
  log.clear();
  // The flag selects callback and event kind: '0' gives onCancelOrder with kind 2, while '1', '2'
  // and '3' give onOrder with kinds 3, 4 and 5. The order stays queuing, because refusing an
  // action does not end it. An unknown flag or an error of 0 is accepted silently.
  struct Row {
    char flag;
    int32_t errorID;
    const char* expected;
  };
  const Row rows[] = {{'0', 51, "onCancelOrder(51) queuing kind 2"},
                      {'1', 52, "onOrder(52) queuing kind 3"},
                      {'2', 53, "onOrder(53) queuing kind 4"},
                      {'3', 54, "onOrder(54) queuing kind 5"},
                      {'9', 55, nullptr},
                      {'0', 0, nullptr}};
  for (const Row& row : rows) {
    log.clear();
    // The flag is printed on failure, since all rows share these lines.
    EXPECT_EQ(send(ev::kOrderActionError, action(kSys, row.flag), row.errorID), 0) << row.flag;
    if (row.expected == nullptr) {
      EXPECT_THAT(log, IsEmpty()) << row.flag;
    } else {
      EXPECT_THAT(log, ElementsAre(row.expected)) << row.flag;
    }
  }
  log.clear();
  // No order has this number, so there is nothing to attach the refusal to and an error is
  // returned and reported instead.
  EXPECT_EQ(send(ev::kOrderActionError, action(kSys + 1, '0'), 51), -21004);
  EXPECT_THAT(log, ElementsAre("onError(-21004)"));
}

TEST_F(NormalDay, ARefusedBatchOrMassCancelCallsBackWithoutAnOrder) {
  const FtdSysRspBatchOrderAction batch{};
  const FtdSysRspMassOrderAction mass{};
  // Without an error there is nothing to tell the user, so the first callback belongs to the
  // second event.
  EXPECT_EQ(send(ev::kBatchOrderActionSysRsp, batch), 0);
  EXPECT_EQ(send(ev::kBatchOrderActionSysRsp, batch, 61), 0);
  EXPECT_EQ(send(ev::kMassOrderActionSysRsp, mass, 62), 0);
  EXPECT_THAT(log, ElementsAre("onCancelOrder(61)", "onCancelOrder(62)"));
  // Such an answer names no single order, so a callback handler has to expect a null pointer here.
  EXPECT_EQ(spi.orders[0], nullptr);
  EXPECT_EQ(send(ev::kInputOrder, inputOrder(kSys)), -10002) << "the session's own send";
  // Still two, so the refused event reached no order callback.
  EXPECT_EQ(spi.orders.size(), 2u);
}

TEST_F(NormalDay, TheHistoryFlagFollowsThePrivateFlowsLastPushedNumber) {
  send(ev::kOrderReport, report(kSys, '3'), 0, kLastPushed);
  EXPECT_EQ(val(order(kSys)->record()->historyFlag), 1);
  // One step past the boundary. The flag is written by each report and not just by the one that
  // made the order, so an order from the initial push turns live with its next report.
  send(ev::kOrderReport, report(kSys, '3'), 0, kLastPushed + 1);
  EXPECT_EQ(val(order(kSys)->record()->historyFlag), 0);
}

TEST_F(NormalDay, QuoteLegsJoinTheirQuote) {
  FtdInputQuote quoteField{};
  quoteField.systemOrderNo = 100;
  setText(quoteField.instrumentID, kInstrument);
  // The quote has to be stored before its legs are reported, because a leg looks for it on
  // arrival.
  KVTQuoteInternal* quote = storage.quotes().addQuote(0, quoteField);
  // Order type '1' marks a leg, and the direction decides its place: the buy, 101, becomes the bid
  // and the sell, 102, the ask. Quote and orders then point at each other.
  send(ev::kOrderReport, report(101, '3', 0, '0', '1'));
  send(ev::kOrderReport, report(102, '3', 0, '1', '1'));
  EXPECT_EQ(quote->bidOrder(), order(101)->record());
  EXPECT_EQ(quote->askOrder(), order(102)->record());
  EXPECT_EQ(order(101)->record()->quote, quote);
  EXPECT_EQ(order(102)->record()->quote, quote);
}

// With both switches off no recorder is called; their log lines would allocate and hide what the
// storage itself does.
class QuietDay : public NormalDay {
  void configure() override {
    host.config().set(&SessionConfig::positionCalcEnabled, false);
    host.config().set(&SessionConfig::moneyCalcEnabled, false);
  }
};

TEST_F(QuietDay, AReportOfAKnownOrderAllocatesNothing) {
  if (!testing_support::AllocationCount::available()) GTEST_SKIP() << "no allocation count";
  // The logging adapter builds strings and would be counted, so the callbacks are switched off.
  storage.setSpi(nullptr);
  // These two events make the order and use both paths once, so that whatever is allocated the
  // first time falls outside the measured part.
  send(ev::kOrderReport, report(kSys, '3'));
  send(ev::kOrderActionError, action(kSys, '0'), 51);
  const FtdOrder partTraded = report(kSys, '1', 1);
  const FtdOrderAction refused = action(kSys, '0');
  // Counting starts here, which is why both records were built beforehand.
  testing_support::AllocationCount allocations;
  send(ev::kOrderReport, partTraded);
  send(ev::kOrderActionError, refused, 51);
  EXPECT_EQ(allocations.count(), 0u);
}

// Both calculation switches stay on, as the base sets them; this third one narrows them to events
// of the initial push.
class HistoryOnlyDay : public NormalDay {
  void configure() override { host.config().set(&SessionConfig::historyOnlyCalcEnabled, true); }
};

TEST_F(HistoryOnlyDay, OnlyTheInitialPushCalculates) {
  send(ev::kOrderReport, report(kSys, '3'), 0, kLastPushed);
  send(ev::kOrderReport, report(kSys + 1, '3'), 0, kLive);
  send(ev::kTradeReport, trade(kSys + 1, 9001), 0, kLive);
  // The order at number 100 is frozen and reported; the one at 200 and its trade bring only their
  // callbacks.
  EXPECT_THAT(log, ElementsAreArray(join({freezes(), kQueuing, kQueuing, {"onTrade(9001)"}})));
}

class ReleasingDay : public NormalDay {
  void configure() override { setRelease(true); }
};

TEST_F(ReleasingDay, RejectedAndUntradedCanceledOrdersGoBackToThePool) {
  // The first order ends by rejection, the second by a cancel without a fill. Both lose their
  // records but keep their handles, which is how later events are recognized as belonging to
  // released orders.
  send(ev::kInputOrderSysRsp, inputOrder(kSys), 31);
  send(ev::kInputOrderError, inputOrder(kSys), 31);
  send(ev::kOrderReport, report(kSys + 1, '5'));
  EXPECT_FALSE(order(kSys)->hasRecord());
  EXPECT_FALSE(order(kSys + 1)->hasRecord());
  EXPECT_EQ(storage.accountRecord().liveOrderCount(), 0);
  log.clear();

  // Later events for them are dropped: quietly while releasing is on, as faults once off.
  EXPECT_EQ(send(ev::kOrderReport, report(kSys, '3')), 0);
  EXPECT_EQ(send(ev::kInputOrderRsp, inputOrder(kSys)), 0);
  EXPECT_EQ(send(ev::kOrderActionError, action(kSys, '0'), 51), 0);
  EXPECT_THAT(log, IsEmpty());
  setRelease(false);
  EXPECT_EQ(send(ev::kOrderReport, report(kSys, '3')), -21102);
  EXPECT_EQ(send(ev::kInputOrderError, inputOrder(kSys), 31), -21102);
  EXPECT_THAT(log, ElementsAre("onError(-21102)", "onError(-21102)"));
}

// Three ways to have trades: a linked trade with a matching count, an all-traded report with no
// trade linked yet, and a linked trade that the cancel report does not count. Each alone is enough
// to keep the record.
TEST_F(ReleasingDay, OrdersWithTradesAreKept) {
  send(ev::kOrderReport, report(kSys, '3'));
  send(ev::kTradeReport, trade(kSys, 9001));
  send(ev::kOrderReport, report(kSys, '5', 1));
  EXPECT_TRUE(order(kSys)->hasRecord());
  send(ev::kOrderReport, report(kSys + 1, '0', 3));
  EXPECT_TRUE(order(kSys + 1)->hasRecord());
  // A cancel report that still counts no fill keeps an order whose trade is linked.
  send(ev::kOrderReport, report(kSys + 2, '3'));
  send(ev::kTradeReport, trade(kSys + 2, 9002));
  send(ev::kOrderReport, report(kSys + 2, '5', 0));
  EXPECT_TRUE(order(kSys + 2)->hasRecord());
  // The trade handed to the user still points at its order; had the record gone back to the pool,
  // another order could take it over under that pointer.
  EXPECT_EQ(val(spi.trades.back()->order), order(kSys + 2)->record()->publicPart());
}

TEST_F(ReleasingDay, ATradeForAReleasedOrderIsRefusedNotParked) {
  send(ev::kOrderReport, report(kSys, '5'));
  log.clear();
  // A trade for a number never seen waits for its order. This one belongs to an order that is
  // known and finished, so no report would ever free it from the waiting list.
  EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9001)), -22005);
  EXPECT_THAT(log, ElementsAre("onError(-22005)"));
  EXPECT_EQ(storage.trades().parkedCount(kSys), 0u);
  EXPECT_EQ(storage.trades().count(), 0u);
}

TEST_F(ReleasingDay, AReleasedRecordComesBackWithoutTheReleaseMark) {
  send(ev::kOrderReport, report(kSys, '5'));
  EXPECT_FALSE(order(kSys)->hasRecord());
  log.clear();
  send(ev::kOrderReport, report(kSys + 1, '3'));
  // The cancel marked the record as having released its remainder. If the mark survived in the
  // pool, the next order to use the record would never be frozen.
  EXPECT_EQ(order(kSys + 1)->record()->calcFlags & kCalcRemainderReleased, 0);
  EXPECT_THAT(log, ElementsAreArray(join({freezes(), kQueuing})));
}

}  // namespace
}  // namespace kvt::normal_test
