#include "session/udp_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "session/udp_test_peer.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::kLoopback;
using testing_support::UdpTestPeer;

/// Keeps what the channel reported, in order.
class RecordingSpi : public UdpChannelSpi {
 public:
  int onUdpOpened(UdpChannel*) override { return note("opened"); }
  int onUdpClosed(UdpChannel*) override { return note("closed"); }
  int onUdpError(UdpChannel*, int code) override { return note("error " + std::to_string(code)); }

  std::vector<std::string> events() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  int note(std::string event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    return 0;
  }
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

/// An order-sized message whose bytes all differ from their neighbours'.
std::string message(char kind, size_t length = 64) {
  std::string bytes(length, '\0');
  bytes[0] = kind;
  for (size_t i = 1; i < length; ++i) bytes[i] = static_cast<char>(i * 7);
  return bytes;
}

class OrderChannel : public testing::Test {
 protected:
  OrderChannel() {
    channel.setRemoteAddress(kLoopback, peer.port());
    channel.setSpi(&spi);
    EXPECT_EQ(channel.loadTransporter(), 0);
  }

  int64_t send(const std::string& bytes, int flags = 0) {
    return channel.defaultTransporter()->sendData(bytes.data(), bytes.size(), flags);
  }

  UdpTestPeer peer;
  RecordingSpi spi;
  UdpChannel channel;
};

TEST_F(OrderChannel, EachSendArrivesAsOneDatagramWithItsExactBytes) {
  ASSERT_EQ(channel.open(), 0);
  EXPECT_TRUE(channel.isOpened());
  const std::string insert = message('e');
  const std::string cancel = message('g');
  const std::string quote = message('o', 96);
  EXPECT_EQ(send(insert), 64);
  EXPECT_EQ(send(cancel), 64);
  EXPECT_EQ(send(quote), 96);
  EXPECT_EQ(peer.receive(), insert);
  EXPECT_EQ(peer.receive(), cancel);
  EXPECT_EQ(peer.receive(), quote);

  EXPECT_EQ(channel.close(), 0);
  EXPECT_FALSE(channel.isOpened());
  EXPECT_EQ(channel.socketDescriptor(), -1);
  EXPECT_EQ(send(insert), kErrUdpNoTransporter);
  EXPECT_THAT(spi.events(), ElementsAre("opened", "closed"));
}

TEST_F(OrderChannel, CountOnlySendsGiveTheLengthAndSendNothingEvenWithoutASocket) {
  UdpTransporter* transporter = channel.defaultTransporter();
  const std::string warm = message('e');
  const std::string order = message('g');
  // Closed: no socket.
  EXPECT_EQ(send(warm, kUdpSendCountOnly), 64);
  EXPECT_EQ(send(warm), kErrUdpNoTransporter);
  EXPECT_EQ(transporter->sendRaw(warm.data(), 106, kUdpSendCountOnly), 106);
  EXPECT_EQ(transporter->sendRaw(warm.data(), 106, 0), kErrUdpUnsupported);

  ASSERT_EQ(channel.open(), 0);
  EXPECT_EQ(send(warm, kUdpSendCountOnly), 64);
  EXPECT_EQ(transporter->sendRaw(warm.data(), 106, 0), kErrUdpUnsupported);
  EXPECT_EQ(send(order), 64);
  // Only the real send reached the peer.
  EXPECT_EQ(peer.receive(), order);
}

TEST_F(OrderChannel, RepeatedOpensAndClosesChangeNothingAndTheChannelReopens) {
  ASSERT_EQ(channel.open(), 0);
  const int descriptor = channel.socketDescriptor();
  EXPECT_EQ(channel.open(), 0);
  EXPECT_EQ(channel.socketDescriptor(), descriptor);
  EXPECT_EQ(channel.close(), 0);
  EXPECT_EQ(channel.close(), 0);
  EXPECT_THAT(spi.events(), ElementsAre("opened", "closed"));

  ASSERT_EQ(channel.open(), 0);
  EXPECT_EQ(send(message('e')), 64);
  EXPECT_EQ(peer.receive(), message('e'));
}

TEST_F(OrderChannel, AnOpenWithoutTransporterOrCallbackObject) {
  UdpChannel bare;
  bare.setRemoteAddress(kLoopback, peer.port());
  bare.setSpi(&spi);
  EXPECT_EQ(bare.open(), kErrUdpNoTransporter);
  EXPECT_FALSE(bare.isOpened());
  EXPECT_THAT(spi.events(), ElementsAre("error -13001"));

  // Nobody to tell is no failure of the channel.
  UdpChannel unheard;
  unheard.setRemoteAddress(kLoopback, peer.port());
  ASSERT_EQ(unheard.loadTransporter(), 0);
  EXPECT_EQ(unheard.open(), 0);
  EXPECT_EQ(unheard.close(), 0);
}

TEST(OrderChannelAddress, TextsThatAreNotIpv4FailTheOpen) {
  struct Case {
    const char* remote;
    const char* local;
  };
  const Case cases[] = {
      {"localhost", "0.0.0.0"},  {"::1", "0.0.0.0"}, {"127.1", "0.0.0.0"},
      {"127.0.0.1 ", "0.0.0.0"}, {"", "0.0.0.0"},    {"127.0.0.1", "localhost"},
      {"127.0.0.1", "fe80::1"},
  };
  const int expected = kErrUdpConnect - EINVAL;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.remote) + " / " + c.local);
    RecordingSpi spi;
    UdpChannel channel;
    channel.setRemoteAddress(c.remote, 5000);
    channel.setLocalAddress(c.local, 0);
    channel.setSpi(&spi);
    ASSERT_EQ(channel.loadTransporter(), 0);
    EXPECT_EQ(channel.open(), expected);
    EXPECT_FALSE(channel.isOpened());
    EXPECT_EQ(channel.socketDescriptor(), -1);
    EXPECT_EQ(channel.lastError(), EINVAL);
    EXPECT_THAT(spi.events(), ElementsAre("error " + std::to_string(expected)));
  }
}

