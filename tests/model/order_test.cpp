// Orders from the user's request and the trading system's bytes, through their statuses,
// found by every identifier; exec orders; release and the reset.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "order_builders.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using model_test::inputExecOrder;
using model_test::inputOrder;
using model_test::orderReport;
using model_test::setText;
using model_test::TradingDay;

// A nine-byte time member may be full without a terminator, so the length search stops at the
// array's size.
std::string text(const char (&member)[9]) {
  return std::string(member, strnlen(member, sizeof member));
}

// One order is followed from the request to its cancel. The handle stays the same throughout,
// while each answer adds an identifier that finds it or moves its status on.
TEST(Orders, RequestThroughAnswersAndReportsFoundByEveryID) {
  TradingDay day;
  KVTOrderRequest request{};
  request.localOrderID = 12;
  request.direction = KVT_DIRECTION_BUY;
  request.offsetFlag = KVT_OFFSET_FLAG_OPEN;
  request.orderType = KVT_ORDER_TYPE_LIMIT;
  request.price = 70'000.0;
  request.volume = 2;
  request.channelSelectionType = KVT_CHANNEL_SELECTION_FIXED;
  request.channelID = 6;
  request.userRef = 5;
  request.instrument = day.copper->publicPart();

  KvtOrderHandle* handle = day.orders.addOrder(1, request);
  ASSERT_NE(handle, nullptr);
  const KVTOrderInternal* order = handle->record();
  EXPECT_EQ(+order->kind, kKindFromRequest);
  EXPECT_EQ(+order->insertType, 1);  // buy, open, limit
  EXPECT_EQ(+order->orderStatus, KVT_ORDER_STATUS_CREATED);
  EXPECT_EQ(+order->channelID, 6);
  // The request names a channel, but the front number stays at 255 until an answer brings one.
  EXPECT_EQ(+order->frontNo, 255);
  EXPECT_EQ(+order->instrument, day.copper->publicPart());
  EXPECT_EQ(order->getHedgeFlag(), KVT_HEDGE_FLAG_SPECULATION);
  EXPECT_EQ(day.orders.findByLocalID(12), handle);

  FtdSysRspInputOrder sysAnswer{};
  // Only the base part of the answer is filled from the builder; whatever the derived type adds
  // keeps the zeros from the braces.
  static_cast<FtdInputOrder&>(sysAnswer) = inputOrder(501, 12, "cu2603");
  day.orders.applyInputOrderSysRsp(handle, sysAnswer, 0);
  EXPECT_EQ(+order->orderStatus, KVT_ORDER_STATUS_RECEIVED);
  EXPECT_EQ(day.orders.findBySysID(501), handle);
  // The answer's own codes: sell, close today, channel 12 - 10 behind selection 'F'.
  EXPECT_EQ(+order->direction, KVT_DIRECTION_SELL);
  EXPECT_EQ(+order->offsetFlag, KVT_OFFSET_FLAG_CLOSE_TODAY);
  EXPECT_EQ(+order->channelSelectionType, KVT_CHANNEL_SELECTION_FIXED_THEN_AUTO);
  EXPECT_EQ(+order->channelID, 2);
  EXPECT_EQ(+order->frontNo, 2);
  EXPECT_EQ(+order->orderGroupID, 5);

  FtdInputOrder answer = inputOrder(501, 12, "cu2603");
  answer.ExchangeOrderSysID.setDecimal(1'000'501);
  // This answer brings the exchange's number, so from here on the order can be found by a third
  // identifier. The status moves from received to accepted.
  day.orders.applyInputOrderRsp(handle, answer, 0);
  EXPECT_EQ(+order->orderStatus, KVT_ORDER_STATUS_ACCEPTED);
  EXPECT_EQ(+order->exchangeOrderID, 1'000'501);
  EXPECT_EQ(day.orders.findByExchangeOrderID(1'000'501), handle);

  FtdOrder report = orderReport(501, 12, "cu2603");
  day.orders.applyOrderReport(handle, report, 1);
  handle->updateFromOrder(report);
  EXPECT_EQ(+order->orderStatus, KVT_ORDER_STATUS_QUEUING);
  EXPECT_EQ(+order->historyFlag, 1);
  EXPECT_EQ(+order->volumeTraded, 0);
  EXPECT_EQ(text(order->insertTime), "09:30:00");

  report.OrderStatus = '1';
  // Traded volume is the original volume less what is still open: with 2 ordered and 1 left it
  // reads 1.
  report.VolumeTotal = 1;
  setText(report.UpdateTime, "09:31:00");
  handle->updateFromOrder(report);
  EXPECT_EQ(+order->orderStatus, KVT_ORDER_STATUS_PART_TRADED);
  EXPECT_EQ(+order->volumeTraded, 1);
  EXPECT_EQ(text(order->updateTime), "09:31:00");
  EXPECT_EQ(text(order->cancelTime), "");

  report.OrderStatus = '5';
  setText(report.UpdateTime, "10:00:00");
  // A cancel takes its time from the report's update time. Up to here cancelTime had to stay
  // empty, although earlier reports carried update times too.
  handle->updateFromOrder(report);
  EXPECT_EQ(+order->orderStatus, KVT_ORDER_STATUS_CANCELED);
  EXPECT_EQ(text(order->cancelTime), "10:00:00");

  EXPECT_EQ(day.orders.findByLocalID(12), handle);
  EXPECT_EQ(day.orders.findBySysID(501), handle);
  EXPECT_EQ(day.orders.findByExchangeOrderID(1'000'501), handle);
  // Answers and reports applied to a known handle change that order and never add one, so the
  // count is still 1.
  EXPECT_EQ(day.orders.count(), 1u);
}

