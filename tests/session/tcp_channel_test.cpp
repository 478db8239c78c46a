#include "session/tcp_channel.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "loopback_front.h"
#include "session/session_result.h"
#include "session/socket_call_count.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using testing_support::EventLog;
using testing_support::eventually;
using testing_support::Latch;
using testing_support::LoopbackFront;
using testing_support::SocketCallCount;
using testing_support::SocketCalls;

/// Records what the channel reports, and on which thread received data arrive.
class ChannelSpy : public TcpChannelSpi {
 public:
  int onTcpConnected(TcpChannel*) override {
    log.add("connected");
    return 0;
  }
  int onTcpDisconnected(TcpChannel*, int reason) override {
    log.add("disconnected " + std::to_string(reason));
    return 0;
  }
  int onTcpRecvData(TcpChannel* channel, const char* data, int length) override {
    {
      const std::lock_guard lock(mutex);
      received.emplace_back(data, static_cast<size_t>(length));
      onWorker = channel->isOnWorkerThread();
    }
    log.add("data");
    if (holdReceive.exchange(false)) held.wait();
    return 0;
  }
  int onTcpError(TcpChannel*, int code) override {
    log.add("error " + std::to_string(code));
    return 0;
  }
  std::vector<std::string> chunks() {
    const std::lock_guard lock(mutex);
    return received;
  }

  EventLog log;
  std::mutex mutex;
  std::vector<std::string> received;
  bool onWorker = false;
  std::atomic<bool> holdReceive{false};
  Latch held;
};

class Channel : public testing::Test {
 protected:
  Channel() {
    channel.setSpi(&spy);
    channel.setRemote("127.0.0.1", front.port());
    channel.setIdleSleepMicros(1000);
  }
  void openAndAccept() {
    ASSERT_EQ(channel.open(), 0);
    ASSERT_TRUE(front.accept());
  }
  /// Opens with an idle time of a minute and has the worker take one chunk, after which it is
  /// back in a receive that waits for up to that minute.
  void openWithTheWorkerWaitingAMinute() {
    channel.setIdleSleepMicros(60'000'000);
    openAndAccept();
    front.send("first");
    ASSERT_TRUE(spy.log.await("data"));
  }
  /// Holds the worker inside the callback of `bytes`, resets the link from the front and sends
  /// until a send fails, so that only the sender meets the reset; returns the failed result.
  int failASendWhileTheWorkerIsHeld(const std::string& bytes) {
    spy.holdReceive = true;
    front.send(bytes);
    EXPECT_TRUE(spy.log.await("data"));
    front.reset();
    int result = 0;
    EXPECT_TRUE(eventually([&] { return (result = channel.sendData("x", 1)) < 0; }));
    return result;
  }

  LoopbackFront front;
  ChannelSpy spy;
  TcpChannel channel;
};

/// Idle times of the worker, which waits for its socket and its ring before a receive that does
/// not wait: a short one, and one longer than many of the system's ticks.
constexpr uint32_t kWaitsBeforeItsReceive = 1'000;
constexpr uint32_t kWaitsInItsReceive = 200'000;

/// The connection's tests, with the worker waiting for data in each way.
class ChannelOfEachWait : public Channel, public testing::WithParamInterface<uint32_t> {
 protected:
  ChannelOfEachWait() { channel.setIdleSleepMicros(GetParam()); }
};

TEST_F(Channel, OpenAgainstAClosedPortFailsWithTheConnectErrorAndRetriesFromError) {
  channel.setRemote("127.0.0.1", testing_support::closedLoopbackPort());
  EXPECT_EQ(channel.open(), kErrTcpConnect - ECONNREFUSED);
  EXPECT_EQ(channel.state(), TcpChannelState::Error);
  EXPECT_EQ(spy.log.events(), std::vector<std::string>{"error " + std::to_string(ECONNREFUSED)});
  // ERROR accepts a new open, which goes through the same steps.
  EXPECT_EQ(channel.open(), kErrTcpConnect - ECONNREFUSED);
  EXPECT_EQ(spy.log.count("error " + std::to_string(ECONNREFUSED)), 2u);
}

