#include "protocol/md_tcp_receiver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "session/loopback_front.h"
#include "support/manual_clock.h"
#include "support/process_log.h"
#include "wire/ftd_fields.h"
#include "wire/packet_codec.h"
#include "wire/packet_headers.h"

namespace kvt {
namespace {

using testing_support::closedLoopbackPort;
using testing_support::eventually;
using testing_support::LoopbackFront;
using testing_support::ManualClock;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kTidLoginAnswer = 0x1002;
constexpr uint32_t kTidMarketData = 0x5802;
constexpr uint16_t kFieldMarketData = 0x2407;
constexpr uint16_t kFieldRspInfo = static_cast<uint16_t>(FieldId::RspInfo);
// 4 + 22 header bytes, 4 field-header bytes and the 224-byte login field.
constexpr size_t kLoginFrameSize = 254;

struct Stored {
  uint32_t eventId;
  Bytes data;
  uint32_t series;
  uint32_t seqNo;
};

class RecordingStorage : public SessionStorage {
 public:
  int storeAsync(uint32_t eventId, const uint8_t* data, uint64_t length, uint32_t series,
                 uint32_t seqNo) override {
    const std::lock_guard lock(mutex_);
    stored_.push_back({eventId, Bytes(data, data + length), series, seqNo});
    return 0;
  }
  std::vector<Stored> stored() const {
    const std::lock_guard lock(mutex_);
    return stored_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Stored> stored_;
};

std::string frame(uint32_t tid, uint32_t seqNo,
                  const std::vector<std::pair<uint16_t, Bytes>>& fields) {
  FtdPacket packet;
  packet.init(4096);
  packet.beginPacket(kSeriesDialog, tid, seqNo, 0);
  for (const auto& [id, data] : fields) {
    packet.addField(FtdField{id, static_cast<uint16_t>(data.size()), data.data()});
  }
  const FtdOutput* out = packet.finishPacket();
  return std::string(reinterpret_cast<const char*>(out->data), out->length);
}

std::string loginAnswer(int32_t errorId) {
  FtdRspInfo info{};
  info.ErrorID = errorId;
  Bytes bytes(sizeof(info));
  std::memcpy(bytes.data(), &info, sizeof(info));
  return frame(kTidLoginAnswer, 1, {{kFieldRspInfo, bytes}});
}

Bytes record(uint8_t fill) {
  return Bytes(256, fill);
}

std::string tick(const std::vector<Bytes>& records) {
  std::vector<std::pair<uint16_t, Bytes>> fields;
  for (const Bytes& each : records) fields.emplace_back(kFieldMarketData, each);
  return frame(kTidMarketData, 7, fields);
}

class MdReceiverTest : public ::testing::Test {
 protected:
  std::unique_ptr<KvtMdTcpReceiver> makeReceiver(uint16_t port, MdReceiverTiming timing = fast()) {
    auto receiver = std::make_unique<KvtMdTcpReceiver>(storage_, clock_, timing);
    MdReceiverSettings settings;
    settings.accountId = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters
    settings.password = "secret";
    settings.orderGroupId = 0x1FF;
    settings.serverIp = "127.0.0.1";
    settings.serverPort = port;
    settings.heartbeatIntervalMs = 6000;
    settings.receiveTimeoutMs = 20000;
    receiver->configure(settings);
    receiver->runReceiver();
    return receiver;
  }
  static MdReceiverTiming fast() {
    return {std::chrono::milliseconds(5), std::chrono::milliseconds(2000)};
  }
  /// Accepts the next connection and answers its login; false when either is missing.
  bool acceptAndLogIn(KvtMdTcpReceiver& receiver) {
    if (!front_.accept()) return false;
    if (front_.receiveUntil("c492d").size() < kLoginFrameSize) return false;
    front_.send(loginAnswer(0));
    return eventually([&] { return receiver.status() == MdStatus::LoggedIn; });
  }