// A report for an order not seen before builds the whole record at once, and its status goes
// straight to queuing without passing through created or received. The builder's exchange number
// is the system ID plus 1'000'000, hence 1'000'007.
TEST(Orders, AReportMakesAnOrderWithTheReportsCodes) {
  TradingDay day;
  KvtOrderHandle* handle = day.orders.addOrder(0, orderReport(7, 3, "cu2603", "21:05:00"));
  const KVTOrderInternal* order = handle->record();
  EXPECT_EQ(+order->kind, kKindFromReport);
  EXPECT_EQ(+order->insertType, 1);
  EXPECT_EQ(+order->sysOrderID, 7);
  EXPECT_EQ(+order->localOrderID, 3);
  EXPECT_EQ(+order->exchangeOrderID, 1'000'007);
  EXPECT_EQ(+order->direction, KVT_DIRECTION_BUY);
  EXPECT_EQ(+order->orderType, KVT_ORDER_TYPE_LIMIT);
  EXPECT_EQ(+order->orderFlag, kOrderFlagNormal);
  EXPECT_EQ(+order->orderStatus, KVT_ORDER_STATUS_QUEUING);
  EXPECT_EQ(+order->channelSelectionType, KVT_CHANNEL_SELECTION_FIXED);
  EXPECT_EQ(+order->channelID, 4);
  EXPECT_EQ(+order->frontNo, 4);
  EXPECT_EQ(+order->orderGroupID, 3);
  EXPECT_EQ(+order->userRef, 77);
  EXPECT_EQ(+order->instrument, day.copper->publicPart());
  EXPECT_EQ(day.orders.findByExchangeOrderID(1'000'007), handle);
}

// One row of the table: the characters and bytes put into a report, followed by the codes the
// record must show for them.
struct ReportCodes {
  char direction;
  char offset;
  char timeCondition;
  char volumeCondition;
  char status;
  char orderType;
  // These bytes go to ExchangeFront: a selection letter, the front number and a channel byte.
  // Behind 'F' the channel is the byte less 10, so 25 gives 15; behind 'D' or an unknown letter it
  // is kept, so 9 stays 9 and 30 stays 30. In the 'E' row the byte is 0 and the channel falls back
  // to the front number, 6.
  uint8_t front[3];
  uint8_t wantDirection, wantOffset, wantType, wantStatus, wantFlag, wantSelection, wantChannel,
      wantFrontNo;
};

