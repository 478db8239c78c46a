// Every answer and report the trading system sends becomes its storage event; what no handler
// takes goes to the session's owner.
#include <gtest/gtest.h>

#include <cstring>

#include "protocol/trade_session_fixture.h"
#include "support/process_log.h"

namespace kvt::testing_support {
namespace {

using standin::OutFrame;
using standin::WireField;

/// A field of `length` bytes counting up from `seed`, so that a copy can be told apart.
WireField patterned(FieldId id, size_t length, uint8_t seed) {
  WireField field{static_cast<uint16_t>(id), standin::Bytes(length)};
  for (size_t i = 0; i < length; ++i) field.data[i] = static_cast<uint8_t>(seed + i);
  return field;
}
WireField rspInfo(int32_t code) {
  FtdRspInfo info{};
  info.ErrorID = code;
  return WireField::of(info);
}

void roundTrip(KvtTradeSessionImp& session) {
  FtdQryTradingAccount query{};
  query.timeoutMs = 5000;
  ASSERT_EQ(session.operate(kOpSyncFunds, &query, sizeof(query), 900), 0);
}

/// The event table of answers and reports, written out from the trading system's messages.
struct Row {
  uint32_t event;
  uint16_t series;
  uint32_t tid;
  FieldId field;
  size_t size;
  bool withErrorInfo;
};
constexpr uint16_t D = kSeriesDialog;
constexpr uint16_t P = kSeriesPrivate;
constexpr uint16_t U = kSeriesPublic;
const Row kRows[] = {
    {302, D, 0x10017, FieldId::SysRspInputOrder, 192, true},
    {303, D, 0x1006, FieldId::InputOrder, 192, true},
    {304, P, 0x6081, FieldId::InputOrder, 192, true},
    {306, D, 0x10018, FieldId::SysRspOrderAction, 128, true},
    {307, D, 0x1008, FieldId::OrderAction, 128, true},
    {308, P, 0x6082, FieldId::OrderAction, 128, true},
    {400, P, 0x5002, FieldId::Order, 288, false},
    {401, P, 0x5001, FieldId::Trade, 224, false},
    {502, D, 0x10019, FieldId::SysRspInputCombOrder, 128, true},
    {503, D, 0x1018, FieldId::InputCombOrder, 128, true},
    {504, P, 0x6088, FieldId::InputCombOrder, 128, true},
    {505, P, 0x5005, FieldId::CombOrder, 128, false},
    {602, D, 0x1001a, FieldId::SysRspInputExecOrder, 160, true},
    {603, D, 0x1001c, FieldId::InputExecOrder, 160, true},
    {604, P, 0x1001e, FieldId::InputExecOrder, 160, true},
    {606, D, 0x1001b, FieldId::SysRspExecOrderAction, 128, true},
    {607, D, 0x1001d, FieldId::ExecOrderAction, 128, true},
    {608, P, 0x1001f, FieldId::ExecOrderAction, 128, true},
    {609, P, 0x10020, FieldId::ExecOrder, 192, false},
    {703, D, 0x10023, FieldId::SysRspInputQuote, 160, true},
    {704, D, 0x100a, FieldId::InputQuote, 160, true},
    {705, P, 0x6083, FieldId::InputQuote, 160, true},
    {707, D, 0x10024, FieldId::SysRspQuoteAction, 96, true},
    {708, D, 0x100c, FieldId::QuoteAction, 96, true},
    {709, P, 0x6084, FieldId::QuoteAction, 96, true},
    {710, P, 0x5004, FieldId::Quote, 224, false},
    {802, D, 0x10025, FieldId::SysRspQuoteDemand, 128, true},
    {803, D, 0x608a, FieldId::QuoteDemand, 128, true},
    {804, P, 0x9004, FieldId::QuoteDemand, 128, false},
    {805, P, 0x9005, FieldId::QuoteDemand, 128, true},
    {806, U, 0x608e, FieldId::QuoteDemandNotify, 64, false},
    {903, D, 0x10026, FieldId::SysRspBatchOrderAction, 128, true},
    {905, D, 0x10031, FieldId::SysRspMassOrderAction, 96, true},
    {907, D, 0x10032, FieldId::SysRspMassQuoteAction, 96, true},
};

class TradeSessionDispatch : public TradeSessionAgainstStandIn {
 protected:
  /// The next number of the private flow, for trade-flow frames sent by hand.
  uint32_t nextPrivate() { return storage->receivedSeqNo(TrackedData::Private) + 1; }
};

TEST_F(TradeSessionDispatch, EveryAnswerAndReportBecomesItsEventWithItsRecord) {
  loggedInAndReady();
  uint32_t privateNo = storage->receivedSeqNo(TrackedData::Private);
  uint8_t seed = 0;
  for (const Row& row : kRows) {
    const uint32_t seqNo = row.series == P ? ++privateNo : 500 + seed;
    // Answers: two data fields and two response infos, of which the last count; reports: the
    // first data field counts.
    OutFrame frame{row.series, row.tid, seqNo, 4000u + seed, kChainLast, {}};
    const WireField first = patterned(row.field, row.size, seed);
    const WireField second = patterned(row.field, row.size, static_cast<uint8_t>(seed + 100));
    frame.fields = {first, rspInfo(1), second};
    if (row.withErrorInfo) frame.fields.push_back(rspInfo(-7));
    standIn.send(frame);
    ++seed;
  }
  roundTrip(*session);

  seed = 0;
  for (const Row& row : kRows) {
    const auto events = storage->eventsOf(row.event);
    ASSERT_EQ(events.size(), 1u) << row.event;
    const StoredEvent& event = events[0];
    EXPECT_EQ(event.path, StoredEvent::EventSync) << row.event;
    EXPECT_EQ(event.requestID, 4000u + seed) << row.event;
    EXPECT_EQ(event.seqSeries, row.series) << row.event;
    const WireField expected =
        patterned(row.field, row.size, row.withErrorInfo ? seed + 100 : seed);
    EXPECT_EQ(event.data, expected.data) << row.event;
    ASSERT_EQ(event.errorInfo.has_value(), row.withErrorInfo) << row.event;
    if (row.withErrorInfo) {
      EXPECT_EQ(int32_t{event.errorInfo->ErrorID}, -7) << row.event;
    }
    ++seed;
  }
}

TEST_F(TradeSessionDispatch, AnAnswerWithoutEitherFieldOnlyLogsItsLine) {
  loggedInAndReady();
  LogWatch watch;
  const size_t before = storage->events().size();
  standIn.send({D, 0x1018, 1, 1, kChainLast, {patterned(FieldId::InputCombOrder, 128, 0)}});
  standIn.send({D, 0x1006, 2, 1, kChainLast, {rspInfo(0)}});
  standIn.send({P, 0x5002, nextPrivate(), 0, kChainLast, {rspInfo(0)}});
  roundTrip(*session);
  EXPECT_EQ(watch.count("comb-order insert response field missing."), 1u);
  EXPECT_EQ(watch.count("]: order insert response field missing."), 1u);
  EXPECT_EQ(watch.count("]: order report field missing."), 1u);
  EXPECT_EQ(storage->events().size(), before);
}

TEST_F(TradeSessionDispatch, AShortFieldReachesTheMirrorZeroPadded) {
  loggedInAndReady();
  standIn.send({P, 0x5001, nextPrivate(), 0, kChainLast, {patterned(FieldId::Trade, 10, 1)}});
  roundTrip(*session);
  const auto trades = storage->eventsOf(storage_event::kTradeReport);
  ASSERT_EQ(trades.size(), 1u);
  std::vector<uint8_t> expected(224, 0);
  for (int i = 0; i < 10; ++i) expected[i] = static_cast<uint8_t>(1 + i);
  EXPECT_EQ(trades[0].data, expected);
}

TEST_F(TradeSessionDispatch, UnknownPacketsGoToTheOwnerAndRepeatsOfTheTradeFlowAreDropped) {
  open();
  session->setSpi(&owner, false);
  ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
  ASSERT_TRUE(user.await("ready"));
  LogWatch watch;
  const uint32_t next = nextPrivate();
  standIn.send({D, 0x7777, 1, 0, kChainLast, {rspInfo(0)}});
  standIn.send({U, 0x7778, 1, 0, kChainLast, {rspInfo(0)}});
  standIn.send({9, 0x7779, 1, 0, kChainLast, {rspInfo(0)}});
  standIn.send({P, 0x777a, next, 0, kChainLast, {rspInfo(0)}});  // unknown on the trade flow
  standIn.send({P, 0x5002, next, 0, kChainLast, {patterned(FieldId::Order, 288, 0)}});
  standIn.send({D, 0x4004, 2, 0, kChainLast, {rspInfo(0)}});  // accepted and ignored
  standIn.sendKeepAlive();
  roundTrip(*session);
  EXPECT_EQ(owner.calls(), (std::vector<std::string>{"message 30583", "message 30584",
                                                     "message 30585", "message 30586"}));
  EXPECT_EQ(watch.count("unknown dialog tid: 0x7777"), 1u);
  EXPECT_EQ(watch.count("unknown public tid: 0x7778"), 1u);
  EXPECT_EQ(watch.count("unknown seqSerials=0x9, seqNo=0x1, tid=0x7779"), 1u);
  EXPECT_EQ(watch.count("unknown private trade flow tid: 0x777a"), 1u);
  EXPECT_EQ(watch.count("trade flow retransmitted, seqNo < maxSeqNo: " + std::to_string(next) +
                        " < " + std::to_string(next)),
            1u);
  EXPECT_TRUE(storage->eventsOf(storage_event::kOrderReport).empty());
}

TEST_F(TradeSessionDispatch, PacketsOfNoInterestAndPrivateStaticDataStayOffTheTradeFlow) {
  open();
  session->setSpi(&owner, false);
  ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
  ASSERT_TRUE(user.await("ready"));
  LogWatch watch;
  // Answers of queries the library never sends, and a public notice: taken, never read.
  const std::pair<uint16_t, uint32_t> unread[] = {
      {D, 0x4004}, {D, 0x4008}, {D, 0x400e},  {D, 0x4010},  {D, 0x4012},
      {D, 0x4014}, {D, 0x4016}, {D, 0x10002}, {D, 0x10004}, {U, 0x5102}};
  for (const auto& [series, tid] : unread) {
    standIn.send({series, tid, 1, 0, kChainLast, {rspInfo(0)}});
  }
  // The private static data, old numbers on purpose: on the trade flow they would be repeats.
  const uint32_t privateStatic[] = {0x1000b, 0x1000d, 0x1000f, 0x10010, 0x10011,
                                    0x10013, 0x10015, 0x10021, 0x10022, 0x10030};
  for (const uint32_t tid : privateStatic) {
    standIn.send({P, tid, 1, 0, kChainLast, {rspInfo(0)}});
  }
  roundTrip(*session);
  EXPECT_TRUE(owner.calls().empty());
  EXPECT_EQ(watch.count("unknown"), 0u);
  EXPECT_EQ(watch.count("trade flow"), 0u);
}

TEST_F(TradeSessionDispatch, PrivateAndPublicEventsReachTheUserAndTheAccount) {
  loggedInAndReady();
  // An unknown private event goes to the user whole, its length cut to what arrived.
  FtdPrivateEvent head{};
  head.eventID = 9;
  head.eventLen = 1000;
  standin::Bytes record = standin::bytesOf(head);
  for (uint8_t b : {1, 2, 3}) record.push_back(b);
  // The investor event with the available ratio follows in another packet.
  struct {
    uint32_t prcId = 2;
    uint8_t unread[20] = {};
    int32_t value = 8'500;
  } __attribute__((packed)) ratio;
  FtdPrivateEvent investor{};
  investor.eventID = 3;
  investor.eventLen = sizeof(ratio);
  standin::Bytes investorRecord = standin::bytesOf(investor);
  const auto* ratioBytes = reinterpret_cast<const uint8_t*>(&ratio);
  investorRecord.insert(investorRecord.end(), ratioBytes, ratioBytes + sizeof(ratio));
  standIn.send(
      {P, 0x1000b, 0, 0, kChainLast, {{static_cast<uint16_t>(FieldId::PrivateEvent), record}}});
  standIn.send({P,
                0x1000b,
                0,
                0,
                kChainLast,
                {{static_cast<uint16_t>(FieldId::PrivateEvent), investorRecord}}});

  // A front of SHFE comes up on seat 12, one of an unknown exchange is only logged.
  struct {
    uint8_t frontId = 12;
    uint8_t unread[3] = {};
    char ip[16] = "10.0.0.9";
    uint8_t exchange = standin::kExchangeShfe;
  } __attribute__((packed)) front;
  FtdPublicEvent up{};
  up.eventID = 2;
  up.eventLen = sizeof(front);
  standin::Bytes frontRecord = standin::bytesOf(up);
  const auto* frontBytes = reinterpret_cast<const uint8_t*>(&front);
  frontRecord.insert(frontRecord.end(), frontBytes, frontBytes + sizeof(front));
  standIn.send(
      {U, 0x1000a, 0, 0, kChainLast, {{static_cast<uint16_t>(FieldId::PublicEvent), frontRecord}}});
  roundTrip(*session);

  const auto events = user.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(int32_t{events[0].eventLen}, 3);
  EXPECT_EQ(events[0].eventData[2], 3);
  EXPECT_EQ(events[0].eventData[3], 0);
  EXPECT_DOUBLE_EQ(storage->availableRatio(), 0.85);
  EXPECT_EQ(user.count("exchange 4113 2"), 1u);
  EXPECT_EQ(storage->channelIp(standin::kExchangeShfe, 2), "10.0.0.9");
}

TEST_F(TradeSessionDispatch, KeepAlivesAreCountedAndAnsweredAsHeartbeats) {
  loggedInAndReady();
  const size_t before = standIn.keepAlivesReceived();
  ASSERT_EQ(session->operate(kOpHeartbeat, nullptr, 0, 0), 0);
  ASSERT_TRUE(standIn.await([&] { return standIn.keepAlivesReceived() == before + 1; }));
  const auto requests = standIn.requests();
  EXPECT_TRUE(requests.back().keepAlive);
  EXPECT_EQ(requests.back().raw, (standin::Bytes{0x00, 0x02, 0x00, 0x00, 0x05, 0x00}));
}

}  // namespace
}  // namespace kvt::testing_support