TEST_F(Channel, AnAddressThatIsNoIpv4TextFailsTheOpen) {
  for (const char* address : {"localhost", "127.0.0", "::1", ""}) {
    channel.setRemote(address, front.port());
    EXPECT_EQ(channel.open(), kErrTcpConnect - EINVAL) << address;
    EXPECT_EQ(channel.state(), TcpChannelState::Error);
  }
}

TEST(ChannelStateNames, EachStateHasItsNameAndAnyOtherIdTheUnknownOne) {
  const char* const names[] = {"TCP_INIT",    "TCP_OPENNING", "TCP_OPENNED",
                               "TCP_CLOSING", "TCP_CLOSED",   "TCP_ERROR"};
  for (uint32_t id = 0; id < std::size(names); ++id) EXPECT_STREQ(tcpStateName(id), names[id]);
  EXPECT_STREQ(tcpStateName(6), "TCP_UNKNOWN");
  EXPECT_STREQ(tcpStateName(0xFFFFFFFFu), "TCP_UNKNOWN");
}

TEST_P(ChannelOfEachWait, EachStateAcceptsOnlyItsActions) {
  EXPECT_EQ(channel.close(1001), kErrNotSupported);
  EXPECT_EQ(channel.sendData("x", 1), kErrNotSupported);
  EXPECT_EQ(channel.state(), TcpChannelState::Init);

  openAndAccept();
  EXPECT_EQ(spy.log.events(), std::vector<std::string>{"connected"});
  EXPECT_EQ(channel.state(), TcpChannelState::Openned);
  EXPECT_EQ(channel.open(), kErrNotSupported);
  EXPECT_EQ(channel.sendData("", 0), 0);
  EXPECT_EQ(channel.sendData("ping", 4), 4);
  EXPECT_EQ(front.receiveUntil("ping"), "ping");
  EXPECT_EQ(channel.localIp(), "127.0.0.1");
  EXPECT_NE(channel.localPort(), 0);

  EXPECT_EQ(channel.close(1001), 0);
  EXPECT_EQ(channel.state(), TcpChannelState::Closed);
  EXPECT_EQ(spy.log.count("disconnected 1001"), 1u);
  EXPECT_TRUE(front.peerHasClosed());
  EXPECT_EQ(channel.close(1001), kErrNotSupported);
  EXPECT_EQ(channel.sendData("x", 1), kErrNotSupported);

  // CLOSED opens again, through a fresh socket and worker.
  openAndAccept();
  EXPECT_EQ(spy.log.count("connected"), 2u);
  front.send("again");
  ASSERT_TRUE(spy.log.await("data"));
  EXPECT_TRUE(spy.onWorker);
}

TEST_P(ChannelOfEachWait, TheWorkerIsNamedAfterTheRemoteAndRunsPostedTasksInOrder) {
  openAndAccept();
  EXPECT_EQ(channel.workerName(),
            "tcp-channel-runner-remote-127.0.0.1-" + std::to_string(front.port()));

  struct Step final : Task {
    Step(EventLog& log, TcpChannel& channel, int number)
        : log(log), channel(channel), number(number) {}
    int doTask() override {
      log.add("task " + std::to_string(number) + (channel.isOnWorkerThread() ? " worker" : ""));
      return 0;
    }
    EventLog& log;
    TcpChannel& channel;
    int number;
  };
  for (int number = 1; number <= 3; ++number)
    channel.postTask(std::make_unique<Step>(spy.log, channel, number));
  ASSERT_TRUE(spy.log.await("task 3 worker"));
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"connected", "task 1 worker",
                                                        "task 2 worker", "task 3 worker"}));
}