// Unknown characters have no common fallback. Direction 'x' reads 0, while offset '5', status '9'
// and order type 'x' read 255.
TEST(Orders, ReportCharactersReadAsTheRecordsCodes) {
  // The order type comes from the time and volume conditions together: time '1' with volume '3'
  // gives 2, with '2' gives 1 and with an unknown '9' gives 0. Time '2' with volume '1' gives 4.
  const ReportCodes cases[] = {
      {'1', '4', '1', '3', '0', '1', {'D', 1, 9}, 2, 4, 2, 5, 4, 0, 9, 1},
      {'x', '5', '1', '2', '1', 'x', {'D', 1, 255}, 0, 255, 1, 4, 255, 0, 255, 1},
      {'0', '2', '1', '9', '2', '0', {'F', 8, 25}, 1, 2, 0, 4, 0, 2, 15, 8},
      {'0', '1', '2', '1', '4', '0', {'E', 6, 0}, 1, 1, 4, 2, 0, 1, 6, 6},
      {'0', '0', '9', '1', '9', '0', {'X', 3, 30}, 1, 0, 0, 255, 0, 0, 30, 3},
  };
  for (const ReportCodes& c : cases) {
    SCOPED_TRACE(::testing::Message() << "direction " << c.direction << " status " << c.status);
    // Every case uses system ID 1 and local number 1, so each gets a day of its own; on a shared
    // day the orders would compete for the same index entries.
    TradingDay day;
    FtdOrder report = orderReport(1, 1, "cu2603");
    report.Direction = c.direction;
    report.CombOffsetFlag[0] = c.offset;
    report.TimeCondition = c.timeCondition;
    report.VolumeCondition = c.volumeCondition;
    report.OrderStatus = c.status;
    report.OrderType = c.orderType;
    std::memcpy(report.ExchangeFront, c.front, 3);
    const KVTOrderInternal* order = day.orders.addOrder(0, report)->record();
    EXPECT_EQ(+order->direction, c.wantDirection);
    EXPECT_EQ(+order->offsetFlag, c.wantOffset);
    EXPECT_EQ(+order->orderType, c.wantType);
    EXPECT_EQ(+order->orderStatus, c.wantStatus);
    EXPECT_EQ(+order->orderFlag, c.wantFlag);
    EXPECT_EQ(+order->channelSelectionType, c.wantSelection);
    EXPECT_EQ(+order->channelID, c.wantChannel);
    EXPECT_EQ(+order->frontNo, c.wantFrontNo);
  }
}

// The indexes differ in who wins when two orders bring the same number, and some values are never
// used as a key. An order left out of one index is still stored and can be found by its other
// identifiers.
TEST(Orders, IndexRules) {
  TradingDay day;
  // A shared placeholder local number is never indexed.
  KvtOrderHandle* placeholder = day.orders.addOrder(0, orderReport(10, 0x88888888u, "cu2603"));
  EXPECT_EQ(day.orders.findBySysID(10), placeholder);
  // The lookup takes a signed number, so the placeholder is cast and becomes -2004318072. The
  // order exists, as the system ID lookup shows, yet this lookup gives null.
  EXPECT_EQ(day.orders.findByLocalID(static_cast<int32_t>(0x88888888u)), nullptr);

  // A second normal order keeps the first under the system ID; a quote leg takes it over.
  KvtOrderHandle* first = day.orders.addOrder(0, orderReport(20, 1, "cu2603"));
  day.orders.addOrder(0, orderReport(20, 2, "cu2603"));
  EXPECT_EQ(day.orders.findBySysID(20), first);
  FtdOrder leg = orderReport(20, 3, "cu2603");
  // Order type '1' is what makes the report a quote leg; the leg flag then lets it replace the
  // normal order under system ID 20.
  leg.OrderType = '1';
  KvtOrderHandle* legHandle = day.orders.addOrder(0, leg);
  EXPECT_EQ(day.orders.findBySysID(20), legHandle);
  EXPECT_EQ(+legHandle->record()->orderFlag, kOrderFlagQuoteLeg);
  // The newest order takes the local number.
  EXPECT_EQ(day.orders.findByLocalID(3), legHandle);

  // The marker form carries a binary value; 00 A5 with other bytes reads 0, not indexed.
  FtdOrder binary = orderReport(30, 4, "cu2603");
  binary.ExchangeOrderSysID.setBinary(0x0123456789ABCDEFull);
  KvtOrderHandle* binaryHandle = day.orders.addOrder(0, binary);
  EXPECT_EQ(+binaryHandle->record()->exchangeOrderID, 0x0123456789ABCDEFll);
  EXPECT_EQ(day.orders.findByExchangeOrderID(0x0123456789ABCDEFll), binaryHandle);
  FtdOrder otherKind = orderReport(31, 5, "cu2603");
  otherKind.ExchangeOrderSysID.setBinary(99);
  // Changing this byte after setBinary breaks the marker form, so the 99 is not read and the
  // exchange number becomes 0.
  otherKind.ExchangeOrderSysID.bytes[2] = 0x02;
  const size_t before = day.orders.count();
  KvtOrderHandle* otherHandle = day.orders.addOrder(0, otherKind);
  EXPECT_EQ(+otherHandle->record()->exchangeOrderID, 0);
  EXPECT_EQ(day.orders.findByExchangeOrderID(0), nullptr);
  // The order counts as added even though its exchange number gave no key. Since 0 is never
  // indexed, orders without a number cannot be mistaken for one another.
  EXPECT_EQ(day.orders.count(), before + 1);
}

