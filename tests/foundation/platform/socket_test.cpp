#include "foundation/platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace kvt::platform {
namespace {

using namespace std::chrono_literals;

const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

/// A raw listening or bound socket on a loopback port the system picks.
struct PeerSocket {
  int descriptor = -1;
  uint16_t port = 0;

  explicit PeerSocket(int type, int backlog = 16) {
    descriptor = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = kLoopback;
    EXPECT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    if (type == SOCK_STREAM) {
      EXPECT_EQ(::listen(descriptor, backlog), 0);
    }
  }
  ~PeerSocket() {
    if (descriptor >= 0) ::close(descriptor);
  }
  Ipv4Endpoint endpoint() const { return {kLoopback, port}; }
};

/// A connected pair: our socket and the accepted raw descriptor of the other end.
struct Connection {
  PeerSocket listener{SOCK_STREAM};
  Socket client;
  int server = -1;

  Connection() {
    EXPECT_TRUE(client.open(SocketKind::Stream).ok());
    EXPECT_TRUE(client.connect(listener.endpoint(), 3000ms).ok());
    server = ::accept(listener.descriptor, nullptr, nullptr);
  }
  ~Connection() {
    if (server >= 0) ::close(server);
  }
};

TEST(Ipv4, ParsesOnlyDottedDecimalText) {
  const std::optional<uint32_t> address = parseIpv4("10.0.0.1");
  ASSERT_TRUE(address.has_value());
  std::array<uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &*address, sizeof(bytes));
  EXPECT_EQ(bytes, (std::array<uint8_t, 4>{10, 0, 0, 1}));  // network order: first octet first
  EXPECT_EQ(ipv4ToText(*address), "10.0.0.1");
  EXPECT_EQ(parseIpv4("255.255.255.255"), 0xFFFFFFFFu);

  for (const char* text : {"", "::1", "localhost", "1.2.3", "256.1.1.1", " 1.2.3.4", "1.2.3.4 ",
                           "1.2.3.4.5", "1.2.3.4xxxxxxxxxxxxxxxxxxxxxxx"}) {
    EXPECT_FALSE(parseIpv4(text).has_value()) << '"' << text << '"';
  }
}

TEST(Socket, DescriptorIsCloseOnExecAndZeroIsAValidOne) {
  ::close(0);  // each test runs in its own process, so the next descriptor is 0
  {
    Socket socket;
    EXPECT_FALSE(socket.valid());
    ASSERT_TRUE(socket.open(SocketKind::Datagram).ok());
    ASSERT_EQ(socket.descriptor(), 0);
    EXPECT_TRUE(socket.valid());
    EXPECT_NE(fcntl(0, F_GETFD) & FD_CLOEXEC, 0);

    Socket moved = std::move(socket);
    EXPECT_FALSE(socket.valid());
    EXPECT_EQ(moved.descriptor(), 0);
  }
  errno = 0;
  EXPECT_EQ(fcntl(0, F_GETFD), -1);  // the owner closed descriptor 0, exactly once
  EXPECT_EQ(errno, EBADF);
}

TEST(Socket, ConnectReportsTheRefusalWithItsErrno) {
  Ipv4Endpoint closed;
  {
    PeerSocket gone(SOCK_STREAM);
    closed = gone.endpoint();
  }
  Socket socket;
  ASSERT_TRUE(socket.open(SocketKind::Stream).ok());
  const SysResult result = socket.connect(closed, 3000ms);
  EXPECT_EQ(result.value, -1);
  EXPECT_EQ(result.error, ECONNREFUSED);
  EXPECT_EQ(failureCode(-12200, result.error), -12200 - ECONNREFUSED);
}