TEST_P(ChannelOfEachWait, APeerThatClosesEndsTheConnectionOnceWithReason1004) {
  openAndAccept();
  front.send("last words");
  ASSERT_TRUE(spy.log.await("data"));
  front.closePeer();
  ASSERT_TRUE(spy.log.await("disconnected 1004"));
  EXPECT_TRUE(eventually([&] { return channel.state() == TcpChannelState::Closed; }));
  EXPECT_EQ(spy.chunks(), std::vector<std::string>{"last words"});
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"connected", "data", "disconnected 1004"}));
  // Nothing is left to close; the channel reopens.
  EXPECT_EQ(channel.close(1001), kErrNotSupported);
  openAndAccept();
}

TEST_P(ChannelOfEachWait, AResetReportsTheDisconnectionFirstThenTheError) {
  openAndAccept();
  front.reset();
  ASSERT_TRUE(spy.log.await("error 0"));
  EXPECT_EQ(spy.log.events(),
            (std::vector<std::string>{"connected", "disconnected -1", "error 0"}));
  EXPECT_EQ(channel.state(), TcpChannelState::Error);
}

TEST_P(ChannelOfEachWait, AFailedSendEndsTheConnectionWithReason1003AndReturnsItsCode) {
  openAndAccept();
  const int result = failASendWhileTheWorkerIsHeld("hold");
  EXPECT_LE(result, kErrTcpSend);
  EXPECT_GT(result, kErrTcpSend - 200);
  EXPECT_EQ(channel.state(), TcpChannelState::Closed);
  spy.held.open();
  // The worker comes back to a finished connection and reports nothing more.
  EXPECT_EQ(channel.sendData("x", 1), kErrNotSupported);
  channel.stop();
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"connected", "data", "disconnected 1003"}));
}

TEST_P(ChannelOfEachWait, AReceiveThatFailsAfterAFailedSendLeavesTheStateAsItIsAndSaysSo) {
  // The framed receive goes on to the next frame without looking at the state in between.
  channel.setBlocking(true);
  openAndAccept();
  failASendWhileTheWorkerIsHeld(std::string(6, '\0'));  // a keep-alive frame
  ASSERT_EQ(channel.state(), TcpChannelState::Closed);
  testing_support::LogWatch watch;
  // The worker's next receive meets the same closed connection.
  spy.held.open();
  EXPECT_TRUE(eventually(
      [&] { return watch.count("tcp channel state unchanged: TCP_CLOSED == TCP_CLOSED") == 1; }));
  channel.stop();
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"connected", "data", "disconnected 1003"}));
}

TEST_P(ChannelOfEachWait, AWorkerBackFromItsCallbackToAConnectionASendEndedReceivesNoMore) {
  openAndAccept();
  failASendWhileTheWorkerIsHeld("hold");
  testing_support::LogWatch watch;
  spy.held.open();
  EXPECT_TRUE(eventually(
      [&] { return watch.count("state(TCP_CLOSED): recv action is NOT supported.") == 1; }));
  channel.stop();
  EXPECT_EQ(watch.count("tcp channel is closed by peer"), 0u);
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"connected", "data", "disconnected 1003"}));
}

TEST_P(ChannelOfEachWait, AFramedReceiveHandsOverWholeFramesAndRefusesALengthOfOne) {
  channel.setBlocking(true);
  openAndAccept();
  // A keep-alive frame is its 6 header bytes; a frame of length L is L + 4 bytes.
  const std::string keepAlive("\x00\x00\x00\x00\x00\x00", 6);
  const std::string frame("\x01\x02\x04\x00\xAA\xBB\xCC\xDD", 8);
  front.send(keepAlive + frame.substr(0, 5));
  front.send(frame.substr(5));
  ASSERT_TRUE(eventually([&] { return spy.chunks().size() == 2; }));
  EXPECT_EQ(spy.chunks(), (std::vector<std::string>{keepAlive, frame}));

  front.send(std::string("\x01\x02\x01\x00\x00\x00", 6));
  ASSERT_TRUE(spy.log.await("error 0"));
  EXPECT_EQ(spy.log.count("disconnected " + std::to_string(kErrTcpReceive - EPROTO)), 1u);
  EXPECT_EQ(channel.state(), TcpChannelState::Error);
}