TEST(Orders, EachLaterAnswerIndexesAsTheFirstDidAndTheNextDayFindsItsOwnOrders) {
  TradingDay day;
  KvtOrderHandle* first = day.orders.addOrder(0, inputOrder(20, 1, "cu2603"));
  KvtOrderHandle* second = day.orders.addOrder(0, orderReport(20, 2, "cu2603"));
  FtdOrder legReport = orderReport(20, 3, "cu2603");
  legReport.OrderType = '1';
  KvtOrderHandle* leg = day.orders.addOrder(0, legReport);
  // The same leg report added twice makes two orders, and the later one holds the system ID.
  KvtOrderHandle* otherLeg = day.orders.addOrder(0, legReport);
  ASSERT_EQ(day.orders.findBySysID(20), otherLeg);
  // A normal order's reports never take its system ID back; a leg's report takes it each time.
  day.orders.applyOrderReport(second, orderReport(20, 2, "cu2603"), 0);
  // Neither call may move system ID 20: both orders are normal ones, and a leg holds the entry.
  day.orders.applyInputOrderRsp(first, inputOrder(20, 1, "cu2603"), 0);
  EXPECT_EQ(day.orders.findBySysID(20), otherLeg);
  day.orders.applyOrderReport(leg, legReport, 0);
  EXPECT_EQ(day.orders.findBySysID(20), leg);
  // The first to bring an exchange ID keeps it: the second's report brought 1'000'020.
  FtdInputOrder accepted = inputOrder(20, 1, "cu2603");
  accepted.ExchangeOrderSysID.setDecimal(1'000'020);
  day.orders.applyInputOrderRsp(first, accepted, 0);
  // The first order was refused 1'000'020 because the second holds it, but 7'000'020 is free. A
  // later answer with a new number therefore still gets the order indexed.
  accepted.ExchangeOrderSysID.setDecimal(7'000'020);
  day.orders.applyInputOrderRsp(first, accepted, 0);
  EXPECT_EQ(day.orders.findByExchangeOrderID(1'000'020), second);
  EXPECT_EQ(day.orders.findByExchangeOrderID(7'000'020), first);
  // An answer that brings another system ID indexes the order by that one too.
  day.orders.applyOrderReport(first, orderReport(21, 1, "cu2603"), 0);
  EXPECT_EQ(day.orders.findBySysID(21), first);
  EXPECT_EQ(day.orders.findByExchangeOrderID(1'000'021), first);
  // Taking on system ID 21 removes nothing: 20 still leads to the leg, and the order's earlier
  // exchange number still leads to it.
  EXPECT_EQ(day.orders.findBySysID(20), leg);
  EXPECT_EQ(day.orders.findByExchangeOrderID(7'000'020), first);

  // The next day's orders bring yesterday's IDs on yesterday's records: the first takes the
  // record given back last, the second order's.
  EXPECT_EQ(day.orders.releaseOrder(second), 0);
  // The indexes must be emptied along with the orders. The first to bring an exchange number keeps
  // it, so a leftover entry for 1'000'020 would hide the new day's order behind an old handle.
  day.orders.clear();
  // Four orders were made the day before, so four new ones are added here. Numbers 20 and 21, with
  // 1'000'020 and 1'000'021, were in use then; 22 and 23 are new.
  for (uint32_t sysID = 20; sysID <= 23; ++sysID) {
    KvtOrderHandle* order = day.orders.addOrder(0, orderReport(sysID, sysID, "cu2603"));
    EXPECT_EQ(day.orders.findBySysID(static_cast<int32_t>(sysID)), order) << sysID;
    EXPECT_EQ(day.orders.findByExchangeOrderID(sysID + 1'000'000), order) << sysID;
  }
}

