// The stand-in trading system on the fast path: datagrams cut into messages of every kind, the
// insert code read back into order terms, and the answers and reports each message brings on
// the query link.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/password.h"
#include "protocol/standin_raw_client.h"
#include "support/trading_system_standin.h"
#include "wire/fast_insert_type.h"
#include "wire/fast_message_fill.h"

namespace kvt::standin {
namespace {

using testing::RawClient;
using testing::valueOf;

constexpr uint8_t kShfeIndex = 1;
constexpr uint32_t kShfeToken = 0x51000001;
constexpr uint32_t kCopper = 101;  // traded at 70000

struct Insert {
  uint32_t localNo;
  double price;
  uint32_t volume;
  uint8_t direction = kFastDirectionBuy;
  uint8_t orderType = kFastOrderTypeLimit;
  uint32_t instrument = kCopper;
  uint32_t token = kShfeToken;
  uint32_t requestID = 0x10000 + localNo;
};

KvtOrderInsertMessage insertMessage(const Insert& order) {
  KvtOrderInsertMessage m;
  resetTemplate(m);
  stampExchange(m.head, kShfeIndex, order.token);
  stampInstrument(m, "cu2606", order.instrument);
  fillOrderInsert(m, {order.localNo, order.price, order.volume, 0, order.direction, kFastOffsetOpen,
                      order.orderType, channelBytes(kChannelAny, 0), 0});
  stampSequence(m.head, order.localNo, order.requestID);
  return m;
}

KvtOrderActionMessage cancelMessage(uint32_t systemNo, uint32_t requestID) {
  KvtOrderActionMessage m;
  resetTemplate(m);
  stampExchange(m.head, kShfeIndex, kShfeToken);
  fillOrderAction(m, {0xF0000001, systemNo, 0, channelBytes(kChannelAny, 0)});
  stampSequence(m.head, 1, requestID);
  return m;
}

template <class Message>
Message stamped() {
  Message m;
  resetTemplate(m);
  stampExchange(m.head, kShfeIndex, kShfeToken);
  stampSequence(m.head, 1, 0x300);
  return m;
}

OutFrame login() {
  FtdReqUserLogin record{};
  setText(record.accountID, "880001");
  const std::string digest = md5Hex("Trade1234");
  std::memcpy(record.passwordDigest, digest.data(), sizeof(record.passwordDigest));
  return {kSeriesDialog, tid::kLogin, 1, 1, kChainLast, {WireField::of(record)}};
}

OutFrame followTradeFlow(uint32_t from) {
  FtdTopic topic{};
  topic.topicID = kTopicPrivate;
  topic.startSeqNo = from;
  return {kSeriesDialog, tid::kSubscribe, 2, 0x100002, kChainLast, {WireField::of(topic)}};
}

class StandInFastPath : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(standIn.start());
    client = std::make_unique<RawClient>(standIn.tcpPort(), standIn.udpPort());
    client->send(login());
    ASSERT_TRUE(client->nextOf(tid::kLoginAnswer));
  }
  void follow(uint32_t from = 0) {
    client->send(followTradeFlow(from));
    ASSERT_TRUE(client->nextOf(tid::kPrivateEvent));
  }
  /// The next frame, which must have this message id.
  ClientPacket expect(uint32_t frameTid) {
    auto packet = client->next();
    EXPECT_TRUE(packet.has_value());
    if (!packet) return {};
    EXPECT_EQ(valueOf(packet->header.tid), frameTid);
    return *packet;
  }

  TradingSystemStandIn standIn;
  std::unique_ptr<RawClient> client;
};

TEST(StandInInsertCode, TermsReadBackToTheCodeTheLibrarySends) {
  for (uint8_t direction : {kFastDirectionBuy, kFastDirectionSell}) {
    for (uint8_t offset :
         {kFastOffsetOpen, kFastOffsetClose, kFastOffsetCloseToday, kFastOffsetCloseYesterday}) {
      for (uint8_t type : {kFastOrderTypeLimit, kFastOrderTypeFak, kFastOrderTypeFok}) {
        for (uint32_t minVolume : {0u, 2u}) {
          const uint8_t code = insertTypeCode(direction, offset, type, minVolume);
          const auto terms = insertTermsOf(code);
          ASSERT_TRUE(terms.has_value()) << int(code);
          EXPECT_EQ(terms->direction, direction == kFastDirectionBuy ? '0' : '1');
          EXPECT_EQ(terms->offsetFlag, static_cast<char>('0' + offset));
          EXPECT_EQ(receivedInsertType(terms->timeCondition, terms->offsetFlag, terms->direction,
                                       terms->volumeCondition),
                    code);
        }
      }
    }
  }
  // The fifth order type: sell, close-today is 38.
  const auto fifth = insertTermsOf(38);
  ASSERT_TRUE(fifth.has_value());
  EXPECT_EQ(fifth->direction, '1');
  EXPECT_EQ(fifth->offsetFlag, '3');
  EXPECT_EQ(fifth->timeCondition, '2');
  for (uint8_t none : {kInsertTypeNone, uint8_t{41}, kInsertTypeInvalid}) {
    EXPECT_FALSE(insertTermsOf(none).has_value());
  }
}