TEST_P(ChannelOfEachWait, ASendThatMakesNoProgressFailsAfterTheStallLimit) {
  channel.setSendStallLimitMs(200);
  openAndAccept();
  // The front never reads: far more than both socket buffers can hold.
  const std::string block(96 * 1024 * 1024, 'x');
  const int result = channel.sendData(block.data(), static_cast<int>(block.size()));
  EXPECT_EQ(result, kErrTcpSend - ETIMEDOUT);
  EXPECT_EQ(spy.log.count("disconnected 1003"), 1u);
  EXPECT_EQ(channel.state(), TcpChannelState::Closed);
}

TEST_P(ChannelOfEachWait, ABlockedSendFailsWhenTheChannelCloses) {
  openAndAccept();
  const std::string block(96 * 1024 * 1024, 'x');
  std::atomic<int> result{1};
  std::thread sender(
      [&] { result = channel.sendData(block.data(), static_cast<int>(block.size())); });
  // The send has filled the buffers and waits; the close wakes it.
  ASSERT_TRUE(eventually([&] { return front.receiveUntil("xxxx").size() > 0; }));
  EXPECT_EQ(channel.close(1001), 0);
  sender.join();
  EXPECT_LT(result.load(), 0);
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"connected", "disconnected 1001"}));
}

// --- What a send and a peer's close give the caller ---

using ChannelSendArguments = Channel;

// A negative length or a missing buffer is the caller's mistake: refused before the socket is
// touched, and the connection goes on.
TEST_F(ChannelSendArguments, ANegativeLengthOrANullBufferIsRefusedAndTheLinkStays) {
  openAndAccept();
  EXPECT_EQ(channel.sendData("abc", -1), kErrInvalidArgument);
  EXPECT_EQ(channel.sendData(nullptr, 4), kErrInvalidArgument);
  EXPECT_EQ(channel.sendData(nullptr, 0), 0);
  EXPECT_EQ(channel.state(), TcpChannelState::Openned);
  EXPECT_EQ(channel.sendData("ping", 4), 4);
  EXPECT_EQ(front.receiveUntil("ping"), "ping");
  EXPECT_EQ(spy.log.events(), std::vector<std::string>{"connected"});
}

/// Chunked and framed receives.
class ChannelPeerClose : public Channel, public testing::WithParamInterface<bool> {
 protected:
  ChannelPeerClose() { channel.setBlocking(GetParam()); }
};

// A peer's close has one code, whatever errno the receive left behind.
TEST_P(ChannelPeerClose, ThePeerClosedCodeIsAlways12700) {
  const testing_support::LogWatch watch;
  openAndAccept();
  front.closePeer();
  ASSERT_TRUE(spy.log.await("disconnected 1004"));
  EXPECT_TRUE(eventually([&] {
    return watch.count("tcp channel recv failed, error code: " +
                       std::to_string(kErrTcpPeerClosed)) == 1;
  }));
  EXPECT_EQ(kErrTcpPeerClosed, -12700);
}

INSTANTIATE_TEST_SUITE_P(Receives, ChannelPeerClose, testing::Bool(),
                         [](const auto& info) { return info.param ? "Framed" : "Chunked"; });

/// Logs its mark when it runs on the worker.
struct MarkTask final : Task {
  MarkTask(EventLog& log, TcpChannel& channel, std::string mark)
      : log(log), channel(channel), mark(std::move(mark)) {}
  int doTask() override {
    if (channel.isOnWorkerThread()) log.add(mark);
    return 0;
  }
  EventLog& log;
  TcpChannel& channel;
  std::string mark;
};

TEST_F(Channel, ASpinningWorkerRunsItsTasksAndTakesItsDataWithoutWaiting) {
  channel.setIdleSleepMicros(0);
  openAndAccept();
  channel.postTask(std::make_unique<MarkTask>(spy.log, channel, "spun"));
  ASSERT_TRUE(spy.log.await("spun"));
  front.send("tick");
  ASSERT_TRUE(spy.log.await("data"));
  channel.postTask(std::make_unique<MarkTask>(spy.log, channel, "spun again"));
  EXPECT_TRUE(spy.log.await("spun again"));
}