TEST_F(OrderChannel, TheLocalPortIsBoundOnlyFrom1To65534) {
  const uint16_t wanted = testing_support::freeLoopbackPort();
  channel.setLocalAddress(kLoopback, wanted);
  ASSERT_EQ(channel.open(), 0);
  EXPECT_EQ(channel.localPort(), wanted);
  // The peer takes datagrams from that port only.
  ASSERT_TRUE(peer.acceptOnlyFrom(wanted));
  EXPECT_EQ(send(message('e')), 64);
  EXPECT_EQ(peer.receive(), message('e'));
  channel.close();

  for (const uint16_t unbound : {uint16_t{0}, uint16_t{65535}}) {
    SCOPED_TRACE(unbound);
    UdpTestPeer server;
    UdpChannel picked;
    picked.setRemoteAddress(kLoopback, server.port());
    picked.setLocalAddress(kLoopback, unbound);
    ASSERT_EQ(picked.loadTransporter(), 0);
    ASSERT_EQ(picked.open(), 0);
    // The port the system chose is read back.
    EXPECT_NE(picked.localPort(), 0);
    EXPECT_NE(picked.localPort(), 65535);
    ASSERT_TRUE(server.acceptOnlyFrom(picked.localPort()));
    EXPECT_EQ(picked.defaultTransporter()->sendData(message('g').data(), 64, 0), 64);
    EXPECT_EQ(server.receive(), message('g'));
  }
}

TEST_F(OrderChannel, ASecondLoadKeepsTheTransporterSendersMayHold) {
  UdpTransporter* installed = channel.defaultTransporter();
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(channel.loadTransporter(), 0);
  EXPECT_EQ(channel.defaultTransporter(), installed);
}

/// An accelerated card that cannot be opened.
struct RefusingCard : UdpTransporter {
  static constexpr int kRefused = -7;
  int load() override { return 0; }
  int unload() override { return 0; }
  int openTransporter() override { return kRefused; }
  int closeTransporter() override { return 0; }
};

TEST_F(OrderChannel, AnAcceleratedCardThatFailsToOpenLeavesNoSocketOpen) {
  channel.setAcceleratedTransporter(std::make_unique<RefusingCard>());
  EXPECT_EQ(channel.open(), RefusingCard::kRefused);
  // The default socket went with the failed open: nothing leaves through it.
  EXPECT_LT(send(message('e')), 0);
}

TEST_F(OrderChannel, ALocalPortInUseIsWarnedOfAndTheOpenGoesOnFromAnother) {
  UdpTestPeer holder;  // holds the port the channel asks for
  channel.setLocalAddress(kLoopback, holder.port());
  testing_support::LogWatch log;
  ASSERT_EQ(channel.open(), 0);
  EXPECT_EQ(log.count("udp channel bind[127.0.0.1:" + std::to_string(holder.port()) +
                      "] failed, errno: " + std::to_string(EADDRINUSE) + "."),
            1u);
  EXPECT_NE(channel.localPort(), holder.port());
  ASSERT_TRUE(peer.acceptOnlyFrom(channel.localPort()));
  EXPECT_EQ(send(message('e')), 64);
  EXPECT_EQ(peer.receive(), message('e'));
}

TEST_F(OrderChannel, AnOrderAfterThePeerPortClosedAndReopenedIsNotLost) {
  ASSERT_EQ(channel.open(), 0);
  EXPECT_EQ(send(message('w')), 64);
  EXPECT_EQ(peer.receive(), message('w'));

  peer.close();
  // Meets the closed port; the system remembers the refusal for the socket's next send.
  EXPECT_EQ(send(message('x')), 64);
  peer.reopen();

  EXPECT_EQ(send(message('e')), 64);
  EXPECT_EQ(peer.receive(), message('e'));
}

TEST_F(OrderChannel, ClosingAndReopeningWhileOthersSendIsClean) {
  ASSERT_EQ(channel.open(), 0);
  std::atomic<bool> stop{false};
  std::atomic<int> delivered{0};
  std::mutex unexpectedLock;
  std::vector<int64_t> unexpected;
  std::vector<std::thread> senders;
  for (int i = 0; i < 3; ++i) {
    senders.emplace_back([&] {
      const std::string order = message('e');
      while (!stop.load()) {
        const int64_t result = send(order);
        if (result == 64) {
          delivered.fetch_add(1);
        } else if (result != kErrUdpNoTransporter && result != kErrUdpSend - EPIPE) {
          // Anything else, EBADF above all, means a send met a descriptor being closed.
          const std::lock_guard lock(unexpectedLock);
          unexpected.push_back(result);
        }
      }
    });
  }
  for (int round = 0; round < 50; ++round) {
    const int before = delivered.load();
    ASSERT_TRUE(testing_support::eventuallyTrue([&] { return delivered.load() > before; }));
    EXPECT_EQ(channel.close(), 0);
    EXPECT_EQ(channel.open(), 0);
  }
  EXPECT_EQ(channel.close(), 0);
  stop.store(true);
  for (std::thread& sender : senders) sender.join();
  EXPECT_THAT(unexpected, IsEmpty());
  EXPECT_EQ(send(message('e')), kErrUdpNoTransporter);
}

}  // namespace
}  // namespace kvt
