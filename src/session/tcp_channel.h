#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/platform/socket.h"
#include "foundation/result_codes.h"
#include "foundation/task_ring.h"
#include "foundation/thread_runner.h"
#include "session/heartbeat_tracker.h"

namespace kvt {

class TcpChannel;

/// What a channel tells its owner. Connected, disconnected and error results are ignored; a
/// negative result of a receive ends the receive pass with that result.
class TcpChannelSpi {
 public:
  virtual ~TcpChannelSpi() = default;
  virtual int onTcpConnected(TcpChannel* channel) = 0;
  virtual int onTcpDisconnected(TcpChannel* channel, int reason) = 0;
  virtual int onTcpRecvData(TcpChannel* channel, const char* data, int length) = 0;
  virtual int onTcpError(TcpChannel* channel, int code) = 0;
};

/// The life of one channel. OPENNING and CLOSING last only while one thread opens, closes or
/// releases the connection; CLOSED and ERROR accept a new open.
enum class TcpChannelState : uint8_t { Init, Openning, Openned, Closing, Closed, Error };

/// "TCP_INIT" ... "TCP_ERROR" for ids 0 to 5; "TCP_UNKNOWN" for any other id.
const char* tcpStateName(uint32_t id);

/// Why a connection ended, as the owner is told.
enum TcpCloseReason : int32_t {
  kCloseSendFailed = KVT_CLOSE_SEND_FAILED,
  kClosePeerClosed = KVT_CLOSE_PEER_CLOSED,
  kClosePeerClosedOther = KVT_CLOSE_PEER_CLOSED_OTHER,
};

/// One client TCP connection with its receive worker. The worker hands every received chunk
/// to the callback object and runs the tasks posted to the channel's ring. With an idle time it
/// waits for its socket and its ring together: a posted task ends the wait at once, and costs
/// the poster a system call only when the worker has said it is about to wait.
///
/// Each action changes the state atomically from the state that accepted it; an action that
/// finds the state moved by another thread is refused. The first failure of a connection
/// releases the socket and reports; later failures of the same connection only return their
/// code, with a warning when they lead to the state it already rests in. A descriptor is closed
/// only when neither the worker nor a sender can be using it. Callbacks run on the thread that
/// caused them: open's caller, the worker, or a sender.
class TcpChannel {
 public:
  static constexpr size_t kReceiveBufferSize = 4 * 1024 * 1024;
  /// The longest an open waits for its worker to serve before it reports the connection.
  static constexpr uint32_t kOpenSettleMicros = 5'000;
  static constexpr uint32_t kReceiveFailurePauseMicros = 10'000;
  /// A failed send waits this long before it ends the connection, twice the receive's pause:
  /// when the peer closed, the worker (which may be reading the close already) reports it
  /// first, with the peer's reason, after the data that came before it.
  static constexpr uint32_t kSendFailurePauseMicros = 20'000;
  /// Without the busy loop the worker yields this long after an empty receive pass.
  static constexpr uint32_t kYieldMicros = 1;
  static constexpr uint32_t kConnectTimeoutMs = 3'000;
  static constexpr uint64_t kTaskRunBudgetNanos = 50'000'000;

  TcpChannel();
  /// Closes an open connection without telling the callback object, and stops the worker.
  virtual ~TcpChannel();
  TcpChannel(const TcpChannel&) = delete;
  TcpChannel& operator=(const TcpChannel&) = delete;

  /// Connects to the remote address: 0, or the failed step's code (the state is then ERROR and
  /// the callback object got the step's errno). -10002 in OPENNING, OPENNED and CLOSING.
  int open();
  int open(const std::string& ip, uint16_t port);
  /// Closes an open connection and reports `reason` as its end: 0, or -10002 unless OPENNED.
  /// Must not run inside a callback of this channel's worker: it waits for the worker.
  int close(int reason);
  /// One receive pass; the worker's own call.
  int recvData();
  /// Sends every byte: `length`, or the failure's code, after which the connection has ended.
  int sendData(const char* data, int length);
  /// Closes the connection in any state without telling anyone and waits for the worker.
  void stop();
  /// Reopens a closed channel when its own back-off says so; the system keeps it disabled.
  int reconnect();

  /// Queues a task for the worker; the ring owns it from now on.
  void postTask(std::unique_ptr<Task> task) { ring_.post(task.release()); }