TEST_F(Channel, AShorterIdleTimeHoldsFromTheReceiveAfterTheNextData) {
  openWithTheWorkerWaitingAMinute();
  channel.setIdleSleepMicros(kWaitsInItsReceive);
  front.send("second");
  ASSERT_TRUE(eventually([&] { return spy.chunks().size() == 2; }));
  // Within the new idle time, not the minute the receive before waited.
  channel.postTask(std::make_unique<MarkTask>(spy.log, channel, "ran"));
  EXPECT_TRUE(spy.log.await("ran"));
}

TEST_F(Channel, SignalsThatKeepInterruptingTheWorkersReceiveHoldUpNoTask) {
  // A handler without SA_RESTART, as a user's timer may install it, for the test's process. The
  // worker may still have the last signal pending: it ends before the default action is back.
  struct HandlerForTheTest {
    explicit HandlerForTheTest(TcpChannel& channel) : channel(channel) {
      struct sigaction action {};
      action.sa_handler = [](int) {};
      sigemptyset(&action.sa_mask);
      sigaction(SIGUSR1, &action, &previous);
    }
    ~HandlerForTheTest() {
      channel.stop();
      sigaction(SIGUSR1, &previous, nullptr);
    }
    TcpChannel& channel;
    struct sigaction previous {};
  } handler(channel);
  channel.setIdleSleepMicros(kWaitsInItsReceive);
  openAndAccept();
  std::promise<pthread_t> worker;
  struct Learn final : Task {
    explicit Learn(std::promise<pthread_t>& worker) : worker(worker) {}
    int doTask() override {
      worker.set_value(pthread_self());
      return 0;
    }
    std::promise<pthread_t>& worker;
  };
  channel.postTask(std::make_unique<Learn>(worker));
  const pthread_t thread = worker.get_future().get();
  // Signals interrupt the worker's wait all along; none may hold up the task.
  channel.postTask(std::make_unique<MarkTask>(spy.log, channel, "ran"));
  EXPECT_TRUE(eventually([&] {
    pthread_kill(thread, SIGUSR1);
    return spy.log.count("ran") == 1;
  }));
}

/// How the user's thread ends a connection whose worker waits in its receive.
enum class Ending { Close, Stop };

class ChannelEnding : public Channel, public testing::WithParamInterface<Ending> {};

TEST_P(ChannelEnding, EndsAWorkerWaitingInItsReceiveAtOnce) {
  openWithTheWorkerWaitingAMinute();
  testing_support::LogWatch watch;
  auto ended = std::async(std::launch::async, [&] {
    if (GetParam() == Ending::Close) {
      channel.close(1001);
    } else {
      channel.stop();
    }
  });
  ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(channel.state(), TcpChannelState::Closed);
  EXPECT_TRUE(front.peerHasClosed());
  EXPECT_EQ(watch.count("tcp channel is closed by peer"), 0u);
}