  LoopbackFront front_;
  RecordingStorage storage_;
  ManualClock clock_;
};

TEST_F(MdReceiverTest, LogsInWithTheAccountsLoginField) {
  auto receiver = makeReceiver(front_.port());
  ASSERT_EQ(receiver->startReceiver(), 0);
  ASSERT_TRUE(front_.accept());
  ASSERT_TRUE(eventually([&] { return front_.receiveUntil("c492d").size() >= kLoginFrameSize; }));
  const std::string sent = front_.receiveUntil("c492d");
  ASSERT_EQ(sent.size(), kLoginFrameSize);

  FtdPacket decoder;
  ASSERT_EQ(decoder.decode(reinterpret_cast<const uint8_t*>(sent.data()), kLoginFrameSize),
            kFtdDecodedFtdc);
  // Read by value: the header is packed.
  const FtdcHeader header = *decoder.getFtdcHeader();
  const uint32_t tid = header.tid, seqNo = header.seqNo, requestId = header.requestID;
  const uint16_t series = header.seqSerials;
  const char chain = static_cast<char>(header.chain);
  EXPECT_EQ(tid, 0x1001u);
  EXPECT_EQ(series, 1u);
  EXPECT_EQ(seqNo, 1u);
  EXPECT_EQ(requestId, 1u);
  EXPECT_EQ(chain, 'L');
  ASSERT_EQ(decoder.fieldCount(), 1);
  const FtdField* field = decoder.getField(0);
  ASSERT_EQ(field->fieldID, 0x000a);
  ASSERT_EQ(field->fieldLen, 224);

  // Every byte of the field, worked out by hand: all zero but the listed members.
  Bytes expected(224, 0);
  auto put = [&](size_t offset, const std::string& text) {
    std::memcpy(expected.data() + offset, text.data(), text.size());
  };
  put(9, "ABCDEFGHIJKLMNOPQRS");                        // 19 of 25 characters
  put(43, "5ebe2294ecd0e0f08eab7690d2a6ee69");          // MD5 of "secret"
  put(84, "Lnx64 Orvik-Trade VovariDOZ-EZ v4.1.1360");  // first 40 characters
  put(125, "Lnx64 Orvik-VovariDOZ-EZ v4.1.1360-c492d");
  const uint8_t constants[] = {0x10, 0x00, 0x40, 0x01, 0x01};
  std::memcpy(expected.data() + 196, constants, sizeof(constants));
  expected[206] = 0xFF;  // the order group's low 8 bits
  EXPECT_EQ(Bytes(field->data, field->data + field->fieldLen), expected);

  front_.send(loginAnswer(0));
  EXPECT_TRUE(eventually([&] { return receiver->status() == MdStatus::LoggedIn; }));
}

TEST_F(MdReceiverTest, StoresTheFirstRecordOfEachTickAsEvent901) {
  auto receiver = makeReceiver(front_.port());
  receiver->startReceiver();
  ASSERT_TRUE(acceptAndLogIn(*receiver));

  front_.send(tick({record(0x11), record(0x22)}));
  front_.send(
      frame(0x5999, 8, {{kFieldMarketData, record(0x66)}}));  // an unknown message is only logged
  Bytes shortRecord(100, 0x33);
  front_.send(tick({shortRecord}));
  ASSERT_TRUE(eventually([&] { return storage_.stored().size() == 2; }));

  const std::vector<Stored> stored = storage_.stored();
  EXPECT_EQ(stored[0].eventId, 901u);
  EXPECT_EQ(stored[0].data, record(0x11));
  EXPECT_EQ(stored[0].series, 0u);
  EXPECT_EQ(stored[0].seqNo, 0u);
  Bytes padded(256, 0);
  std::fill_n(padded.begin(), 100, 0x33);
  EXPECT_EQ(stored[1].data, padded);
  EXPECT_TRUE(
      eventually([] { return testing_support::logCount("unknown md data tid: 0x5999") == 1; }));
}

TEST_F(MdReceiverTest, ALoginRefusalIsRetriedWithANewRequest) {
  auto receiver = makeReceiver(front_.port());
  receiver->startReceiver();
  ASSERT_TRUE(front_.accept());
  ASSERT_GE(front_.receiveUntil("c492d").size(), kLoginFrameSize);
  front_.send(loginAnswer(3));
  // The second request follows on the same connection: message 0x1001 numbered 2.
  const std::string secondRequest("\x01\x10\x00\x00\x02\x00\x00\x00", 8);
  ASSERT_EQ(front_.receiveUntil(secondRequest).size(), 2 * kLoginFrameSize);
  EXPECT_EQ(receiver->retryCount(), 1u);
  front_.send(loginAnswer(0));
  EXPECT_TRUE(eventually([&] { return receiver->status() == MdStatus::LoggedIn; }));
  EXPECT_EQ(receiver->retryCount(), 0u);
}

TEST_F(MdReceiverTest, ReconnectsAfterADropWithNothingLeftOfTheOldConnection) {
  auto receiver = makeReceiver(front_.port());
  receiver->startReceiver();
  ASSERT_TRUE(acceptAndLogIn(*receiver));

  // Half a frame, then the front goes: the new connection must not see that half.
  const std::string first = tick({record(0x44)});
  front_.send(first.substr(0, 40));
  front_.closePeer();

  ASSERT_TRUE(acceptAndLogIn(*receiver));
  front_.send(tick({record(0x55)}));
  ASSERT_TRUE(eventually([&] { return storage_.stored().size() == 1; }));
  EXPECT_EQ(storage_.stored()[0].data, record(0x55));
}

TEST_F(MdReceiverTest, KeepsTheLinkAliveAndRestartsWhenTheFrontFallsSilent) {
  auto receiver = makeReceiver(front_.port());
  receiver->startReceiver();
  ASSERT_TRUE(acceptAndLogIn(*receiver));
  const std::string keepAlive(reinterpret_cast<const char*>(kKeepAliveFrame),
                              sizeof(kKeepAliveFrame));

  clock_.advanceMs(6001);  // just past the interval
  EXPECT_NE(front_.receiveUntil(keepAlive).find(keepAlive), std::string::npos);

  clock_.advanceMs(20000);  // past the receive time-out
  ASSERT_TRUE(front_.peerHasClosed());
  EXPECT_TRUE(acceptAndLogIn(*receiver));
  EXPECT_EQ(testing_support::logCount("md data recv heartbeat timeout"), 1u);
}

TEST_F(MdReceiverTest, GivesUpAfterTenFailedConnectsUntilTheSessionStartsItAgain) {
  auto receiver = makeReceiver(closedLoopbackPort());
  receiver->startReceiver();
  const std::string limitLine = "md receiver connect retry to max count: retry=10, max=10.";
  ASSERT_TRUE(eventually([&] { return testing_support::logCount(limitLine) == 1; }));
  ASSERT_TRUE(eventually([&] { return receiver->status() == MdStatus::Stopped; }));
  EXPECT_EQ(receiver->retryCount(), 10u);

  receiver->startReceiver();
  EXPECT_TRUE(eventually([&] { return testing_support::logCount(limitLine) == 2; }));
}

TEST_F(MdReceiverTest, AFrontThatAcceptsAndClosesIsGivenUpOn) {
  auto receiver = makeReceiver(front_.port());
  receiver->startReceiver();
  // Ten tries in a row; a connect that succeeds does not count as a success.
  for (int accepted = 0; accepted < 10; ++accepted) {
    ASSERT_TRUE(front_.accept()) << accepted;
    front_.closePeer();
  }
  EXPECT_TRUE(eventually([&] { return receiver->status() == MdStatus::Stopped; }));
  EXPECT_EQ(receiver->retryCount(), 10u);
}

TEST_F(MdReceiverTest, TheRingHoldsFifteenEvents) {
  KvtMdTcpReceiver receiver(storage_, clock_, fast());  // no thread takes them
  for (int i = 0; i < 15; ++i) ASSERT_EQ(receiver.startReceiver(), 0) << i;
  EXPECT_EQ(receiver.startReceiver(), -1);
  EXPECT_EQ(receiver.stopReceiver(), -1);
  EXPECT_EQ(testing_support::logCount("start md receiver failed, event queue maybe full."), 1u);
}

// The receiver goes at once whatever it is doing, and takes its connection with it. At once is
// well within the shortest wait it could be caught in, the two seconds a connect may take, and
// leaves a busy machine room.
TEST_F(MdReceiverTest, IsDestroyedPromptlyInEveryStatus) {
  constexpr auto kPromptly = std::chrono::milliseconds(1500);
  struct Case {
    const char* name;
    std::function<bool(KvtMdTcpReceiver&)> reach;
    bool usesFront;
  };
  const std::vector<Case> cases = {
      {"thread running",
       [](KvtMdTcpReceiver& r) {
         return eventually([&] { return r.status() == MdStatus::Running; });
       },
       false},
      {"awaiting the login answer",
       [this](KvtMdTcpReceiver& r) {
         r.startReceiver();
         return front_.accept() && front_.receiveUntil("c492d").size() >= kLoginFrameSize &&
                r.status() == MdStatus::Connecting;
       },
       true},
      {"logged in",
       [this](KvtMdTcpReceiver& r) {
         r.startReceiver();
         return acceptAndLogIn(r);
       },
       true},
      {"stopped",
       [this](KvtMdTcpReceiver& r) {
         r.startReceiver();
         if (!acceptAndLogIn(r)) return false;
         r.stopReceiver();
         return eventually([&] { return r.status() == MdStatus::Stopped; });
       },
       true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    auto receiver = makeReceiver(front_.port());
    ASSERT_TRUE(each.reach(*receiver));
    const auto begin = std::chrono::steady_clock::now();
    receiver.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, kPromptly);
    if (each.usesFront && std::string(each.name) != "stopped") {
      EXPECT_TRUE(front_.peerHasClosed());
    }
  }

  // In the pause before a retry, however long it is.
  auto waiting = makeReceiver(closedLoopbackPort(),
                              {std::chrono::milliseconds(60000), std::chrono::milliseconds(2000)});
  waiting->startReceiver();
  ASSERT_TRUE(eventually([&] { return waiting->retryCount() == 1; }));
  const auto begin = std::chrono::steady_clock::now();
  waiting.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, kPromptly);

  // Never started at all.
  { KvtMdTcpReceiver idle(storage_, clock_, fast()); }
}

}  // namespace
}  // namespace kvt
