// The stand-in trading system on its query link, as a bare client sees it: the login answer
// byte by byte, the replay of topics from the numbers asked for, plain and compressed, the
// queries, and the scripted link.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/byte_buffer.h"
#include "foundation/password.h"
#include "protocol/standin_raw_client.h"
#include "support/trading_system_standin.h"
#include "wire/zip_stream.h"

namespace kvt::standin {
namespace {

using testing::RawClient;
using testing::valueOf;

uint32_t u32At(const Bytes& bytes, size_t at) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + at, sizeof(value));
  return value;
}
uint16_t u16At(const Bytes& bytes, size_t at) {
  uint16_t value;
  std::memcpy(&value, bytes.data() + at, sizeof(value));
  return value;
}

OutFrame loginRequest(const std::string& account, const std::string& password, uint32_t requestID) {
  FtdReqUserLogin login{};
  login.sessionID = 0xFFFF;
  setText(login.accountID, account);
  const std::string digest = md5Hex(password);
  std::memcpy(login.passwordDigest, digest.data(), sizeof(login.passwordDigest));
  FtdReportFilter filter{};
  filter.productFilter = 0xFFFF;
  filter.orderGroupFilter = 1;
  return {kSeriesDialog,
          tid::kLogin,
          1,
          requestID,
          kChainLast,
          {WireField::of(login), WireField::of(KvtLoginExtraField{}),
           WireField::of(FtdClientInfo{}), WireField::of(filter)}};
}

OutFrame subscribeRequest(const std::vector<std::pair<uint16_t, uint32_t>>& topics) {
  OutFrame frame{kSeriesDialog, tid::kSubscribe, 2, 0x100001, kChainLast, {}};
  for (const auto& [topic, from] : topics) {
    FtdTopic record{};
    record.topicID = topic;
    record.startSeqNo = from;
    frame.fields.push_back(WireField::of(record));
  }
  return frame;
}

class StandInSession : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(standIn.start()); }

  /// A client logged in with the day's account.
  std::unique_ptr<RawClient> loggedInClient() {
    auto client = std::make_unique<RawClient>(standIn.tcpPort(), standIn.udpPort());
    client->send(loginRequest("880001", "Trade1234", 1));
    const auto answer = client->nextOf(tid::kLoginAnswer);
    EXPECT_TRUE(answer && answer->read<FtdRspInfo>()->ErrorID == 0);
    return client;
  }

  TradingSystemStandIn standIn;
};

TEST_F(StandInSession, LoginAnswerCarriesTheDayInItsHandWorkedBytes) {
  RawClient client(standIn.tcpPort(), standIn.udpPort());
  ASSERT_TRUE(client.connected());
  client.send(loginRequest("880001", "Trade1234", 0x2A));
  const auto answer = client.next();
  ASSERT_TRUE(answer.has_value());
  const Bytes& b = answer->raw;

  // Fields: response info 4+85, login answer 4+224, report filter 4+352, investor features
  // 4+35, system features 4+7: 723 bytes after the 26 header bytes.
  ASSERT_EQ(b.size(), 26u + 723u);
  EXPECT_EQ(b[0], 2);                // FTDC frame
  EXPECT_EQ(u16At(b, 2), 723 + 22);  // message length
  EXPECT_EQ(b[4], 1);                // compression type, method, version, chain
  EXPECT_EQ(b[6], 4);
  EXPECT_EQ(b[7], 'L');
  EXPECT_EQ(u16At(b, 8), 1);         // dialog series
  EXPECT_EQ(u32At(b, 10), 0x1002u);  // the login answer
  EXPECT_EQ(u16At(b, 18), 5);        // field count
  EXPECT_EQ(u16At(b, 20), 723);      // field bytes
  EXPECT_EQ(u32At(b, 22), 0x2Au);    // the request id, echoed

  EXPECT_EQ(u16At(b, 26), 0x0003);  // response info
  EXPECT_EQ(u16At(b, 28), 85);
  EXPECT_EQ(u32At(b, 30), 0u);  // no error

  const size_t login = 26 + 89 + 4;  // the login answer's data
  EXPECT_EQ(u16At(b, login - 4), 0x000b);
  EXPECT_EQ(u16At(b, login - 2), 224);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[login]), 9), std::string("20260312\0", 9));
  EXPECT_EQ(b[login + 51], 2);  // two exchanges
  EXPECT_EQ(b[login + 52], 1);  // their client indexes
  EXPECT_EQ(b[login + 53], 2);
  EXPECT_EQ(u32At(b, login + 54), 0x51000001u);  // and tokens
  EXPECT_EQ(u32At(b, login + 58), 0x55000001u);
  EXPECT_EQ(u32At(b, login + 138), 0u);  // the private flow is empty
  EXPECT_EQ(b[login + 142], 1);          // SHFE
  EXPECT_EQ(b[login + 143], 5);          // CFFEX
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[login + 144]), 11), "4.1.1608.45");
  EXPECT_EQ(u32At(b, login + 180), 1u);  // runtime id
  EXPECT_EQ(u16At(b, login + 192), 7);   // session id

  const size_t filter = login + 224 + 4;
  EXPECT_EQ(u16At(b, filter - 4), 0xa020);
  EXPECT_EQ(u16At(b, filter), 0xFFFF);  // the filter sent, echoed
  EXPECT_EQ(b[filter + 323], 1);        // with order groups on, as asked at byte 322
  const size_t investor = filter + 352 + 4;
  EXPECT_EQ(u16At(b, investor - 4), 0xa021);
  EXPECT_EQ(u32At(b, investor + 21), 1'000'000u);  // highest local order id allowed
  EXPECT_EQ(u16At(b, investor + 35), 0xa023);
  EXPECT_EQ(b[investor + 35 + 4 + 2], 1);  // error texts offered
  EXPECT_TRUE(standIn.loggedIn());
}