TEST(StandInDatagram, CutsIntoMessagesOfEachKindAndStopsAtABadOne) {
  const auto insert = insertMessage({7, 70000, 1});
  const auto quoteEx = stamped<KvtQuoteInsertExMessage>();
  const auto mass = stamped<KvtMassOrderActionMessage>();
  const auto comb = stamped<KvtCombPositionInsertMessage>();
  Bytes datagram;
  for (const Bytes& part : {bytesOf(insert), bytesOf(quoteEx), bytesOf(mass), bytesOf(comb)}) {
    datagram.insert(datagram.end(), part.begin(), part.end());
  }
  ASSERT_EQ(datagram.size(), 64u + 96 + 1280 + 64);
  std::vector<FastMessage> messages;
  ASSERT_TRUE(decodeFastDatagram(datagram.data(), datagram.size(), messages));
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(kindOf(messages[0]), FastKind::OrderInsert);
  EXPECT_EQ(valueOf(std::get<KvtOrderInsertMessage>(messages[0]).localOrderNo), 7u);
  EXPECT_EQ(kindOf(messages[1]), FastKind::QuoteInsertEx);
  EXPECT_EQ(kindOf(messages[2]), FastKind::MassOrderAction);
  EXPECT_EQ(kindOf(messages[3]), FastKind::CombPositionInsert);

  messages.clear();
  EXPECT_FALSE(decodeFastDatagram(datagram.data(), 64 + 95, messages));  // the quote cut short
  EXPECT_EQ(messages.size(), 1u);
  Bytes unknown = bytesOf(insert);
  unknown.push_back('z');
  messages.clear();
  EXPECT_FALSE(decodeFastDatagram(unknown.data(), unknown.size(), messages));
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(StandInFastPath, CrossingBuyIsAnsweredFilledAtTheStandInPriceAndReported) {
  follow();
  client->sendDatagram(insertMessage({5, 70010, 2}));

  const ClientPacket sys = expect(tid::kInsertSysRsp);
  EXPECT_EQ(valueOf(sys.header.requestID), 0x10005u);
  EXPECT_EQ(valueOf(sys.read<FtdRspInfo>()->ErrorID), 0);
  const auto answered = sys.read<FtdSysRspInputOrder>();
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(valueOf(answered->OrderSystemNo.value), 1u);
  EXPECT_EQ(valueOf(answered->OrderLocalNo.value), 5u);
  EXPECT_EQ(textOf(answered->InstrumentID), "cu2606");
  EXPECT_TRUE(expect(tid::kInsertRsp).find(FieldId::InputOrder));

  const ClientPacket accepted = expect(tid::kOrder);
  EXPECT_EQ(valueOf(accepted.header.seqSerials), kSeriesPrivate);
  EXPECT_EQ(valueOf(accepted.header.seqNo), 1u);
  const auto queued = accepted.read<FtdOrder>();
  EXPECT_EQ(valueOf(queued->OrderStatus), '3');
  EXPECT_EQ(receivedInsertType(queued->TimeCondition, queued->CombOffsetFlag[0], queued->Direction,
                               queued->VolumeCondition),
            1);  // buy, open, limit

  const ClientPacket traded = expect(tid::kTrade);
  EXPECT_EQ(valueOf(traded.header.seqNo), 2u);
  const auto trade = traded.read<FtdTrade>();
  EXPECT_EQ(valueOf(trade->Price), 70000.0);
  EXPECT_EQ(valueOf(trade->Volume), 2);
  EXPECT_EQ(valueOf(trade->OrderSystemNo.value), 1u);
  const auto filled = expect(tid::kOrder).read<FtdOrder>();
  EXPECT_EQ(valueOf(filled->OrderStatus), '0');
  EXPECT_EQ(valueOf(filled->VolumeTraded), 2);
  EXPECT_EQ(standIn.privateFlow().size(), 3u);
}

TEST_F(StandInFastPath, RestingOrderIsCanceledOnceAndASecondCancelRefused) {
  follow();
  client->sendDatagram(insertMessage({6, 69990, 1}));  // below the price: rests
  const uint32_t systemNo =
      expect(tid::kInsertSysRsp).read<FtdSysRspInputOrder>()->OrderSystemNo.value;
  expect(tid::kInsertRsp);
  EXPECT_EQ(valueOf(expect(tid::kOrder).read<FtdOrder>()->OrderStatus), '3');

  client->sendDatagram(cancelMessage(systemNo, 0x20001));
  const ClientPacket sys = expect(tid::kActionSysRsp);
  EXPECT_EQ(valueOf(sys.read<FtdRspInfo>()->ErrorID), 0);
  EXPECT_EQ(valueOf(sys.read<FtdSysRspOrderAction>()->ActionLocalNo), 0xF0000001u);
  expect(tid::kActionRsp);
  EXPECT_EQ(valueOf(expect(tid::kOrder).read<FtdOrder>()->OrderStatus), '5');

  client->sendDatagram(cancelMessage(systemNo, 0x20002));
  EXPECT_EQ(valueOf(expect(tid::kActionSysRsp).read<FtdRspInfo>()->ErrorID), kErrOrderNotFound);
  const ClientPacket refused = expect(tid::kActionError);
  EXPECT_EQ(valueOf(refused.read<FtdRspInfo>()->ErrorID), kErrOrderNotFound);
  EXPECT_EQ(valueOf(refused.read<FtdOrderAction>()->OrderSystemNo.value), systemNo);
}

TEST_F(StandInFastPath, UnsoundInsertsAreRefusedWithTheirCode) {
  follow();
  struct Case {
    Insert order;
    int32_t code;
  };
  const Case cases[] = {
      {{.localNo = 1, .price = 70000, .volume = 1, .token = 0x12345678}, kErrIncorrectDialogue},
      {{.localNo = 2, .price = 70000, .volume = 1, .instrument = 999}, kErrInstrumentNotFound},
      {{.localNo = 3, .price = 70000, .volume = 0}, kErrOrderTermsRefused},
      {{.localNo = 4, .price = 70000, .volume = 1, .orderType = kFastOrderTypeMarket},
       kErrOrderTermsRefused},
  };
  for (const Case& c : cases) {
    client->sendDatagram(insertMessage(c.order));
    EXPECT_EQ(valueOf(expect(tid::kInsertSysRsp).read<FtdRspInfo>()->ErrorID), c.code);
    const ClientPacket error = expect(tid::kInsertError);
    EXPECT_EQ(valueOf(error.read<FtdRspInfo>()->ErrorID), c.code);
    EXPECT_EQ(valueOf(error.read<FtdInputOrder>()->OrderLocalNo.value), c.order.localNo);
  }
  EXPECT_TRUE(standIn.orders().empty());
}

TEST_F(StandInFastPath, WarmUpsAreCountedAndNeverAnswered) {
  follow();
  const auto beat = makeWarmBeat(insertMessage({0, 0, 0}), 0);
  client->sendDatagram(beat);
  client->sendDatagram(insertMessage({9, 69000, 1}));
  expect(tid::kInsertSysRsp);  // the first frame answers the real order
  EXPECT_EQ(standIn.warmUpsReceived(), 1u);
  EXPECT_EQ(standIn.fastMessages().size(), 2u);
}

TEST_F(StandInFastPath, FlowIsKeptForReplayAndANewTokenHoldsAfterReconnecting) {
  client->sendDatagram(insertMessage({1, 69000, 1}));
  client->sendDatagram(insertMessage({2, 71000, 1}));  // filled: order, trade, order
  ASSERT_TRUE(standIn.await([&] { return standIn.privateFlow().size() == 4; }));

  standIn.setToken(0, 0x51000002);
  standIn.dropConnection();
  ASSERT_TRUE(client->closedByPeer());
  client = std::make_unique<RawClient>(standIn.tcpPort(), standIn.udpPort());
  client->send(login());
  const auto answer = client->nextOf(tid::kLoginAnswer)->read<FtdRspUserLogin>();
  EXPECT_EQ(valueOf(answer->Token[0]), 0x51000002u);
  EXPECT_EQ(valueOf(answer->UserFlowSize), 4);

  // Resuming after number 1 replays the other three.
  client->send(followTradeFlow(1));
  const auto highest = client->nextOf(tid::kSubscribeAnswer)->read<FtdTopic>();
  EXPECT_EQ(valueOf(highest->startSeqNo), 4u);
  EXPECT_EQ(valueOf(expect(tid::kOrder).header.seqNo), 2u);
  EXPECT_EQ(valueOf(expect(tid::kTrade).header.seqNo), 3u);
  EXPECT_EQ(valueOf(expect(tid::kOrder).header.seqNo), 4u);
  expect(tid::kPrivateEvent);

  client->sendDatagram(insertMessage({3, 69000, 1}));  // the old token
  EXPECT_EQ(valueOf(expect(tid::kInsertSysRsp).read<FtdRspInfo>()->ErrorID), kErrIncorrectDialogue);
  expect(tid::kInsertError);
  client->sendDatagram(
      insertMessage({.localNo = 4, .price = 69000, .volume = 1, .token = 0x51000002}));
  EXPECT_EQ(valueOf(expect(tid::kInsertSysRsp).read<FtdRspInfo>()->ErrorID), 0);
}

TEST_F(StandInFastPath, EveryOtherKindGetsItsSystemAnswerAndReport) {
  follow();
  struct Case {
    FastMessage message;
    uint32_t answer;
    FieldId answerField;
    uint32_t report;  // 0: none
  };
  const Case cases[] = {
      {stamped<KvtExecOrderInsertMessage>(), tid::kExecInsertSysRsp, FieldId::SysRspInputExecOrder,
       tid::kExecOrder},
      {stamped<KvtExecOrderActionMessage>(), tid::kExecActionSysRsp, FieldId::SysRspExecOrderAction,
       0},
      {stamped<KvtQuoteInsertMessage>(), tid::kQuoteInsertSysRsp, FieldId::SysRspInputQuote,
       tid::kQuote},
      {stamped<KvtQuoteInsertExMessage>(), tid::kQuoteInsertSysRsp, FieldId::SysRspInputQuote,
       tid::kQuote},
      {stamped<KvtQuoteActionMessage>(), tid::kQuoteActionSysRsp, FieldId::SysRspQuoteAction, 0},
      {stamped<KvtQuoteDemandMessage>(), tid::kQuoteDemandSysRsp, FieldId::SysRspQuoteDemand,
       tid::kQuoteDemandReport},
      {stamped<KvtBatchOrderActionMessage>(), tid::kBatchActionSysRsp,
       FieldId::SysRspBatchOrderAction, 0},
      {stamped<KvtMassOrderActionMessage>(), tid::kMassOrderActionSysRsp,
       FieldId::SysRspMassOrderAction, 0},
      {stamped<KvtMassQuoteActionMessage>(), tid::kMassQuoteActionSysRsp,
       FieldId::SysRspMassQuoteAction, 0},
      {stamped<KvtCombPositionInsertMessage>(), tid::kCombOrderSysRsp,
       FieldId::SysRspInputCombOrder, tid::kCombOrder},
  };
  for (const Case& c : cases) {
    std::visit([&](const auto& m) { client->sendDatagram(m); }, c.message);
    const ClientPacket answer = expect(c.answer);
    EXPECT_EQ(valueOf(answer.header.requestID), 0x300u);
    EXPECT_EQ(valueOf(answer.read<FtdRspInfo>()->ErrorID), 0);
    EXPECT_NE(answer.find(c.answerField), nullptr);
    if (c.report != 0) {
      EXPECT_EQ(valueOf(expect(c.report).header.seqSerials), kSeriesPrivate);
    }
  }
}

TEST_F(StandInFastPath, BatchCancelTakesEveryRestingOrderOfTheFilter) {
  follow();
  for (uint32_t localNo : {1u, 2u}) {
    client->sendDatagram(insertMessage({localNo, 69000, 1}));
    expect(tid::kInsertSysRsp);
    expect(tid::kInsertRsp);
    expect(tid::kOrder);
  }
  auto batch = stamped<KvtBatchOrderActionMessage>();
  fillBatchOrderAction(batch, 0xF0000001, 0xFFFF, "cu");
  client->sendDatagram(batch);
  expect(tid::kBatchActionSysRsp);
  EXPECT_EQ(valueOf(expect(tid::kOrder).read<FtdOrder>()->OrderStatus), '5');
  EXPECT_EQ(valueOf(expect(tid::kOrder).read<FtdOrder>()->OrderStatus), '5');
}

TEST_F(StandInFastPath, ScriptedKindOverridesTheDefault) {
  standIn.scriptFast(FastKind::OrderInsert,
                     [](TradingSystemStandIn&, const FastMessage&, Reply& reply) {
                       reply.dropLinkAfter = true;  // swallow the order and drop the link
                     });
  client->sendDatagram(insertMessage({1, 70000, 1}));
  EXPECT_TRUE(client->closedByPeer());
  EXPECT_TRUE(standIn.orders().empty());
}

}  // namespace
}  // namespace kvt::standin