  TcpChannelState state() const;
  /// True once the connection has ended or is ending by itself: CLOSING, CLOSED or ERROR.
  bool hasEnded() const;
  bool isBlocking() const { return blocking_; }
  bool isOnWorkerThread() const;

  void setRemote(const std::string& ip, uint16_t port) {
    remoteIp_ = ip;
    remotePort_ = port;
  }
  const std::string& remoteIp() const { return remoteIp_; }
  uint16_t remotePort() const { return remotePort_; }
  /// The socket's own address, learnt by the last successful open.
  std::string localIp() const;
  uint16_t localPort() const;
  void setSpi(TcpChannelSpi* spi) { spi_ = spi; }
  TcpChannelSpi* spi() const { return spi_; }
  /// Selects the framed receive, which hands over one whole frame at a time.
  void setBlocking(bool blocking) { blocking_ = blocking; }
  void setBusyLoop(bool busy) { busyLoop_.store(busy); }
  /// The longest an idle worker waits for data or a task before its next round; 0 spins.
  void setIdleSleepMicros(uint32_t micros) { idleSleepMicros_.store(micros); }
  /// How long a send waits for the socket to take more bytes before it fails.
  void setSendStallLimitMs(uint32_t ms) { sendStallLimitMs_.store(ms); }
  void setWorkerCoreId(int core) { worker_.setCoreId(core); }
  const std::string& workerName() const { return worker_.getName(); }
  ReconnectBackoff& backoff() { return backoff_; }

 protected:
  /// How a failed call ended the connection.
  enum class FailureKind { None, PeerClosed };
  struct Outcome {
    int result = 0;
    FailureKind kind = FailureKind::None;
    int error = 0;  // errno of the failed step
  };

  Outcome doOpen();
  /// Shuts the socket down, waits for the worker unless called on it, then closes the socket.
  void doClose();
  Outcome doSendData(const char* data, int length);
  Outcome doRecvData();
  virtual void onOpenned();
  virtual void onClosed(int reason);
  virtual void onError(int code);

 private:
  struct Phase {
    uint32_t generation;  // counts connections, so a late failure never ends a newer one
    TcpChannelState state;
  };
  static uint64_t pack(Phase phase);
  static Phase unpack(uint64_t word);

  int refuse(const char* action, TcpChannelState state);
  /// Ends the connection of `seen` after a failed receive or send, as CLOSED with the first
  /// reason when the peer closed it, else as ERROR with the second; false when another action
  /// had already ended it.
  bool failConnection(uint64_t seen, const Outcome& outcome, int peerClosedReason, int otherReason);
  /// A failure of the connection of `seen` that another failure has already moved to the state
  /// this one leads to changes nothing, and says so.
  void noteAlreadyEnded(uint64_t seen, const Outcome& outcome) const;
  void releaseSocket();
  /// Returns once the worker serves, or after the settle delay.
  void awaitWorker() const;
  void startThreadRunner();
  void stopWorker();
  static void workerLoop(ThreadRunner* runner, void* argument);
  void serve(ThreadRunner& runner);
  void runTasks();
  /// Waits for a task, up to the idle time, while the connection is being opened or closed.
  void idle();
  Outcome doRecvDataDontWait();
  Outcome doRecvDataWait();
  /// Fills the buffer from the socket; result 1 when full, 0 when asked to exit.
  Outcome receiveExactly(char* buffer, size_t length);

  std::atomic<uint64_t> phase_;
  std::atomic<uint32_t> idleSleepMicros_{5'000};
  std::atomic<uint32_t> sendStallLimitMs_{60'000};
  std::atomic<bool> busyLoop_{true};
  bool blocking_ = false;
  std::string remoteIp_;
  uint16_t remotePort_ = 0;
  mutable std::mutex localMutex_;
  std::string localIp_;
  uint16_t localPort_ = 0;
  TcpChannelSpi* spi_ = nullptr;
  platform::Socket socket_;
  std::unique_ptr<char[]> buffer_;
  ReconnectBackoff backoff_;
  // Serialises sends, and keeps the descriptor from being closed under a sender.
  std::mutex sendMutex_;
  bool refusedReceiveLogged_ = false;  // the worker's own
  TaskRing ring_;
  std::atomic<std::thread::id> workerThread_{};
  ThreadRunner worker_;
};

}  // namespace kvt