TEST_F(StandInSession, WrongPasswordOrAccountIsRefusedWithBothFields) {
  for (const auto& [account, password] : {std::pair{"880001", "wrong"}, {"880002", "Trade1234"}}) {
    RawClient client(standIn.tcpPort(), standIn.udpPort());
    client.send(loginRequest(account, password, 3));
    const auto answer = client.nextOf(tid::kLoginAnswer);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(u32At(answer->raw, 30), 2012u);  // incorrect account ID or password
    EXPECT_NE(answer->find(FieldId::RspUserLogin), nullptr);
    EXPECT_FALSE(standIn.loggedIn());
  }
}

TEST_F(StandInSession, SubscriptionReplaysEachTopicAfterItsNumberAndEndsWithThePush) {
  auto client = loggedInClient();
  // Nine topics: the instruments from number 1 on, the rest whole.
  client->send(subscribeRequest(
      {{0, 0}, {8, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}, {11, 0}, {12, 0}, {16, 0}}));
  const auto answer = client->nextOf(tid::kSubscribeAnswer);
  ASSERT_TRUE(answer.has_value());
  ASSERT_EQ(answer->fields.size(), 9u);
  // The sample day: 2 front lists, 2 exchange features, 1 fund, 3 instruments, 3 ratios,
  // 1 yesterday position, no comb instruments, 1 single position, 5 error texts.
  const std::pair<uint16_t, uint32_t> highest[] = {{0, 2}, {8, 2},  {1, 1},  {2, 3}, {3, 3},
                                                   {4, 1}, {11, 0}, {12, 1}, {16, 5}};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(u16At(answer->fields[i].data, 0), highest[i].first);
    EXPECT_EQ(u32At(answer->fields[i].data, 2), highest[i].second);
  }

  struct Seen {
    uint16_t series;
    uint32_t tid;
    uint32_t seqNo;
  };
  std::vector<Seen> seen;
  std::optional<ClientPacket> packet;
  while ((packet = client->next()) && packet->header.tid != tid::kPrivateEvent) {
    seen.push_back({packet->header.seqSerials, packet->header.tid, packet->header.seqNo});
  }
  ASSERT_EQ(seen.size(), 2u + 2 + 1 + 2 + 3 + 1 + 0 + 1 + 5);
  EXPECT_EQ(seen[0].tid, 0x1000cu);  // front lists, public
  EXPECT_EQ(seen[0].series, kSeriesPublic);
  EXPECT_EQ(seen[5].tid, 0x1000eu);  // instruments 2 and 3 only
  EXPECT_EQ(seen[5].seqNo, 2u);
  EXPECT_EQ(seen[6].seqNo, 3u);
  EXPECT_EQ(seen[7].tid, 0x1000fu);  // ratios, private
  EXPECT_EQ(seen[7].series, kSeriesPrivate);

  // The push: nine entries in two records, eight and one.
  ASSERT_TRUE(packet.has_value());
  EXPECT_EQ(valueOf(packet->header.seqSerials), kSeriesPrivate);
  ASSERT_EQ(packet->fields.size(), 2u);
  const Bytes& first = packet->fields[0].data;
  EXPECT_EQ(first.size(), 30u + 4 + 8 * 32);
  EXPECT_EQ(u32At(first, 22), 1u);           // event id: initial data
  EXPECT_EQ(u32At(first, 26), 4u + 8 * 32);  // event length
  EXPECT_EQ(u32At(first, 30), 8u);           // entries
  EXPECT_EQ(u16At(first, 34 + 3 * 32), 2);   // the fourth entry: instruments, highest 3
  EXPECT_EQ(u32At(first, 34 + 3 * 32 + 2), 3u);
  EXPECT_EQ(u32At(packet->fields[1].data, 30), 1u);
  EXPECT_EQ(u16At(packet->fields[1].data, 34), 16);
}