TEST(Orders, AnUnknownInstrumentIsLoggedByTheAnswerFormsOnly) {
  TradingDay day;
  testing_support::LogWatch log;
  KvtOrderHandle* fromAnswer = day.orders.addOrder(0, inputOrder(1, 1, "zz9999"));
  KvtOrderHandle* fromReport = day.orders.addOrder(0, orderReport(2, 2, "zz9999"));
  EXPECT_EQ(+fromAnswer->record()->instrument, nullptr);
  EXPECT_EQ(+fromReport->record()->instrument, nullptr);
  // Both forms name the same missing instrument, so a count of 1 shows that the report form stays
  // silent. Either way the order is made, with a null instrument.
  EXPECT_EQ(log.count("instrument not found: zz9999"), 1u);
}

// A release takes the record away but leaves the handle in the indexes. Whoever looks up an order
// must therefore check hasRecord before reading the record.
TEST(Orders, ReleasedOrderStaysIndexedWithoutRecordAndOperationsChangeNothing) {
  TradingDay day;
  KvtOrderHandle* handle = day.orders.addOrder(0, orderReport(40, 8, "cu2603"));
  EXPECT_EQ(day.orders.releaseOrder(handle), 0);
  EXPECT_EQ(day.orders.releaseOrder(nullptr), -10001);
  EXPECT_EQ(day.orders.findBySysID(40), handle);
  EXPECT_FALSE(handle->hasRecord());
  // Updates on a handle without a record return that handle as usual and do not attach a new
  // record, so the return value does not tell whether anything was changed.
  EXPECT_EQ(day.orders.applyOrderReport(handle, orderReport(40, 8, "cu2603"), 0), handle);
  EXPECT_EQ(day.orders.applyInputOrderErrorReport(inputOrder(40, 8, "cu2603"), -1), handle);
  EXPECT_EQ(handle->setStatus(KVT_ORDER_STATUS_REJECTED), handle);
  EXPECT_FALSE(handle->hasRecord());
  // System ID 41 is unknown, while local number 8 belongs to the released order. The null result
  // shows that an error report does not fall back on the local number.
  EXPECT_EQ(day.orders.applyInputOrderErrorReport(inputOrder(41, 8, "cu2603"), -1), nullptr);
}

TEST(Orders, AnErrorReportRejects) {
  TradingDay day;
  KvtOrderHandle* handle = day.orders.addOrder(0, inputOrder(50, 9, "cu2603"));
  // No handle is passed in: the error report finds the order by its identifiers. The error number
  // is stored with its sign, next to the rejected status.
  EXPECT_EQ(day.orders.applyInputOrderErrorReport(inputOrder(50, 9, "cu2603"), -21001), handle);
  EXPECT_EQ(+handle->record()->orderStatus, KVT_ORDER_STATUS_REJECTED);
  EXPECT_EQ(+handle->record()->errorID, -21001);
}

// One row of the exec order table: the two flags and the result character of a report, then the
// four codes expected from them.
struct ExecCodes {
  uint8_t execFlag;
  uint8_t closeFlag;
  char result;
  uint8_t wantType, wantFlag, wantDirection, wantStatus;
};

