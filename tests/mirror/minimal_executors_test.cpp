// The minimal run mode: every trading event reaches the user at once in a scratch record, and
// the mirror keeps none of them.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "minimal_trading_fixture.h"
#include "mirror/minimal/minimal_executors.h"
#include "model/exchange.h"
#include "model/order.h"
#include "model/position_combinator.h"
#include "model/public_part.h"
#include "support/process_log.h"

namespace kvt::mirror_test {
namespace {

namespace ev = storage_event;
constexpr uint32_t kMinimal = 1;
constexpr int32_t kRefused = 1042;

// The error ID is held by the internal record and not by the public part the user gets, so it is
// reached through `internalOf`.
int32_t errorIDOf(const KVTOrder* order) {
  return internalOf<KVTOrderInternal>(order)->errorID;
}

class MinimalMode : public ::testing::Test, public TradingFixture {
 protected:
  MinimalMode() : TradingFixture(kMinimal) {}

  // For events that must cause exactly one callback. If there was none, the check fails and an
  // empty call is returned, so the test goes on without reading from an empty list.
  const TradingCall& only() {
    EXPECT_EQ(user.calls.size(), 1u);
    static const TradingCall none;
    return user.calls.empty() ? none : user.calls.back();
  }
};

TEST_F(MinimalMode, InsertAnswersAndErrorReportsGiveTheStatusTheCodeAndTheKind) {
  struct Row {
    uint32_t event;
    int32_t error;
    uint8_t status;
    uint8_t kind;
  };
  // An error code of 0 gives the status of the answer's stage, received or accepted, and any other
  // code gives rejected. Answers to an insert have kind 1 and the separate error report has kind
  // 9.
  const Row rows[] = {
      {ev::kInputOrderSysRsp, 0, KVT_ORDER_STATUS_RECEIVED, 1},
      {ev::kInputOrderSysRsp, kRefused, KVT_ORDER_STATUS_REJECTED, 1},
      {ev::kInputOrderRsp, 0, KVT_ORDER_STATUS_ACCEPTED, 1},
      {ev::kInputOrderRsp, kRefused, KVT_ORDER_STATUS_REJECTED, 1},
      {ev::kInputOrderError, kRefused, KVT_ORDER_STATUS_REJECTED, 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    user.clear();
    EXPECT_EQ(feed(row.event, inputOrder(501, 7, "cu2506"), row.error), 0);
    const TradingCall& call = only();
    EXPECT_EQ(call.what, "onOrder");
    EXPECT_EQ(call.error, row.error);
    EXPECT_EQ(call.order.orderStatus, row.status);
    EXPECT_EQ(call.order.eventKind, row.kind);
    EXPECT_EQ(val(call.order.sysOrderID), 501);
    EXPECT_EQ(val(call.order.localOrderID), 7);
    EXPECT_EQ(val(call.order.volume), 3u);
    EXPECT_EQ(val(call.order.userRef), 77);
    EXPECT_EQ(val(call.order.instrument), storage.instruments().find("cu2506")->publicPart());
    // Reads the record after the callback has returned. That works because the scratch record
    // stays in place until the next event of its kind overwrites it.
    EXPECT_EQ(errorIDOf(static_cast<const KVTOrder*>(call.address)), row.error);
    EXPECT_TRUE(user.errors.empty());
  }
  // After five events the order store is still empty.
  EXPECT_EQ(storage.orders().count(), 0u);
}

TEST_F(MinimalMode, ReportsShareOneRecordAndCallBackByStatus) {
  // '5' canceled, '3' queuing, '0' all traded, '6' a status without a callback.
  ASSERT_EQ(feed(ev::kOrderReport, orderReport(601, 1, "cu2506", '5', 4, 4)), 0);
  ASSERT_EQ(feed(ev::kOrderReport, orderReport(602, 2, "cu2506", '3', 4, 4)), 0);
  ASSERT_EQ(feed(ev::kOrderReport, orderReport(603, 3, "cu2506", '0', 4, 0)), 0);
  ASSERT_EQ(feed(ev::kOrderReport, orderReport(604, 4, "cu2506", '6', 4, 4)), 0);

  // Four reports give three callbacks, because the last status has none.
  ASSERT_EQ(user.names(), (std::vector<std::string>{"onCancelOrder", "onOrder", "onOrder"}));
  // One address for all three calls: each report overwrites the record before it. A user who needs
  // an order later has to copy it during the callback, as the recorded `order` values do here.
  EXPECT_EQ(user.calls[0].address, user.calls[1].address);
  EXPECT_EQ(user.calls[1].address, user.calls[2].address);
  EXPECT_EQ(val(user.calls[0].order.sysOrderID), 601);
  EXPECT_EQ(user.calls[0].order.orderStatus, KVT_ORDER_STATUS_CANCELED);
  EXPECT_EQ(val(user.calls[1].order.sysOrderID), 602);
  EXPECT_EQ(user.calls[1].order.orderStatus, KVT_ORDER_STATUS_QUEUING);
  EXPECT_EQ(val(user.calls[2].order.volumeTraded), 4);
  for (const TradingCall& call : user.calls) {
    EXPECT_EQ(call.error, 0);
    EXPECT_EQ(call.order.eventKind, 9);
    EXPECT_EQ(call.order.historyFlag, 0);
  }
  EXPECT_EQ(storage.orders().count(), 0u);
}

TEST_F(MinimalMode, AnUnknownInstrumentLeavesTheRecordWithoutOneAndReportsNothing) {
  // The instrument is unknown, yet the report is answered with 0 and passed on. Fed with a last
  // argument of 40, it also comes out with history flag 1, where reports fed without one have 0.
  ASSERT_EQ(feed(ev::kOrderReport, orderReport(601, 1, "zz9999", '3', 1, 1), 0, 40), 0);
  EXPECT_EQ(val(only().order.instrument), nullptr);
  EXPECT_EQ(only().order.historyFlag, 1);
  EXPECT_TRUE(user.errors.empty());
}

TEST_F(MinimalMode, RefusedActionsAreReportedByTheirFlagEvenWithoutAnError) {
  struct Row {
    char flag;
    int32_t error;
    const char* callback;
    uint8_t kind;
  };
  // The flag alone chooses the callback and the kind: '0' is a cancel with kind 2, while '1', '2'
  // and '3' go to onOrder with kinds 3, 4 and 5. Two rows carry code 0 and must be called back all
  // the same.
  const Row rows[] = {
      {'0', 0, "onCancelOrder", 2},  {'0', kRefused, "onCancelOrder", 2},
      {'1', kRefused, "onOrder", 3}, {'2', 0, "onOrder", 4},
      {'3', kRefused, "onOrder", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flag);
    user.clear();
    EXPECT_EQ(feed(ev::kOrderActionError, orderAction(701, 9, row.flag), row.error), 0);
    const TradingCall& call = only();
    EXPECT_EQ(call.what, row.callback);
    EXPECT_EQ(call.error, row.error);
    EXPECT_EQ(call.order.eventKind, row.kind);
    EXPECT_EQ(val(call.order.sysOrderID), 701);
    EXPECT_EQ(val(call.order.localOrderID), 9);
    EXPECT_EQ(val(call.order.userRef), 5);
    // The mirror keeps no order from which an instrument could be filled in, so the member stays
    // null.
    EXPECT_EQ(val(call.order.instrument), nullptr);
  }

  user.clear();
  const testing_support::LogWatch log;
  // An unknown flag is logged by its character number, 120 for 'x'. The event still answers 0 and
  // nobody is called.
  EXPECT_EQ(feed(ev::kOrderActionError, orderAction(701, 9, 'x'), kRefused), 0);
  EXPECT_TRUE(user.calls.empty());
  EXPECT_EQ(log.count("action response handle failed, action flag invalid: action-flag=120, "
                      "order sys-id=701."),
            1u);
}

TEST_F(MinimalMode, BatchAndMassCancelsReportOnlyAnError) {
  const FtdSysRspBatchOrderAction batch{};
  // Success is silent for batch and mass cancels; only a code other than 0 leads to a callback.
  EXPECT_EQ(feed(ev::kBatchOrderActionSysRsp, batch, 0), 0);
  EXPECT_TRUE(user.calls.empty());
  EXPECT_EQ(feed(ev::kBatchOrderActionSysRsp, batch, kRefused), 0);
  const FtdSysRspMassOrderAction mass{};
  // 1043 here against 1042 above, so the two callbacks can be told apart.
  EXPECT_EQ(feed(ev::kMassOrderActionSysRsp, mass, kRefused + 1), 0);
  ASSERT_EQ(user.names(), (std::vector<std::string>{"onCancelOrder", "onCancelOrder"}));
  EXPECT_EQ(user.calls[0].error, kRefused);
  // Such a cancel concerns no single order, so the callback gets a null pointer, which the user
  // must expect.
  EXPECT_EQ(user.calls[0].address, nullptr);
  EXPECT_EQ(user.calls[1].error, kRefused + 1);
}

TEST_F(MinimalMode, ATradeIsCalledBackAtOnceWithoutAnOrder) {
  // Order 999 was never reported. The trade is called back without it and is neither stored nor
  // parked to wait for it.
  ASSERT_EQ(feed(ev::kTradeReport, trade(999, 31, 2, 70'100), 0, 60), 0);
  const TradingCall& call = only();
  EXPECT_EQ(call.what, "onTrade");
  EXPECT_EQ(val(call.trade.tradeID), 31);
  EXPECT_EQ(val(call.trade.volume), 2u);
  EXPECT_EQ(val(call.trade.price), 70'100);
  EXPECT_EQ(val(call.trade.order), nullptr);
  EXPECT_EQ(call.trade.historyFlag, 1);
  EXPECT_EQ(storage.trades().count(), 0u);
  EXPECT_EQ(storage.trades().parkedCount(999), 0u);
}

// Only the two IDs and the execution flag vary; the flag is what the local ID test reads back
// later.
FtdInputExecOrder inputExec(uint32_t sysID, uint32_t localID, uint8_t execFlag) {
  FtdInputExecOrder f{};
  f.systemOrderNo = sysID;
  f.localOrderNo = localID;
  setText(f.instrumentID, "cu2506");
  f.volume = 2;
  f.execFlag = execFlag;
  f.closeFlag = 1;
  f.offsetFlag = '1';
  f.hedgeFlag = '1';
  return f;
}

// The execution flag is fixed at 2 here, and the result character decides the status and the
// callback.
FtdExecOrder execReport(uint32_t sysID, uint32_t localID, char result) {
  FtdExecOrder f{};
  f.systemOrderNo = sysID;
  f.localOrderNo = localID;
  setText(f.instrumentID, "cu2506");
  f.volume = 2;
  f.execFlag = 2;
  f.closeFlag = 1;
  f.execResult = result;
  return f;
}

TEST_F(MinimalMode, ExecOrdersHaveTheirOwnRecordAndCallbacks) {
  // An ordinary order comes first, to have its record's address for the comparison below.
  ASSERT_EQ(feed(ev::kOrderReport, orderReport(601, 1, "cu2506", '3', 1, 1)), 0);
  ASSERT_EQ(feed(ev::kInputExecOrderSysRsp, inputExec(801, 4, 1)), 0);
  ASSERT_EQ(feed(ev::kInputExecOrderRsp, inputExec(801, 4, 1), kRefused), 0);
  // Results: '0' queuing, 'c' canceled, '1' rejected, which calls nobody.
  ASSERT_EQ(feed(ev::kExecOrderReport, execReport(801, 4, '0')), 0);
  ASSERT_EQ(feed(ev::kExecOrderReport, execReport(801, 4, 'c')), 0);
  ASSERT_EQ(feed(ev::kExecOrderReport, execReport(801, 4, '1')), 0);

  // Six events give five callbacks, the rejected result being the silent one.
  ASSERT_EQ(user.names(), (std::vector<std::string>{"onOrder", "onExecOrder", "onExecOrder",
                                                    "onExecOrder", "onCancelExecOrder"}));
  // Exec orders are written to a record of their own, so they don't overwrite the last ordinary
  // order.
  EXPECT_NE(user.calls[1].address, user.calls[0].address);
  EXPECT_EQ(user.calls[1].order.orderStatus, KVT_ORDER_STATUS_RECEIVED);
  EXPECT_EQ(user.calls[1].order.eventKind, 1);
  EXPECT_EQ(user.calls[2].error, kRefused);
  EXPECT_EQ(user.calls[2].order.orderStatus, KVT_ORDER_STATUS_REJECTED);
  EXPECT_EQ(user.calls[3].order.orderStatus, KVT_ORDER_STATUS_QUEUING);
  EXPECT_EQ(user.calls[3].order.eventKind, 9);
  EXPECT_EQ(user.calls[4].order.orderStatus, KVT_ORDER_STATUS_CANCELED);
}

TEST_F(MinimalMode, ExecErrorReportsAndReportsMarkTheLocalIDForCancels) {
  KvtInputOrderCache& cache = storage.inputOrderCache();
  ASSERT_EQ(feed(ev::kInputExecOrderError, inputExec(801, 4, 3), kRefused), 0);
  EXPECT_EQ(cache.execFlagOf(4), 0);  // cancels by local ID are not enabled yet

  // From here on the cache notes the execution flag under the local ID. The event fed before this
  // left 0 for ID 4.
  cache.configure(false, 50);
  ASSERT_EQ(feed(ev::kInputExecOrderError, inputExec(801, 4, 3), kRefused), 0);
  ASSERT_EQ(feed(ev::kExecOrderReport, execReport(802, 5, '0')), 0);
  // ID 4 has the 3 from its input record and ID 5 the 2 from the report, so both paths fill the
  // cache.
  EXPECT_EQ(cache.execFlagOf(4), 3);
  EXPECT_EQ(cache.execFlagOf(5), 2);

  // Index 1, because the event fed before the cache was configured had already called the user
  // once.
  const TradingCall& rejected = user.calls[1];
  EXPECT_EQ(rejected.what, "onExecOrder");
  EXPECT_EQ(rejected.error, kRefused);
  EXPECT_EQ(rejected.order.orderStatus, KVT_ORDER_STATUS_REJECTED);
  EXPECT_EQ(rejected.order.eventKind, 9);
}

TEST_F(MinimalMode, QuoteEventsGiveTheStatusKindAndCode) {
  struct Row {
    uint32_t event;
    int32_t error;
    const char* callback;
    uint8_t status;
    uint8_t kind;
  };
  // Quotes follow the same scheme as orders: code 0 gives received or accepted, another code gives
  // rejected, and the kind is 1 for answers and 9 for the error report.
  const Row rows[] = {
      {ev::kInputQuoteSysRsp, 0, "onQuote", KVT_ORDER_STATUS_RECEIVED, 1},
      {ev::kInputQuoteRsp, 0, "onQuote", KVT_ORDER_STATUS_ACCEPTED, 1},
      {ev::kInputQuoteRsp, kRefused, "onQuote", KVT_ORDER_STATUS_REJECTED, 1},
      {ev::kInputQuoteError, kRefused, "onQuote", KVT_ORDER_STATUS_REJECTED, 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    user.clear();
    EXPECT_EQ(feed(row.event, inputQuote(500, 3, "cu2506"), row.error), 0);
    const TradingCall& call = only();
    EXPECT_EQ(call.what, row.callback);
    EXPECT_EQ(call.error, row.error);
    EXPECT_EQ(call.quote.quoteStatus, row.status);
    EXPECT_EQ(call.quote.eventKind, row.kind);
    EXPECT_EQ(val(call.quote.sysOrderID), 500);
    EXPECT_EQ(val(call.quote.bidPrice), 120);
  }

  user.clear();
  ASSERT_EQ(feed(ev::kQuoteReport, quoteReport(500, 3, "cu2506")), 0);
  EXPECT_EQ(only().what, "onQuote");
  EXPECT_EQ(only().quote.quoteStatus, KVT_ORDER_STATUS_QUEUING);
  EXPECT_EQ(only().quote.eventKind, 9);
  // The accessors read the record itself, which stays until the next quote event.
  const auto* quote = static_cast<const KVTQuote*>(only().address);
  EXPECT_EQ(quote->getInstrument(), storage.instruments().find("cu2506")->publicPart());
  // No orders are kept in this mode, so the quote has none to point to.
  EXPECT_EQ(quote->getBidOrder(), nullptr);

  user.clear();
  // Code 0 again: an event that reports a failed action is passed on whatever its code.
  ASSERT_EQ(feed(ev::kQuoteActionError, quoteAction(500, '0'), 0), 0);
  EXPECT_EQ(only().what, "onCancelQuote");
  EXPECT_EQ(only().error, 0);
  EXPECT_EQ(only().quote.eventKind, 2);
  EXPECT_EQ(val(only().quote.userRef), 8u);
  EXPECT_EQ(storage.quotes().count(), 0u);
}

TEST_F(MinimalMode, QuoteDemandsAndMassQuoteCancels) {
  // Unlike an order report, an answer to a quote demand needs a known instrument. Without one it
  // is refused with -23004 and the user hears nothing.
  EXPECT_EQ(feed(ev::kQuoteDemandRsp, quoteDemand("zz9999"), 0), -23004);
  EXPECT_TRUE(user.calls.empty());
  EXPECT_TRUE(user.errors.empty());

  EXPECT_EQ(feed(ev::kQuoteDemandRsp, quoteDemand("cu2506"), kRefused), 0);
  ASSERT_EQ(user.names(), (std::vector<std::string>{"onDemandQuote"}));
  const KVTQuoteDemand demand = user.calls[0].demand;
  EXPECT_EQ(user.calls[0].error, kRefused);
  EXPECT_EQ(val(demand.localOrderID), 41);
  EXPECT_EQ(demand.channelSelectionType, 2);
  EXPECT_EQ(demand.channelID, 12);
  EXPECT_EQ(val(demand.userRef), 6);
  EXPECT_EQ(val(demand.instrument), storage.instruments().find("cu2506")->publicPart());

  user.clear();
  // The report of a demand calls nobody, and neither does a mass cancel with code 0. One check
  // after both events is enough.
  EXPECT_EQ(feed(ev::kQuoteDemandReport, quoteDemand("cu2506")), 0);
  const FtdSysRspMassQuoteAction mass{};
  EXPECT_EQ(feed(ev::kMassQuoteActionSysRsp, mass, 0), 0);
  EXPECT_TRUE(user.calls.empty());
  EXPECT_EQ(feed(ev::kMassQuoteActionSysRsp, mass, kRefused), 0);
  EXPECT_EQ(only().what, "onCancelQuote");
  EXPECT_EQ(only().address, nullptr);
}

TEST_F(MinimalMode, ADemandNoticeForAnUnknownInstrumentStillReachesTheUser) {
  FtdQuoteDemandNotify notice{};
  // Larger than 32 bits, so an ID cut to an int on its way would not match.
  notice.quoteDemandNo = 0x1122334455ull;
  setText(notice.instrumentID, "zz9999");
  setText(notice.actionDay, "20250314");
  // A time of nine characters fills the member without a terminator.
  std::memcpy(notice.demandTime, "10:00:001", 9);
  EXPECT_EQ(feed(ev::kQuoteDemandNotify, notice), 0);
  const KVTQuoteDemandNotify got = only().notice;
  EXPECT_EQ(val(got.quoteDemandID), 0x1122334455ull);
  EXPECT_EQ(val(got.instrument), nullptr);
  EXPECT_EQ(std::string(got.actionDay), "20250314");
  // Built with an explicit length of 9, since reading up to a terminator would run past the
  // member.
  EXPECT_EQ(std::string(got.demandTime, 9), "10:00:001");
}

TEST_F(MinimalMode, EventsNothingActsOnAnswerWithoutCallingAnyone) {
  struct Row {
    uint32_t event;
    int result;
  };
  // Events that are taken but have no effect answer 0. The three combination events at the end are
  // not supported and answer -10002.
  const Row rows[] = {
      {ev::kInputOrder, 0},
      {ev::kOrderActionMessage, 0},
      {ev::kOrderActionSysRsp, 0},
      {ev::kOrderActionRsp, 0},
      {ev::kBatchOrderAction, 0},
      {ev::kMassOrderAction, 0},
      {ev::kInputQuote, 0},
      {ev::kQuoteActionSysRsp, 0},
      {ev::kQuoteActionRsp, 0},
      {ev::kQuoteDemandSysRsp, 0},
      {ev::kQuoteDemandError, 0},
      {ev::kMassQuoteAction, 0},
      {ev::kExecOrder, 0},
      {ev::kExecOrderActionRsp, 0},
      {ev::kInputCombOrder, -10002},
      {ev::kInputCombOrderRsp, -10002},
      {ev::kInputCombPosition, -10002},
  };
  const std::array<uint8_t, 224> bytes{};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event);
    EXPECT_EQ(feed(row.event, bytes), row.result);
  }
  EXPECT_TRUE(user.calls.empty());
  EXPECT_TRUE(user.errors.empty());
}

/// Counts what it is asked to combine or split.
class CountingCombinator : public KvtPositionCombinator {
 public:
  // Keeps just the volumes, as the test below only has to show that neither list is filled.
  int32_t combinePositions(uint8_t, KvtCombInstrument*, int32_t volume) override {
    combined.push_back(volume);
    return 0;
  }
  int32_t uncombinePositions(uint8_t, KvtCombInstrument*, int32_t volume) override {
    split.push_back(volume);
    return 0;
  }
  std::vector<int32_t> combined;
  std::vector<int32_t> split;
};

TEST_F(MinimalMode, CombAnswersAndReportsReachTheUserAndNoCombinator) {
  auto owned = std::make_unique<CountingCombinator>();
  CountingCombinator* combinator = owned.get();
  storage.exchanges().findByDescriptor(5)->setPositionCombinator(std::move(owned));
  const KvtCombInstrument* comb = combInstrument("SP IF2506&IF2509", 9);

  EXPECT_EQ(feed(ev::kInputCombPositionSysRsp, combRecord("SP IF2506&IF2509", 9, '1', 2)), 0);
  EXPECT_EQ(feed(ev::kInputCombPositionRsp, combRecord("SP IF2506&IF2509", 9, '1', 2)), 0);
  // Index 0 here, so this one is found by its ID. The error code 1042 is fed, and the user still
  // gets 0.
  EXPECT_EQ(feed(ev::kInputCombPositionError, combRecord("SP IF2506&IF2509", 0, '1', 2), kRefused),
            0);
  EXPECT_EQ(feed(ev::kCombPositionReport, combRecord("SP IF2506&IF2509", 9, '2', 2)), 0);
  // With an index only the index counts, even when the ID names a comb instrument.
  EXPECT_EQ(feed(ev::kCombPositionReport, combRecord("SP IF2506&IF2509", 8, '2', 2)), -23024);

  // Five events but four calls: the one with index 8 was refused. The normal mode would have
  // fallen back to the ID there.
  ASSERT_EQ(user.calls.size(), 4u);
  // In the order fed: system answer 7, answer 1, error 6 and report 5.
  const uint8_t kinds[] = {7, 1, 6, 5};
  for (size_t i = 0; i < 4; ++i) {
    const KVTCombOrder got = user.calls[i].comb;
    EXPECT_EQ(user.calls[i].error, 0);
    EXPECT_EQ(got.eventKind, kinds[i]);
    EXPECT_EQ(val(got.combInstrument), comb->publicPart());
    EXPECT_EQ(val(got.sysOrderID), 900);
    EXPECT_EQ(val(got.exchangeOrderID), 123456789);
    EXPECT_EQ(got.combHedgeFlag, 1);
    EXPECT_EQ(val(got.volume), 2);
    EXPECT_EQ(got.channelSelectionType, 1);
    EXPECT_EQ(got.channelID, 3);
    EXPECT_EQ(got.frontNo, 3);
    EXPECT_EQ(val(got.userRef), 31);
  }
  EXPECT_EQ(user.calls[3].comb.combAction, 2);
  // The combinator is installed on exchange 5 and would record a call. In this mode even a report
  // with a volume of 2 leaves it alone.
  EXPECT_TRUE(combinator->combined.empty());
  EXPECT_TRUE(combinator->split.empty());
  EXPECT_TRUE(user.errors.empty());
}

TEST_F(MinimalMode, TheCombOrderReportIsFoundByItsIDAndCarriesTheBareRecord) {
  const KvtCombInstrument* comb = combInstrument("SP IF2506&IF2509", 9);
  // The rule is the reverse of that for position events: here the ID decides. Index 8 with the
  // known ID is found, and index 9 with an unknown ID is refused.
  EXPECT_EQ(feed(ev::kCombOrderReport, combRecord("SP IF2506&IF2509", 8, '7', 3)), 0);
  EXPECT_EQ(feed(ev::kCombOrderReport, combRecord("SP IF2506&IF2512", 9, '1', 3)), -23024);
  ASSERT_EQ(user.calls.size(), 1u);
  const KVTCombOrder got = user.calls[0].comb;
  EXPECT_EQ(val(got.combInstrument), comb->publicPart());
  // Action '7' has no meaning of its own and is shown as 255.
  EXPECT_EQ(got.combAction, 255);
  EXPECT_EQ(val(got.volume), 3);
  EXPECT_EQ(std::string(got.combTime), "10:15:00");
  // The group, kind, channel, user reference and history flag all stay 0, although the same sort
  // of record fills the first four for position events.
  EXPECT_EQ(got.orderGroupID, 0);
  EXPECT_EQ(got.eventKind, 0);
  EXPECT_EQ(got.channelSelectionType, 0);
  EXPECT_EQ(got.channelID, 0);
  EXPECT_EQ(val(got.userRef), 0);
  EXPECT_EQ(got.historyFlag, 0);
}

class MinimalModeWithoutCffex : public ::testing::Test, public TradingFixture {
 protected:
  MinimalModeWithoutCffex() : TradingFixture(kMinimal, {1}) {}
};

TEST_F(MinimalModeWithoutCffex, CombAnswersCallNobody) {
  // With exchange 5 left out, the answer gives 0 and is dropped, and the unlisted ID brings no
  // error.
  EXPECT_EQ(feed(ev::kInputCombPositionRsp, combRecord("SP cu2506&cu2507", 0, '1', 1)), 0);
  EXPECT_TRUE(user.calls.empty());
}

TEST_F(MinimalMode, AWorkerThreadStartedByAReconnectFindsWorkingRecords) {
  // The first events build the executors on this thread.
  ASSERT_EQ(feed(ev::kOrderReport, orderReport(601, 1, "cu2506", '3', 1, 1)), 0);
  ASSERT_EQ(feed(ev::kTradeReport, trade(601, 1, 1, 70'000)), 0);
  ASSERT_EQ(feed(ev::kQuoteReport, quoteReport(500, 3, "cu2506")), 0);
  user.clear();

  // The executors were built on the test's thread and are now used from another, so their records
  // must not hang on the thread that built them.
  std::thread reconnected([this] {
    feed(ev::kOrderReport, orderReport(602, 2, "cu2506", '0', 2, 0));
    feed(ev::kTradeReport, trade(602, 2, 2, 70'010));
    feed(ev::kQuoteReport, quoteReport(510, 4, "cu2506"));
    // The first exec order of the session, so its record is first used on the new thread.
    feed(ev::kInputExecOrderSysRsp, inputExec(801, 4, 1));
  });
  // The join comes before any read, so the recorded calls need no lock.
  reconnected.join();

  ASSERT_EQ(user.names(),
            (std::vector<std::string>{"onOrder", "onTrade", "onQuote", "onExecOrder"}));
  EXPECT_EQ(val(user.calls[0].order.sysOrderID), 602);
  EXPECT_EQ(val(user.calls[1].trade.tradeID), 2);
  EXPECT_EQ(val(user.calls[2].quote.sysOrderID), 510);
  EXPECT_EQ(val(user.calls[3].order.sysOrderID), 801);
}

TEST(MinimalSessions, TwoSessionsOnTwoThreadsNeverShareARecord) {
  // Each session has its own fixture, and each thread below touches only one of them, so nothing
  // is shared by the test itself.
  TradingFixture first(kMinimal);
  TradingFixture second(kMinimal);
  std::thread a(
      [&] { first.feed(ev::kOrderReport, first.orderReport(1, 1, "cu2506", '3', 1, 1)); });
  std::thread b(
      [&] { second.feed(ev::kOrderReport, second.orderReport(2, 2, "cu2506", '3', 1, 1)); });
  a.join();
  b.join();
  ASSERT_EQ(first.user.calls.size(), 1u);
  ASSERT_EQ(second.user.calls.size(), 1u);
  // Different addresses show that the scratch record belongs to a session. With one shared by the
  // process, each report could overwrite the other session's order during its callback.
  EXPECT_NE(first.user.calls[0].address, second.user.calls[0].address);
  EXPECT_EQ(val(first.user.calls[0].order.sysOrderID), 1);
  EXPECT_EQ(val(second.user.calls[0].order.sysOrderID), 2);
}

}  // namespace
}  // namespace kvt::mirror_test