TEST_F(Channel, OurOwnCloseIsNoPeersCloseInEitherReceive) {
  for (const bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "framed" : "chunks");
    channel.setBlocking(framed);
    openAndAccept();
    testing_support::LogWatch watch;
    ASSERT_EQ(channel.close(1001), 0);
    EXPECT_EQ(watch.count("tcp channel is closed by peer"), 0u);
    EXPECT_EQ(spy.log.count("disconnected 1001"), framed ? 2u : 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, ChannelEnding, testing::Values(Ending::Close, Ending::Stop),
                         [](const auto& info) {
                           return std::string(info.param == Ending::Close ? "Close" : "Stop");
                         });

TEST_P(ChannelOfEachWait, EachChunkCostsOneReceiveAndNoReceiveFindsTheSocketEmpty) {
  if (!SocketCallCount::available()) GTEST_SKIP() << "the sanitizer owns recv and ppoll";
  openAndAccept();
  struct Watch final : Task {
    explicit Watch(EventLog& log) : log(log) {}
    int doTask() override {
      SocketCallCount::watchCallingThread();
      log.add("watching");
      return 0;
    }
    EventLog& log;
  };
  channel.postTask(std::make_unique<Watch>(spy.log));
  ASSERT_TRUE(spy.log.await("watching"));
  const SocketCalls before = SocketCallCount::counts();
  constexpr size_t kChunks = 20;
  for (size_t chunk = 1; chunk <= kChunks; ++chunk) {
    front.send("report " + std::to_string(chunk));
    ASSERT_TRUE(eventually([&] { return spy.chunks().size() == chunk; }));
  }
  const SocketCalls after = SocketCallCount::counts();
  EXPECT_EQ(after.dataReceives - before.dataReceives, kChunks);
  EXPECT_EQ(after.emptyChecks - before.emptyChecks, 0u);
  EXPECT_EQ(after.timedReceives - before.timedReceives, 0u);
  // The worker waits for its socket and its ring together, and receives only what is there.
  EXPECT_GE(after.waits - before.waits, kChunks);
}

INSTANTIATE_TEST_SUITE_P(Waits, ChannelOfEachWait,
                         testing::Values(kWaitsBeforeItsReceive, kWaitsInItsReceive),
                         [](const auto& info) {
                           return std::string(info.param == kWaitsBeforeItsReceive
                                                  ? "BeforeItsReceive"
                                                  : "InItsReceive");
                         });

/// A worker whose idle time is far longer than every deadline of the tests.
class ChannelWake : public Channel {
 protected:
  ChannelWake() { channel.setIdleSleepMicros(60'000'000); }
};

TEST_F(ChannelWake, ATaskPostedToTheWaitingWorkerRunsAtOnceAndDataStillComes) {
  openAndAccept();
  for (int round = 1; round <= 3; ++round) {
    const std::string mark = "ran " + std::to_string(round);
    channel.postTask(std::make_unique<MarkTask>(spy.log, channel, mark));
    ASSERT_TRUE(spy.log.await(mark));
    front.send("tick " + std::to_string(round));
    ASSERT_TRUE(eventually([&] { return spy.chunks().size() == size_t(round); }));
  }
}

TEST_F(ChannelWake, ACloseAndAStopEndTheWaitingWorkerAtOnce) {
  for (const Ending ending : {Ending::Close, Ending::Stop}) {
    openAndAccept();
    front.send("tick");
    ASSERT_TRUE(eventually([&] { return !spy.chunks().empty(); }));
    auto ended = std::async(std::launch::async, [&] {
      if (ending == Ending::Close) {
        channel.close(1001);
      } else {
        channel.stop();
      }
    });
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(channel.state(), TcpChannelState::Closed);
  }
}

TEST_F(ChannelWake, DataStillComeWhileTheRingNeverEmpties) {
  // Each run posts the next, so the worker always finds a task left when its round ends. The
  // tasks share what they count: the last of them may run after the test's body has ended.
  struct Counts {
    std::atomic<int> runs{0};
    std::atomic<bool> done{false};
  };
  struct Repost final : Task {
    Repost(TcpChannel& channel, std::shared_ptr<Counts> counts)
        : channel(channel), counts(std::move(counts)) {}
    int doTask() override {
      ++counts->runs;
      if (!counts->done.load()) channel.postTask(std::make_unique<Repost>(channel, counts));
      return 0;
    }
    TcpChannel& channel;
    std::shared_ptr<Counts> counts;
  };
  const auto counts = std::make_shared<Counts>();
  openAndAccept();
  channel.postTask(std::make_unique<Repost>(channel, counts));
  ASSERT_TRUE(eventually([&] { return counts->runs.load() > 1'000; }));
  front.send("tick");
  EXPECT_TRUE(eventually([&] { return !spy.chunks().empty(); }));
  counts->done.store(true);
  channel.stop();
}

}  // namespace
}  // namespace kvt