// The two flags swap roles. For execFlag 1 and 2 the direction is execFlag itself and the type is
// 20 plus closeFlag, so 2/2 gives type 22, direction 2. For 3 and 4 the type is 28 plus execFlag
// and the direction is closeFlag, so 3/2 gives type 31, direction 2. A flag outside its range
// gives 255 for what depends on it: 1/3 loses only the type, 4/0 only the direction, and 5/1 both
// along with the order flag.
TEST(ExecOrders, FlagsAndResultReadAsTypeDirectionAndStatus) {
  const ExecCodes cases[] = {
      {1, 1, '0', 21, 2, 1, 2},      {2, 2, 'n', 22, 2, 2, 2},   {3, 2, 'c', 31, 3, 2, 3},
      {4, 1, 'e', 32, 3, 1, 6},      {4, 0, '7', 32, 3, 255, 6}, {1, 3, '5', 255, 2, 1, 255},
      {5, 1, '0', 255, 255, 255, 2},
  };
  for (const ExecCodes& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.execFlag) << "/" << int(c.closeFlag));
    TradingDay day;
    FtdExecOrder report{};
    report.systemOrderNo = 60;
    report.localOrderNo = 6;
    setText(report.instrumentID, "cu2603");
    report.execFlag = c.execFlag;
    report.closeFlag = c.closeFlag;
    report.execResult = c.result;
    report.hedgeFlag = '3';
    report.offsetFlag = '1';
    setText(report.insertTime, "10:00:00");
    setText(report.cancelTime, "10:05:00");
    const KVTOrderInternal* order = day.orders.addOrder(0, report)->record();
    EXPECT_EQ(+order->orderType, c.wantType);
    EXPECT_EQ(+order->orderFlag, c.wantFlag);
    EXPECT_EQ(+order->direction, c.wantDirection);
    EXPECT_EQ(+order->orderStatus, c.wantStatus);
    EXPECT_EQ(order->getHedgeFlag(), 3);
    // The result character is also kept as it came, so results that share a status, such as 'e'
    // and '7', can still be told apart.
    EXPECT_EQ(order->getOptionsExecResult(), static_cast<uint8_t>(c.result));
    // Every report here carries a cancel time, but the record takes it only when the result reads
    // as canceled; otherwise the member stays empty.
    EXPECT_EQ(text(order->cancelTime), c.wantStatus == KVT_ORDER_STATUS_CANCELED ? "10:05:00" : "");
  }
}

TEST(ExecOrders, AnswersKeepTheResultsStatusAndAnErrorReportRejects) {
  TradingDay day;
  FtdInputExecOrder field = inputExecOrder(70, 7, "cu2603");
  field.exchangeOrderID.setDecimal(900);
  KvtOrderHandle* handle = day.orders.addOrder(0, field);
  const KVTOrderInternal* order = handle->record();
  // The field already carries result '0', yet a new order starts as created. The result is first
  // turned into a status by applyInputExecOrderRsp below.
  EXPECT_EQ(+order->orderStatus, KVT_ORDER_STATUS_CREATED);
  EXPECT_EQ(order->getHedgeFlag(), 2);
  EXPECT_EQ(+order->offsetFlag, KVT_OFFSET_FLAG_CLOSE);
  EXPECT_DOUBLE_EQ(order->getOptionsExecMinProfit(), 1.5);
  EXPECT_EQ(+order->volume, 3u);
  EXPECT_EQ(+order->channelID, 7);  // selection 'A' leaves the second byte as it is
  EXPECT_EQ(day.orders.findExecByExchangeOrderID(900), handle);
  // Exchange numbers of exec orders have an index of their own, so number 900 here does not show
  // up in the lookup for ordinary orders.
  EXPECT_EQ(day.orders.findByExchangeOrderID(900), nullptr);

  day.orders.applyInputExecOrderSysRsp(handle, field, 0);
  EXPECT_EQ(+order->orderStatus, KVT_ORDER_STATUS_RECEIVED);
  day.orders.applyInputExecOrderRsp(handle, field, 0);
  EXPECT_EQ(+order->orderStatus, KVT_ORDER_STATUS_QUEUING);  // result '0'

  // An error report whose result character reads as queuing still leaves it rejected.
  field.execResult = 'n';
  EXPECT_EQ(day.orders.applyInputExecOrderErrorReport(field, -22001), handle);
  EXPECT_EQ(+order->orderStatus, KVT_ORDER_STATUS_REJECTED);
  EXPECT_EQ(+order->errorID, -22001);
}