TEST_F(StandInSession, CompressedReplayInflatesToThePlainFrames) {
  StandInOptions compressed;
  compressed.compressReplay = true;
  compressed.zipPieceSize = 64;  // several pieces
  TradingSystemStandIn zipping(TradingDay::sample(), compressed);
  ASSERT_TRUE(zipping.start());
  const auto topics = subscribeRequest({{2, 0}, {3, 0}, {16, 0}});

  auto plainClient = loggedInClient();
  plainClient->send(topics);
  ASSERT_TRUE(plainClient->nextOf(tid::kSubscribeAnswer));
  Bytes plain;
  for (auto p = plainClient->next(); p && p->header.tid != tid::kPrivateEvent;
       p = plainClient->next()) {
    plain.insert(plain.end(), p->raw.begin(), p->raw.end());
  }

  RawClient client(zipping.tcpPort(), zipping.udpPort());
  client.send(loginRequest("880001", "Trade1234", 1));
  ASSERT_TRUE(client.nextOf(tid::kLoginAnswer));
  client.send(topics);
  ASSERT_TRUE(client.nextOf(tid::kSubscribeAnswer));
  // The library's own stream reader takes the pieces.
  KvtZipStream stream;
  FtdPacket decoder;
  std::vector<uint32_t> seqNos;
  std::optional<ClientPacket> p;
  while ((p = client.next()) && p->header.tid == kTidZipStream) {
    EXPECT_EQ(valueOf(p->header.seqSerials), kSeriesPrivate);
    seqNos.push_back(valueOf(p->header.seqNo));
    ASSERT_EQ(decoder.decode(p->raw.data(), static_cast<uint16_t>(p->raw.size())), kFtdDecodedFtdc);
    ASSERT_EQ(stream.handleFtdPacket(decoder), 0);
    if (p->header.chain == kChainLast) break;
  }
  ASSERT_GT(seqNos.size(), 2u);
  for (size_t i = 0; i < seqNos.size(); ++i) EXPECT_EQ(seqNos[i], seqNos[0] + i);
  EXPECT_FALSE(stream.handling());
  ByteBuffer inflated;
  ASSERT_TRUE(stream.takeInflated(inflated));
  EXPECT_EQ(Bytes(inflated.data(), inflated.data() + inflated.length()), plain);
  EXPECT_TRUE(client.nextOf(tid::kPrivateEvent));  // the push follows, plain
}

TEST_F(StandInSession, QueriesLogoutPasswordChangeAndKeepAliveAreAnswered) {
  auto client = loggedInClient();
  FtdQryTradingAccount query{};
  client->send(
      OutFrame{kSeriesDialog, tid::kAccountQuery, 3, 77, kChainLast, {WireField::of(query)}});
  const auto funds = client->nextOf(tid::kAccountAnswer);
  ASSERT_TRUE(funds.has_value());
  EXPECT_EQ(valueOf(funds->header.requestID), 77u);
  EXPECT_EQ(valueOf(funds->read<FtdTradingAccount>()->Balance), 1'050'000.0);

  client->send(
      OutFrame{kSeriesDialog, tid::kInvoke, 4, 78, kChainLast, {WireField::of(FtdInvokeSync{})}});
  const auto invoked = client->nextOf(tid::kInvokeAnswer);
  ASSERT_TRUE(invoked.has_value());
  EXPECT_EQ(valueOf(invoked->header.requestID), 78u);
  EXPECT_EQ(valueOf(invoked->read<FtdRspInfo>()->ErrorID), 0);

  client->send(Bytes(std::begin(kKeepAliveFrame), std::end(kKeepAliveFrame)));
  const auto echo = client->next();
  ASSERT_TRUE(echo && echo->keepAlive);
  EXPECT_EQ(standIn.keepAlivesReceived(), 1u);

  // The password change compares digests; the next login must use the new password.
  FtdUserPasswordUpdate change{};
  setText(change.OldPassword, md5Hex("Trade1234"));
  setText(change.NewPassword, md5Hex("Newer5678"));
  client->send(
      OutFrame{kSeriesDialog, tid::kPasswordChange, 5, 79, kChainLast, {WireField::of(change)}});
  const auto changed = client->nextOf(tid::kPasswordAnswer);
  ASSERT_TRUE(changed && changed->find(FieldId::UserPasswordUpdate));
  EXPECT_EQ(valueOf(changed->read<FtdRspInfo>()->ErrorID), 0);
  client->send(
      OutFrame{kSeriesDialog, tid::kPasswordChange, 6, 80, kChainLast, {WireField::of(change)}});
  EXPECT_EQ(client->nextOf(tid::kPasswordAnswer)->read<FtdRspInfo>()->ErrorID, 2012);

  client->send(OutFrame{
      kSeriesDialog, tid::kLogout, 7, 81, kChainLast, {WireField::of(FtdReqUserLogout{})}});
  const auto out = client->nextOf(tid::kLogoutAnswer);
  ASSERT_TRUE(out && out->find(FieldId::RspInfo) && out->find(FieldId::RspUserLogout));
  EXPECT_FALSE(standIn.loggedIn());
  client->send(loginRequest("880001", "Newer5678", 8));
  EXPECT_EQ(client->nextOf(tid::kLoginAnswer)->read<FtdRspInfo>()->ErrorID, 0);
}