TEST(Socket, ConnectGivesUpWithETimedOutWhenTheServerNeverAnswers) {
  // A listener whose accept queue is full drops new connection requests unanswered.
  PeerSocket listener(SOCK_STREAM, 0);
  Socket first;
  ASSERT_TRUE(first.open(SocketKind::Stream).ok());
  ASSERT_TRUE(first.connect(listener.endpoint(), 3000ms).ok());

  Socket second;
  ASSERT_TRUE(second.open(SocketKind::Stream).ok());
  const auto start = std::chrono::steady_clock::now();
  const SysResult result = second.connect(listener.endpoint(), 200ms);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.error, ETIMEDOUT);
  EXPECT_GE(elapsed, 200ms);
  EXPECT_LT(elapsed, 2900ms);
  // The connect kept the socket's blocking mode.
  EXPECT_EQ(fcntl(second.descriptor(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(Socket, ConnectedStreamCarriesBytesAndKnowsItsLocalAddress) {
  Connection link;
  ASSERT_GE(link.server, 0);
  Ipv4Endpoint local;
  ASSERT_TRUE(link.client.localEndpoint(local).ok());
  EXPECT_EQ(ipv4ToText(local.address), "127.0.0.1");
  EXPECT_NE(local.port, 0);
  EXPECT_TRUE(link.client.setNoDelay(true).ok());
  EXPECT_TRUE(link.client.setResetOnClose().ok());

  const SysResult sent = link.client.send("login", 5);
  EXPECT_EQ(sent.value, 5);
  char buffer[8] = {};
  EXPECT_EQ(::recv(link.server, buffer, sizeof(buffer), 0), 5);
  EXPECT_STREQ(buffer, "login");
}

TEST(Socket, NonBlockingReceiveReportsWouldBlockAndAClosedPeerGivesZero) {
  Connection link;
  ASSERT_TRUE(link.client.setNonBlocking(true).ok());
  char buffer[16];
  const SysResult empty = link.client.receive(buffer, sizeof(buffer));
  EXPECT_EQ(empty.value, -1);
  EXPECT_TRUE(wouldBlock(empty.error));

  ::close(std::exchange(link.server, -1));
  ASSERT_EQ(link.client.wait(Readiness::Readable, 5s).value, 1);
  const SysResult closed = link.client.receive(buffer, sizeof(buffer));
  EXPECT_EQ(closed.value, 0);
  EXPECT_EQ(closed.error, 0);
}

TEST(Socket, WaitAllCollectsPiecesAndReturnsEarlyWhenThePeerCloses) {
  Connection link;
  std::thread writer([&] {
    ASSERT_EQ(::send(link.server, "ab", 2, 0), 2);
    ASSERT_EQ(::send(link.server, "cdef", 4, 0), 4);
    ASSERT_EQ(::send(link.server, "gh", 2, 0), 2);
    ::shutdown(link.server, SHUT_WR);
  });
  char frame[6] = {};
  const SysResult whole = link.client.receive(frame, sizeof(frame), ReceiveMode::WaitAll);
  EXPECT_EQ(whole.value, 6);
  EXPECT_EQ(std::string(frame, 6), "abcdef");
  const SysResult rest = link.client.receive(frame, sizeof(frame), ReceiveMode::WaitAll);
  writer.join();
  EXPECT_EQ(rest.value, 2);
  EXPECT_EQ(std::string(frame, 2), "gh");
}

TEST(Socket, SendToAResetPeerFailsWithoutRaisingSigpipe) {
  ASSERT_EQ(signal(SIGPIPE, SIG_DFL), SIG_DFL);  // a SIGPIPE would end this test process
  Connection link;
  const linger reset{1, 0};
  setsockopt(link.server, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
  ::close(std::exchange(link.server, -1));
  ASSERT_EQ(link.client.wait(Readiness::Readable, 5s).value, 1);  // the reset has arrived

  SysResult result;
  for (int attempt = 0; attempt < 100 && result.ok(); ++attempt) result = link.client.send("x", 1);
  EXPECT_EQ(result.value, -1);
  EXPECT_TRUE(result.error == EPIPE || result.error == ECONNRESET) << result.error;
  EXPECT_EQ(signal(SIGPIPE, SIG_DFL), SIG_DFL);  // the disposition is still the user's
}

TEST(Socket, DatagramSendSurvivesTheRefusalOfAnEarlierDatagram) {
  PeerSocket receiver(SOCK_DGRAM);
  const Ipv4Endpoint server = receiver.endpoint();
  ::close(std::exchange(receiver.descriptor, -1));  // nothing listens there now

  Socket socket;
  ASSERT_TRUE(socket.open(SocketKind::Datagram).ok());
  ASSERT_TRUE(socket.connect(server, 3000ms).ok());
  const auto refuseNextSend = [&] {
    ASSERT_EQ(socket.sendDatagram("warm", 4).value, 4);
    ASSERT_EQ(socket.wait(Readiness::Readable, 5s).value, 1);  // the port-unreachable answer
  };

  // Without the repeat, the send after the refusal is lost.
  refuseNextSend();
  EXPECT_EQ(socket.send("lost", 4).error, ECONNREFUSED);

  refuseNextSend();
  const int reopened = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = kLoopback;
  address.sin_port = htons(server.port);
  ASSERT_EQ(::bind(reopened, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

  const SysResult sent = socket.sendDatagram("order", 5);
  EXPECT_EQ(sent.value, 5);
  EXPECT_EQ(sent.error, 0);
  char buffer[8] = {};
  EXPECT_EQ(::recv(reopened, buffer, sizeof(buffer), 0), 5);
  EXPECT_STREQ(buffer, "order");
  ::close(reopened);
}

TEST(Socket, IdleWaitEndsWhenDataArrivesAndIsBoundedOtherwise) {
  Connection link;
  const auto timed = [&](std::chrono::microseconds interval, int64_t& ready) {
    const auto start = std::chrono::steady_clock::now();
    ready = link.client.wait(Readiness::Readable, interval).value;
    return std::chrono::steady_clock::now() - start;
  };
  int64_t ready = -1;
  EXPECT_LT(timed(0us, ready), 1s);  // at once; the bound leaves a busy machine room
  EXPECT_EQ(ready, 0);
  EXPECT_GE(timed(20ms, ready), 20ms);
  EXPECT_EQ(ready, 0);

  std::thread writer([&] { ::send(link.server, "q", 1, 0); });
  EXPECT_LT(timed(30s, ready), 10s);
  EXPECT_EQ(ready, 1);
  writer.join();
  EXPECT_EQ(link.client.wait(Readiness::Writable, 30s).value, 1);
}

}  // namespace
}  // namespace kvt::platform