// The wire's hedge digit is kept less '0', whatever it is, and the request's flag as the
// program gave it: an order's answers bring back the digit its request sent.
TEST(ExecOrders, TheHedgeCharacterIsKeptLessZeroWhateverItIs) {
  TradingDay day;
  // The difference is kept in one unsigned byte and wraps: 'x' is 120 - 48 = 72, the zero byte
  // gives -48, kept as 208, and '/' gives -1, kept as 255.
  const struct {
    char digit;
    uint8_t kept;
  } cases[] = {{'4', 4}, {'x', 72}, {'\0', 208}, {'/', 255}};
  for (const auto& c : cases) {
    FtdInputExecOrder field = inputExecOrder(80, 8, "cu2603");
    field.hedgeFlag = c.digit;
    EXPECT_EQ(day.orders.addOrder(0, field)->record()->getHedgeFlag(), c.kept) << +c.digit;
  }
  KVTExecOrderRequest request{};
  request.hedgeFlag = 9;
  // A request's flag is a plain number, not a character, so nothing is subtracted and 9 stays 9.
  EXPECT_EQ(day.orders.addOrder(0, request)->record()->getHedgeFlag(), 9);
}

// INT_MIN - 1 does not fit a signed int, and computing it as signed would be undefined behaviour.
// The result has to wrap to INT_MAX.
TEST(Orders, TradedVolumeOfExtremeReportsWrapsWithoutOverflow) {
  TradingDay day;
  FtdOrder report = orderReport(90, 9, "cu2603");
  report.VolumeTotalOriginal = INT_MIN;
  report.VolumeTotal = 1;
  KvtOrderHandle* handle = day.orders.addOrder(0, report);
  handle->updateFromOrder(report);
  EXPECT_EQ(+handle->record()->volumeTraded, INT_MAX);
}

TEST(Orders, AfterTheResetNoLookupFindsAnEarlierOrder) {
  TradingDay day;
  day.orders.addOrder(0, orderReport(100, 10, "cu2603"));
  // An exec order is added as well, so that the separate exec index also holds a key when the
  // orders are cleared.
  FtdInputExecOrder exec = inputExecOrder(101, 11, "cu2603");
  exec.exchangeOrderID.setDecimal(777);
  day.orders.addOrder(0, exec);
  day.orders.clear();
  EXPECT_TRUE(day.orders.isEmpty());
  EXPECT_EQ(day.orders.findBySysID(100), nullptr);
  EXPECT_EQ(day.orders.findByLocalID(10), nullptr);
  EXPECT_EQ(day.orders.findByExchangeOrderID(1'000'100), nullptr);
  EXPECT_EQ(day.orders.findExecByExchangeOrderID(777), nullptr);
  EXPECT_EQ(day.orders.findBySysID(101), nullptr);
  // The next day's orders start at index 0 again, on recycled handles.
  EXPECT_EQ(day.orders.addOrder(0, orderReport(1, 1, "cu2603"))->record()->index, 0u);
}

// The list holds the trades themselves, not copies: getTrade returns the public part of the very
// trade that was added. Null is refused with -1 and leaves the count at 2, and an index past
// either end gives null.
TEST(Orders, TradesListInArrivalOrderAndOutOfRangeGivesNull) {
  TradingDay day;
  KvtOrderHandle* handle = day.orders.addOrder(0, orderReport(110, 1, "cu2603"));
  KVTTradeInternal* first = day.trades.addTrade(model_test::tradeReport(1, 110, "09:31:00"));
  KVTTradeInternal* second = day.trades.addTrade(model_test::tradeReport(2, 110, "09:32:00"));
  EXPECT_EQ(handle->addTrade(first), 0);
  EXPECT_EQ(handle->addTrade(second), 0);
  EXPECT_EQ(handle->addTrade(nullptr), -1);
  const KVTOrder* order = handle->record()->publicPart();
  EXPECT_EQ(order->getTradeCount(), 2);
  EXPECT_EQ(order->getTrade(0), first->publicPart());
  EXPECT_EQ(order->getTrade(1), second->publicPart());
  EXPECT_EQ(order->getTrade(2), nullptr);
  EXPECT_EQ(order->getTrade(-1), nullptr);
}

}  // namespace
}  // namespace kvt