TEST_F(StandInSession, ScriptedAnswerHeldBytesAndDroppedLink) {
  standIn.scriptRequest(
      tid::kLogin, [](TradingSystemStandIn& self, const ClientPacket& request, Reply& reply) {
        self.answerByDefault(request, reply);
        reply.frames[0].remove(FieldId::RspUserLogin);  // an answer without its login record
      });
  RawClient client(standIn.tcpPort(), standIn.udpPort());
  standIn.holdOutput();
  client.send(loginRequest("880001", "Trade1234", 1));
  ASSERT_TRUE(standIn.await([&] { return standIn.heldOutput() > 0; }));
  const size_t whole = standIn.heldOutput();

  standIn.releaseOutput(10);  // the first ten bytes only
  EXPECT_EQ(client.readBytes(10).size(), 10u);
  EXPECT_EQ(standIn.heldOutput(), whole - 10);

  standIn.resumeOutput();
  const Bytes rest = client.readBytes(whole - 10);
  ASSERT_EQ(rest.size(), whole - 10);
  EXPECT_EQ(whole, 26u + (4 + 85) + (4 + 352) + (4 + 35) + (4 + 7));  // no login record

  standIn.dropConnection();
  EXPECT_TRUE(client.closedByPeer());
  EXPECT_FALSE(standIn.linked());
}

TEST_F(StandInSession, RestartBringsANewRuntimeIdAndANewDayEmptiesTheFlow) {
  auto client = loggedInClient();
  standIn.publishPrivate(tid::kOrder, {WireField::of(FtdOrder{})});
  ASSERT_EQ(standIn.privateFlow().size(), 1u);

  standIn.restart({.runtimeID = 2, .tradingDay = std::nullopt});
  EXPECT_TRUE(client->closedByPeer());
  RawClient again(standIn.tcpPort(), standIn.udpPort());
  again.send(loginRequest("880001", "Trade1234", 1));
  const auto answer = again.nextOf(tid::kLoginAnswer);
  ASSERT_TRUE(answer.has_value());
  const auto login = answer->read<FtdRspUserLogin>();
  EXPECT_EQ(valueOf(login->runtimeID), 2u);
  EXPECT_EQ(valueOf(login->UserFlowSize), 1);  // the flow survives a restart within the day

  standIn.restart({.runtimeID = std::nullopt, .tradingDay = "20260313"});
  RawClient nextDay(standIn.tcpPort(), standIn.udpPort());
  nextDay.send(loginRequest("880001", "Trade1234", 1));
  const auto dayAnswer = nextDay.nextOf(tid::kLoginAnswer)->read<FtdRspUserLogin>();
  EXPECT_EQ(textOf(dayAnswer->TradingDay), "20260313");
  EXPECT_EQ(valueOf(dayAnswer->UserFlowSize), 0);
  EXPECT_EQ(standIn.connections(), 3u);
}

TEST(StandInLifecycle, StopsPromptlyWithAClientAttachedAndTwice) {
  TradingSystemStandIn standIn;
  ASSERT_TRUE(standIn.start());
  EXPECT_NE(standIn.tcpPort(), 0);
  EXPECT_NE(standIn.udpPort(), 0);
  RawClient client(standIn.tcpPort(), standIn.udpPort());
  ASSERT_TRUE(standIn.await([&] { return standIn.linked(); }));
  standIn.stop();
  EXPECT_TRUE(client.closedByPeer());
  standIn.stop();
}

}  // namespace
}  // namespace kvt::standin
