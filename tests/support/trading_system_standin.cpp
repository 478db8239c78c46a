/*
 * Plays the trading system's side of the wire on loopback sockets: logins and queries arrive on
 * one TCP link, orders arrive as UDP datagrams and are answered on that same TCP link, and market
 * data goes out on a second one. A single worker thread serves the sockets in run(); operations
 * called from other threads are mostly handed to it through onWorker() and wait there. State is
 * guarded by mutex_, which a thread must be able to lock again while holding it, because handlers
 * run with it held and call methods that lock it. An incoming packet or message goes to its script
 * if one is set, otherwise to the default answer; both fill a Reply, which queue() and writeOut()
 * carry to the socket. Order events are also numbered into privateFlow_, which outlives a link and
 * is replayed when a client subscribes.
 */
#include "support/trading_system_standin.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "foundation/password.h"
#include "wire/fast_insert_type.h"
#include "wire/packet_read.h"

namespace kvt::standin {

namespace {

// Larger than the biggest UDP payload IPv4 allows (65507 bytes), so receiveUdp() gets each
// datagram whole.
constexpr size_t kReadChunk = 65536;
constexpr char kActionDelete = '0';
constexpr char kOrderPriceLimit = '2';
constexpr char kTimeConditionImmediate = '1';
// Added to the system number to form the exchange's own order id: system number 5 is reported as
// 700005.
constexpr uint32_t kExchangeOrderIdBase = 700'000;

/// Bound to 127.0.0.1 at `port`, or at a port the system picks when it is 0; the descriptor, or
/// -1. A listener may take its port again while links it accepted linger.
int openLoopback(int type, uint16_t& port) {
  // Non-blocking, because the one worker thread reads and accepts until the call would block; a
  // blocking call would stall every other socket.
  const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  if (type == SOCK_STREAM) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t length = sizeof(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      (type == SOCK_STREAM && ::listen(fd, 4) != 0) ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  // The port is an in-out argument: a caller that passed 0 learns the number picked, and passing
  // the same variable again reopens the same port, as setMdFront() does.
  port = ntohs(address.sin_port);
  return fd;
}

/// The next waiting connection, or -1.
int acceptOn(int listenFd) {
  // On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is asked
  // for again here.
  const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return -1;
  // Without this, Nagle's algorithm could hold back a small answer until the peer acknowledges
  // earlier data, which would distort timings.
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
  return fd;
}

// These errors mean "nothing now", so the link is kept and the next poll tries again. Callers
// treat any other error as the end of the link.
bool transient(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

std::string clockText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof(text), "%H:%M:%S", &local);
  return text;
}

// Each refusal carries the same text, so only ErrorID tells one reason from another.
FtdRspInfo rspInfo(int32_t error) {
  FtdRspInfo info{};
  info.ErrorID = error;
  setText(info.ErrorMsg, error == 0 ? "" : "refused by the stand-in trading system");
  return info;
}

// Whether the order can trade at the given price, equality included. At price 100 a buy limited to
// 101 or 100 crosses and one at 99 does not; a sell at 99 crosses and one at 101 does not. Any
// direction other than buy is taken as a sell.
bool crosses(const StandInOrder& order, double price) {
  return order.terms.direction == kWireDirectionBuy ? order.price >= price : order.price <= price;
}

// The two final states. fill() and cancelOrder() both refuse such an order, so its status and
// traded volume no longer change.
bool finished(const StandInOrder& order) {
  return order.status == kWireAllTraded || order.status == kWireCanceled;
}

}  // namespace

// Returns the first match as a pointer into frames, so a change made through it alters the answer
// that will be sent.
OutFrame* Reply::find(uint32_t frameTid) {
  for (OutFrame& frame : frames) {
    if (frame.tid == frameTid) return &frame;
  }
  return nullptr;
}

// The digest is computed from day_, since the parameter has been moved from by then. This needs
// day_ to be declared before passwordDigest_, because members are initialized in declaration
// order.
TradingSystemStandIn::TradingSystemStandIn(TradingDay day, Options options)
    : day_(std::move(day)), options_(options), passwordDigest_(md5Hex(day_.password)) {}

// Destroying a std::thread that is still joinable ends the process, so the worker is joined here
// if nobody called stop().
TradingSystemStandIn::~TradingSystemStandIn() {
  stop();
}

// Opens every socket before the worker exists, so the ports are known once this returns true. It
// does not clear stopping_, so one object serves a single start and stop.
bool TradingSystemStandIn::start() {
  int wake[2];
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  listenFd_ = openLoopback(SOCK_STREAM, tcpPort_);
  udpFd_ = openLoopback(SOCK_DGRAM, udpPort_);
  mdListenFd_ = openLoopback(SOCK_STREAM, mdPort_);
  if (listenFd_ < 0 || udpFd_ < 0 || mdListenFd_ < 0) {
    // Closes whichever sockets did open. There is no thread to join yet, and descriptors at -1 are
    // skipped.
    stop();
    return false;
  }
  // A burst of orders must wait in the socket, not be dropped, while earlier ones are answered.
  const int udpBufferBytes = kUdpReceiveBufferBytes;
  ::setsockopt(udpFd_, SOL_SOCKET, SO_RCVBUF, &udpBufferBytes, sizeof udpBufferBytes);
  // A front told to refuse before the start has its port, and no listener.
  if (mdFront_ == MdFront::Refuse) setMdFront(MdFront::Refuse);
  // Comes last, since the worker watches the descriptors at once. Until this line onWorker() runs
  // commands on the calling thread, which is how the setMdFront() call above takes effect.
  worker_ = std::thread([this] { run(); });
  return true;
}

// The order matters: raise the flag, wake the poll, join, and only then close. Closing first would
// leave the worker polling descriptors whose numbers the process may already have reused. It must
// be called from a thread other than the worker, which cannot join itself. A second call finds no
// thread to join and all descriptors at -1.
void TradingSystemStandIn::stop() {
  {
    // Released before the join, because the worker needs the mutex to see the flag and to finish.
    Lock lock(mutex_);
    stopping_ = true;
  }
  wake();
  if (worker_.joinable()) worker_.join();
  link_.close();
  mdLink_.close();
  for (int* fd : {&listenFd_, &udpFd_, &mdListenFd_, &wakeRead_, &wakeWrite_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

// Makes the pipe readable so that a poll without a timeout returns. The write result can be
// ignored: the pipe is non-blocking, and if it is full, a wake is already waiting to be read.
void TradingSystemStandIn::wake() {
  if (wakeWrite_ < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite_, &byte, 1);
}

// Runs the command on the worker and returns once it is done. On the worker itself, as when a
// script calls a public operation, the command runs in place, since waiting would block the very
// thread that has to run it. It also runs in place when there is no worker. The commands capture
// the caller's locals by reference and rely on this wait.
void TradingSystemStandIn::onWorker(const std::function<void()>& command) {
  Lock lock(mutex_);
  if (std::this_thread::get_id() == workerId_ || !worker_.joinable()) {
    command();
    notifyChanged();
    return;
  }
  commands_.push_back(command);
  // Taken under the same lock as the push, so tickets follow queue order. If four commands were
  // posted before, this one gets ticket 5 and waits until commandsDone_ reaches 5.
  const uint64_t ticket = ++commandsPosted_;
  wake();
  // Waiting gives up the mutex so the worker can take it. A stop also ends the wait, possibly
  // without the command having run; results then keep their initial value, such as false from
  // fill() or 0 from publishPrivate().
  changed_.wait(lock, [&] { return commandsDone_ >= ticket || stopping_; });
}

void TradingSystemStandIn::notifyChanged() {
  changed_.notify_all();
}

// Each pass picks what to watch, polls with the mutex released so that other threads can read
// state and post commands, then takes the mutex again for all the work: commands first, then
// input, then output.
void TradingSystemStandIn::run() {
  {
    // onWorker() compares against this id, so it is set before the first command or script can
    // run.
    Lock lock(mutex_);
    workerId_ = std::this_thread::get_id();
  }
  // kWatched is the array size and has to stay last.
  enum Watched { kWake, kListen, kUdp, kMdListen, kLink, kMdLink, kWatched };
  for (;;) {
    pollfd fds[kWatched];
    {
      Lock lock(mutex_);
      if (stopping_) break;
      // POLLOUT is requested only when some bytes may really go. A writable socket with nothing to
      // send, or with 100 bytes held and none released, would otherwise make poll return at once,
      // again and again.
      const bool writable = link_.pending() > 0 && (!holding_ || releasable_ > 0);
      const auto watch = [](int fd, bool writable) {
        // A negative descriptor is skipped by poll.
        return pollfd{fd, static_cast<short>(POLLIN | (writable ? POLLOUT : 0)), 0};
      };
      fds[kWake] = watch(wakeRead_, false);
      fds[kListen] = watch(listenFd_, false);
      fds[kUdp] = watch(udpFd_, false);
      fds[kMdListen] = watch(mdListenFd_, false);
      fds[kLink] = watch(link_.fd, writable);
      // holdOutput() does not touch this link, so pending bytes alone decide.
      fds[kMdLink] = watch(mdLink_.fd, mdLink_.pending() > 0);
    }
    if (::poll(fds, kWatched, -1) < 0 && errno != EINTR) break;

    Lock lock(mutex_);
    // The pipe is read until empty, because poll would otherwise keep reporting it as readable.
    if (fds[kWake].revents & POLLIN) {
      char drained[64];
      while (::read(wakeRead_, drained, sizeof(drained)) > 0) {
      }
    }
    std::vector<std::function<void()>> commands;
    commands.swap(commands_);
    // Commands run before the sockets are read, so an option or price set by a caller already
    // applies to input that arrived in the same pass. The waiting callers continue only after the
    // pass, when notifyChanged() is called and the mutex is released.
    for (const auto& command : commands) {
      command();
      ++commandsDone_;
    }
    // Hang-up and error count as readable so that recv runs, reports the end, and the link gets
    // closed. Poll reports both even when not asked, so ignoring them would spin the loop.
    constexpr short kReadable = POLLIN | POLLHUP | POLLERR;
    // A command may have closed or replaced a descriptor since the poll.
    if (fds[kListen].revents & POLLIN) acceptLink();
    if (fds[kUdp].revents & POLLIN) receiveUdp();
    if (fds[kMdListen].fd == mdListenFd_ && (fds[kMdListen].revents & POLLIN)) acceptMdLink();
    // The descriptor is compared as well as checked for being open, since acceptLink() may have
    // replaced the link a moment ago and the poll result then belongs to the old one.
    if (link_.open() && link_.fd == fds[kLink].fd && (fds[kLink].revents & kReadable)) {
      receiveTcp();
    }
    if (mdLink_.open() && mdLink_.fd == fds[kMdLink].fd && (fds[kMdLink].revents & kReadable)) {
      if (!mdLink_.receive([this](const ClientPacket& packet) { handleMdRequest(packet); })) {
        closeMdLink();
      }
    }
    // Tried on each pass without waiting for POLLOUT, so an answer leaves in the pass that
    // produced it. POLLOUT only serves what the socket could not take.
    writeOut();
    notifyChanged();
  }
  // Marks all posted commands as done, though some may not have run, so that callers waiting in
  // onWorker() are let go.
  Lock lock(mutex_);
  commandsDone_ = commandsPosted_;
  notifyChanged();
}

// Half-read input and unsent output are dropped with the descriptor; left in place, they would run
// into the next connection's bytes.
void TradingSystemStandIn::Link::close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  reader.clear();
  out.clear();
  sentUpTo = 0;
}

// Reads until the socket is empty. False tells the caller to close the link: the peer ended it,
// recv failed, or the bytes could not be parsed. True means the link goes on, or that a handler
// has closed it already.
bool TradingSystemStandIn::Link::receive(const std::function<void(const ClientPacket&)>& handle) {
  uint8_t buffer[kReadChunk];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n < 0 && transient(errno)) return true;
    if (n <= 0) return false;
    std::vector<ClientPacket> packets;
    const bool sound = reader.feed(buffer, static_cast<size_t>(n), packets);
    // Packets the reader completed are handled before the verdict on the bytes is looked at, so
    // good packets ahead of bad data still get their answers.
    for (const ClientPacket& packet : packets) {
      handle(packet);
      if (fd < 0) return true;  // a script dropped the link
    }
    if (!sound) return false;
  }
}

// Sends at most `allowed` bytes, starting after those already sent, and returns how many went or
// -1 if the link is dead. `allowed` must not exceed the unsent rest of `out`. With 100 bytes in
// `out`, 30 sent before and 50 allowed, a first send that takes 20 is followed by one of 30 from
// offset 50, and sentUpTo ends at 80.
int64_t TradingSystemStandIn::Link::flush(size_t allowed) {
  size_t sent = 0;
  while (fd >= 0 && sent < allowed) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; the default SIGPIPE would
    // end the whole process.
    const ssize_t n = ::send(fd, out.data() + sentUpTo + sent, allowed - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (transient(errno)) break;
      return -1;
    }
    sent += static_cast<size_t>(n);
  }
  sentUpTo += sent;
  // Sent bytes stay at the front of the buffer until everything has gone, and only then are buffer
  // and offset reset together.
  if (sentUpTo == out.size()) {
    out.clear();
    sentUpTo = 0;
  }
  return static_cast<int64_t>(sent);
}

// Takes one connection per call; if more are waiting, poll reports the listener again. The new
// connection is accepted before the old one is closed, so the two cannot share a descriptor
// number.
void TradingSystemStandIn::acceptLink() {
  const int fd = acceptOn(listenFd_);
  if (fd < 0) return;
  // A trading system serves one link per session: a new login replaces the old link.
  closeLink();
  link_.fd = fd;
  ++connections_;
}

// Resets what belongs to one connection. Orders, the private flow, the sequence counters and
// holding_ stay: the next client must log in and subscribe again, finds its history, and still has
// its output held if it was held before.
void TradingSystemStandIn::closeLink() {
  link_.close();
  reportsUnwritten_.clear();
  releasable_ = 0;
  dropWhenSent_ = false;
  loggedIn_ = false;
  followsTradeFlow_ = false;
}

void TradingSystemStandIn::receiveTcp() {
  if (!link_.receive([this](const ClientPacket& packet) { handleRequest(packet); })) closeLink();
}

void TradingSystemStandIn::receiveUdp() {
  uint8_t buffer[kReadChunk];
  for (;;) {
    const ssize_t n = ::recv(udpFd_, buffer, sizeof(buffer), 0);
    // Only a negative result ends the loop. Zero is an empty datagram here, not the end of a
    // connection as on TCP.
    if (n < 0) return;
    std::vector<FastMessage> messages;
    if (options_.keepTraffic) datagramLengths_.push_back(static_cast<size_t>(n));
    // A datagram the decoder rejects is counted, and any messages it had already produced are
    // still handled.
    if (!decodeFastDatagram(buffer, static_cast<size_t>(n), messages)) ++badDatagrams_;
    for (const FastMessage& message : messages) handleFast(message);
  }
}

void TradingSystemStandIn::writeOut() {
  if (link_.open()) {
    // While holding, the released budget caps the send: 500 bytes pending with 120 released sends
    // at most 120 and leaves the rest queued.
    const size_t allowed = holding_ ? std::min(releasable_, link_.pending()) : link_.pending();
    // Taken before the send, so the stamp is never later than the moment the bytes were handed
    // over.
    const auto written = std::chrono::steady_clock::now();
    const int64_t sent = link_.flush(allowed);
    if (sent < 0) {
      closeLink();
    } else {
      if (holding_) releasable_ -= static_cast<size_t>(sent);
      outputSent_ += static_cast<size_t>(sent);
      // Callbacks wait until the whole buffer has gone. The size passed is that of the last flush,
      // which may carry several reports. An order that fills on entry is reported twice, so its
      // local number comes up twice with the same size and time.
      if (link_.pending() == 0 && !reportsUnwritten_.empty()) {
        for (const uint32_t localNo : reportsUnwritten_) {
          options_.reportWritten(localNo, static_cast<size_t>(sent), written);
        }
        reportsUnwritten_.clear();
      }
      // A drop asked for by a reply waits for the last byte, so it is also delayed while output is
      // held.
      if (link_.pending() == 0 && dropWhenSent_) closeLink();
    }
  }
  if (mdLink_.open()) {
    // Stamped only when there is something to send, so idle passes do not call the hook.
    const bool stamped = options_.marketDataWritten && mdLink_.pending() > 0;
    const auto written =
        stamped ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    const int64_t sent = mdLink_.flush(mdLink_.pending());
    // When the link is to be dropped after its last byte it is closed here, and the write hook is
    // not called for that flush.
    if (sent < 0 || (mdLink_.pending() == 0 && mdDropWhenSent_)) {
      closeMdLink();
    } else if (stamped && mdLink_.pending() == 0) {
      options_.marketDataWritten(static_cast<size_t>(sent), written);
    }
  }
}

void TradingSystemStandIn::queueBytes(const Bytes& bytes) {
  if (!link_.open()) return;  // nobody to send to: dialog answers are lost, the flow is kept
  link_.queue(bytes);
}

void TradingSystemStandIn::queue(const Reply& reply) {
  for (const OutFrame& frame : reply.frames) queueBytes(encode(frame));
  // Only arms the drop; writeOut() carries it out. Without the check for an open link, a script
  // that had already closed it would leave the flag set for the next connection.
  if (reply.dropLinkAfter && link_.open()) dropWhenSent_ = true;
}

// --- The market-data link ----------------------------------------------------------------

void TradingSystemStandIn::acceptMdLink() {
  const int fd = acceptOn(mdListenFd_);
  if (fd < 0) return;
  closeMdLink();
  mdLink_.fd = fd;
  ++mdConnections_;
  // The client sees its connection succeed and then end. The attempt is still counted in
  // mdConnections_.
  if (mdFront_ == MdFront::AcceptThenClose) closeMdLink();
}

// mdSeqNo_ is left alone, so frame numbers keep rising across market-data connections.
void TradingSystemStandIn::closeMdLink() {
  mdLink_.close();
  mdLoggedIn_ = false;
  mdDropWhenSent_ = false;
}

// Only keep-alives and logins can get an answer; other requests are recorded, if traffic is kept,
// and dropped. A muted front records them too but stays silent even to keep-alives.
void TradingSystemStandIn::handleMdRequest(const ClientPacket& packet) {
  if (options_.keepTraffic) mdRequests_.push_back(packet);
  const Bytes keepAlive(std::begin(kKeepAliveFrame), std::end(kKeepAliveFrame));
  if (packet.keepAlive) {
    if (options_.echoKeepAlive && mdFront_ != MdFront::Mute) {
      mdLink_.queue(keepAlive);
    }
    return;
  }
  const uint32_t requestTid = packet.header.tid;  // packed members, by value
  const uint32_t requestID = packet.header.requestID;
  if (requestTid != tid::kLogin || mdFront_ == MdFront::Mute) return;
  // A front set to refuse turns down the right password as well. Otherwise admits() decides, so a
  // password changed on the trading link counts here too.
  const bool admitted = mdFront_ != MdFront::RefuseAndClose && admits(packet);
  const OutFrame answer{kSeriesDialog, tid::kLoginAnswer,
                        ++mdSeqNo_,    requestID,
                        kChainLast,    {WireField::of(rspInfo(admitted ? 0 : kErrWrongPassword))}};
  const Bytes bytes = encode(answer);
  mdLink_.queue(bytes);
  mdLoggedIn_ = admitted;
  // Closing is left to writeOut(), so the client receives the refusal before the link ends. A
  // login refused merely for a wrong password keeps the link open.
  if (mdFront_ == MdFront::RefuseAndClose) mdDropWhenSent_ = true;
}

// --- Public operations -------------------------------------------------------------------

void TradingSystemStandIn::scriptRequest(uint32_t requestTid, RequestScript script) {
  // The map is changed directly under the mutex, without going through the worker, because
  // handlers look it up with the same mutex held. An empty script brings the default answer back.
  Lock lock(mutex_);
  if (script) {
    requestScripts_[requestTid] = std::move(script);
  } else {
    requestScripts_.erase(requestTid);
  }
}

void TradingSystemStandIn::scriptFast(FastKind kind, FastScript script) {
  Lock lock(mutex_);
  if (script) {
    fastScripts_[kind] = std::move(script);
  } else {
    fastScripts_.erase(kind);
  }
}

// The frame goes out with the numbers it was given and is not added to privateFlow_, so it is not
// replayed; publishPrivate() is for records that should be.
void TradingSystemStandIn::send(const OutFrame& frame) {
  sendBytes(encode(frame));
}

// The bytes are not checked, so broken frames can be sent as well. Unless output is held or no
// client is linked, they have been offered to the socket when this returns.
void TradingSystemStandIn::sendBytes(const Bytes& bytes) {
  onWorker([&] {
    queueBytes(bytes);
    writeOut();
  });
}

void TradingSystemStandIn::sendKeepAlive() {
  sendBytes(Bytes(std::begin(kKeepAliveFrame), std::end(kKeepAliveFrame)));
}

// Adds a record to the private flow as if the system had produced it and returns its sequence
// number, which starts at 1. With no client following, the record is kept and reaches the next one
// through the replay.
uint32_t TradingSystemStandIn::publishPrivate(uint32_t frameTid, std::vector<WireField> fields,
                                              uint32_t requestID) {
  uint32_t seqNo = 0;
  onWorker([&] {
    Reply reply;
    seqNo = appendPrivate(frameTid, std::move(fields), requestID, reply);
    queue(reply);
    writeOut();
  });
  return seqNo;
}

void TradingSystemStandIn::holdOutput() {
  onWorker([&] {
    holding_ = true;
    // Clears any budget left from earlier, so that nothing leaves until releaseOutput() is called.
    releasable_ = 0;
  });
}

// The budget adds up and is spent only by bytes sent. Releasing 200 with 50 pending sends those 50
// and leaves 150 for output queued later.
void TradingSystemStandIn::releaseOutput(size_t bytes) {
  onWorker([&] {
    releasable_ += bytes;
    writeOut();
  });
}

void TradingSystemStandIn::resumeOutput() {
  onWorker([&] {
    holding_ = false;
    releasable_ = 0;
    writeOut();
  });
}

// Unsent output is lost. To let it out first, a script sets dropLinkAfter in its reply.
void TradingSystemStandIn::dropConnection() {
  onWorker([&] { closeLink(); });
}

// With the same trading day the orders and the private flow survive, so a returning client can ask
// for what it missed. A new day empties both, and flow numbers begin again at 1, while system and
// trade numbers carry on.
void TradingSystemStandIn::restart(const Restart& change) {
  onWorker([&] {
    closeLink();
    if (change.runtimeID) day_.runtimeID = *change.runtimeID;
    if (change.tradingDay && *change.tradingDay != day_.tradingDay) {
      day_.tradingDay = *change.tradingDay;
      privateFlow_.clear();
      orders_.clear();
    }
  });
}

// A client that keeps using the old token gets kErrIncorrectDialogue on the fast path until it
// logs in again, since the login answer is where tokens are handed out. An index out of range
// changes nothing.
void TradingSystemStandIn::setToken(size_t exchange, uint32_t token) {
  onWorker([&] {
    if (exchange < day_.exchanges.size()) day_.exchanges[exchange].token = token;
  });
}

// Only orders that arrive later are compared with the new price. Resting orders are not looked at
// again; fill() trades those.
void TradingSystemStandIn::setPrice(uint32_t instrumentIndex, double price) {
  onWorker([&] { day_.prices[instrumentIndex] = price; });
}

// Refusing means having no listener, so the system itself turns connections down; a link that is
// already open stays. Before start() there is no port to reopen, so only the mode is stored and
// start() applies it.
void TradingSystemStandIn::setMdFront(MdFront front) {
  onWorker([&] {
    mdFront_ = front;
    if (front == MdFront::Refuse && mdListenFd_ >= 0) {
      ::close(mdListenFd_);
      mdListenFd_ = -1;
    } else if (front != MdFront::Refuse && mdListenFd_ < 0 && mdPort_ != 0) {
      mdListenFd_ = openLoopback(SOCK_STREAM, mdPort_);  // the port the client knows
    }
  });
}

void TradingSystemStandIn::sendMdBytes(const Bytes& bytes) {
  onWorker([&] {
    if (!mdLink_.open()) return;
    mdLink_.queue(bytes);
    writeOut();
  });
}

// With no link nothing happens and no sequence numbers are used. A login is not required.
void TradingSystemStandIn::pushMarketData(const std::vector<FtdMarketData>& records,
                                          bool compressed) {
  onWorker([&] {
    if (!mdLink_.open()) return;
    std::vector<OutFrame> frames;
    for (const FtdMarketData& record : records) {
      frames.push_back(
          {kSeriesPublic, tid::kMarketData, ++mdSeqNo_, 0, kChainLast, {WireField::of(record)}});
    }
    // The plain frames are encoded and joined, then wrapped in outer frames that take the next
    // numbers. If three records took 2, 3 and 4 and compress into two frames, those are 5 and 6,
    // and mdSeqNo_ must move on to 6.
    if (compressed) {
      Bytes plain;
      for (const OutFrame& frame : frames) {
        const Bytes bytes = encode(frame);
        plain.insert(plain.end(), bytes.begin(), bytes.end());
      }
      frames = compressedStream(plain, kSeriesPublic, mdSeqNo_ + 1, options_.zipPieceSize);
      mdSeqNo_ += static_cast<uint32_t>(frames.size());
    }
    for (const OutFrame& frame : frames) {
      const Bytes bytes = encode(frame);
      mdLink_.queue(bytes);
    }
    writeOut();
  });
}

void TradingSystemStandIn::dropMdConnection() {
  onWorker([&] { closeMdLink(); });
}

// Replaces the whole set, so to change one option a caller edits the result of options() and
// passes it back. It runs on the worker, between handlers.
void TradingSystemStandIn::setOptions(const Options& options) {
  onWorker([&] { options_ = options; });
}

StandInOptions TradingSystemStandIn::options() const {
  Lock lock(mutex_);
  return options_;
}

// Trades part or all of a resting order at the given price, without comparing it to the order's
// limit. Returns false if the order is unknown or finished, or if lots is not between 1 and the
// open volume: with 10 ordered and 4 traded, at most 6.
bool TradingSystemStandIn::fill(uint32_t localNo, int32_t lots, double price) {
  bool filled = false;
  onWorker([&] {
    StandInOrder* order = nullptr;
    // The loop runs to the end, so the newest order wins if a local number was used twice.
    // findOrder() returns the oldest instead.
    for (StandInOrder& held : orders_) {
      if (held.localNo == localNo) order = &held;
    }
    if (order == nullptr || finished(*order) || lots <= 0 || lots > order->volume - order->traded) {
      return;
    }
    Reply reply;
    tradeOrder(*order, lots, price, reply);
    queue(reply);
    writeOut();
    filled = true;
  });
  return filled;
}

// The condition is checked on the caller's thread with mutex_ held, after each change the worker
// announces. It may call the getters, but not operations that wait for the worker, which needs the
// same mutex. Returns false if the condition still fails at the time limit.
bool TradingSystemStandIn::await(const std::function<bool()>& condition,
                                 std::chrono::milliseconds limit) {
  Lock lock(mutex_);
  return changed_.wait_for(lock, limit, condition);
}

// This and the getters below return copies made under the lock, because the worker may change the
// originals as soon as it is released. Requests are kept only while keepTraffic is set.
std::vector<ClientPacket> TradingSystemStandIn::requests() const {
  Lock lock(mutex_);
  return requests_;
}

std::vector<ClientPacket> TradingSystemStandIn::requestsOf(uint32_t requestTid) const {
  Lock lock(mutex_);
  std::vector<ClientPacket> found;
  for (const ClientPacket& packet : requests_) {
    if (!packet.keepAlive && packet.header.tid == requestTid) found.push_back(packet);
  }
  return found;
}

std::vector<FastMessage> TradingSystemStandIn::fastMessages() const {
  Lock lock(mutex_);
  return fast_;
}

std::vector<StandInOrder> TradingSystemStandIn::orders() const {
  Lock lock(mutex_);
  return orders_;
}

std::optional<StandInOrder> TradingSystemStandIn::orderOf(uint32_t localNo) const {
  Lock lock(mutex_);
  std::optional<StandInOrder> found;
  for (const StandInOrder& order : orders_) {
    if (order.localNo == localNo) found = order;
  }
  return found;
}

std::vector<OutFrame> TradingSystemStandIn::privateFlow() const {
  Lock lock(mutex_);
  return privateFlow_;
}

size_t TradingSystemStandIn::connections() const {
  Lock lock(mutex_);
  return connections_;
}

bool TradingSystemStandIn::linked() const {
  Lock lock(mutex_);
  return link_.open();
}

bool TradingSystemStandIn::loggedIn() const {
  Lock lock(mutex_);
  return loggedIn_;
}

std::vector<ClientPacket> TradingSystemStandIn::mdRequests() const {
  Lock lock(mutex_);
  return mdRequests_;
}

size_t TradingSystemStandIn::mdConnections() const {
  Lock lock(mutex_);
  return mdConnections_;
}

bool TradingSystemStandIn::mdLinked() const {
  Lock lock(mutex_);
  return mdLink_.open();
}

bool TradingSystemStandIn::mdLoggedIn() const {
  Lock lock(mutex_);
  return mdLoggedIn_;
}

// Counts the trading link only; keep-alives on the market-data link are not included.
size_t TradingSystemStandIn::keepAlivesReceived() const {
  Lock lock(mutex_);
  return keepAlives_;
}

size_t TradingSystemStandIn::warmUpsReceived() const {
  Lock lock(mutex_);
  return warmUps_;
}

size_t TradingSystemStandIn::badDatagrams() const {
  Lock lock(mutex_);
  return badDatagrams_;
}

std::vector<size_t> TradingSystemStandIn::datagramLengths() const {
  Lock lock(mutex_);
  return datagramLengths_;
}

// Everything queued and not yet sent on the trading link, also when output is not being held.
size_t TradingSystemStandIn::heldOutput() const {
  Lock lock(mutex_);
  return link_.pending();
}

// A running total for the trading link, not reset when a connection ends.
size_t TradingSystemStandIn::outputSent() const {
  Lock lock(mutex_);
  return outputSent_;
}

TradingDay TradingSystemStandIn::day() const {
  Lock lock(mutex_);
  return day_;
}

// --- Requests on the query link ----------------------------------------------------------

void TradingSystemStandIn::handleRequest(const ClientPacket& packet) {
  if (options_.keepTraffic) requests_.push_back(packet);
  // Keep-alives are dealt with before the scripts are looked up, so a script cannot catch them.
  if (packet.keepAlive) {
    ++keepAlives_;
    if (options_.echoKeepAlive)
      queueBytes(Bytes(std::begin(kKeepAliveFrame), std::end(kKeepAliveFrame)));
    return;
  }
  Reply reply;
  const uint32_t requestTid = packet.header.tid;  // a packed member, by value
  const auto script = requestScripts_.find(requestTid);
  // A script takes the default answer's place entirely; nothing is added to what it puts in the
  // reply. Bytes it sends through send() or sendBytes() go ahead of the reply, which is queued
  // only after it returns.
  if (script != requestScripts_.end()) {
    script->second(*this, packet, reply);
  } else {
    answerByDefault(packet, reply);
  }
  queue(reply);
}

// A request whose tid is not in the table leaves the reply without frames, so the client hears
// nothing. A new kind of request needs a row here.
void TradingSystemStandIn::answerByDefault(const ClientPacket& request, Reply& reply) {
  struct Row {
    uint32_t requestTid;
    void (TradingSystemStandIn::*answer)(const ClientPacket&, Reply&);
  };
  static constexpr Row kRows[] = {
      {tid::kLogin, &TradingSystemStandIn::answerLogin},
      {tid::kLogout, &TradingSystemStandIn::answerLogout},
      {tid::kPasswordChange, &TradingSystemStandIn::answerPasswordChange},
      {tid::kSubscribe, &TradingSystemStandIn::answerSubscribe},
      {tid::kAccountQuery, &TradingSystemStandIn::answerAccountQuery},
      {tid::kInvoke, &TradingSystemStandIn::answerInvoke},
  };
  Lock lock(mutex_);
  for (const Row& row : kRows) {
    if (row.requestTid == request.header.tid) {
      (this->*row.answer)(request, reply);
      return;
    }
  }
}

// Each call takes the next dialog number, so frames must be pushed in the order they were built.
// The result record comes first and the data after it.
OutFrame TradingSystemStandIn::answerFrame(uint32_t answerTid, uint32_t requestID, int32_t error,
                                           std::vector<WireField> data) {
  OutFrame frame{kSeriesDialog, answerTid, ++dialogSeqNo_, requestID, kChainLast, {}};
  frame.fields.push_back(WireField::of(rspInfo(error)));
  for (WireField& field : data) frame.fields.push_back(std::move(field));
  return frame;
}

// A request without a login field is refused. The digest is compared over the field's full width,
// without looking for a terminator, so passwordDigest_ must have exactly that length to match.
bool TradingSystemStandIn::admits(const ClientPacket& request) const {
  const auto login = request.read<FtdReqUserLogin>();
  return login && textOf(login->accountID) == day_.accountID &&
         std::string(login->passwordDigest, sizeof(login->passwordDigest)) == passwordDigest_;
}

void TradingSystemStandIn::answerLogin(const ClientPacket& request, Reply& reply) {
  FtdRspUserLogin answer{};
  setText(answer.TradingDay, day_.tradingDay);
  setText(answer.LoginTime, clockText());
  setText(answer.AccountID, day_.accountID);
  // The refusal returns before tokens and session values are filled in, so it carries only the
  // day, the time and the account.
  if (!admits(request)) {
    reply.frames.push_back(answerFrame(tid::kLoginAnswer, request.header.requestID,
                                       kErrWrongPassword, {WireField::of(answer)}));
    return;
  }
  setText(answer.MaxOrderLocalID, "0");
  answer.ExchangeNum = static_cast<uint8_t>(day_.exchanges.size());
  for (size_t i = 0; i < day_.exchanges.size() && i < FtdRspUserLogin::kMaxExchanges; ++i) {
    answer.ClientIndex[i] = day_.exchanges[i].clientIndex;
    answer.Token[i] = day_.exchanges[i].token;
    answer.exchangeDescriptor[i] = day_.exchanges[i].descriptor;
  }
  setText(answer.ParticipantID, day_.participantID);
  setText(answer.TradingSystemName, day_.systemName);
  answer.DataCenterID = 1;
  // There is a single flow here, so both sizes report its length, which is also its highest
  // sequence number.
  answer.PrivateFlowSize = static_cast<int32_t>(privateFlow_.size());
  answer.UserFlowSize = static_cast<int32_t>(privateFlow_.size());
  // The copy is cut to the field's size; a shorter version leaves the remaining bytes zero from
  // the initializer.
  std::memcpy(answer.systemVersion, day_.systemVersion.data(),
              std::min(day_.systemVersion.size(), sizeof(answer.systemVersion)));
  answer.runtimeID = day_.runtimeID;
  answer.sessionID = day_.sessionID;

  std::vector<WireField> fields{WireField::of(answer)};
  // The filter is echoed only if the client sent one, with the requested flag copied to the
  // enabled flag to show it was accepted.
  if (const auto filter = request.read<FtdReportFilter>()) {
    FtdReportFilter echo = *filter;
    echo.orderGroupEnabled = filter->orderGroupFilter;
    fields.push_back(WireField::of(echo));
  }
  fields.push_back(WireField::of(day_.investorFeatures));
  fields.push_back(WireField::of(day_.systemFeatures));
  reply.frames.push_back(
      answerFrame(tid::kLoginAnswer, request.header.requestID, 0, std::move(fields)));
  loggedIn_ = true;
}

void TradingSystemStandIn::answerLogout(const ClientPacket& request, Reply& reply) {
  FtdReqUserLogout answer{};  // the logout answer has the request's layout
  setText(answer.AccountID, day_.accountID);
  WireField field = WireField::of(answer);
  // WireField::of gave the field the request's id, so it is replaced by the answer's id.
  field.id = static_cast<uint16_t>(FieldId::RspUserLogout);
  reply.frames.push_back(answerFrame(tid::kLogoutAnswer, request.header.requestID, 0, {field}));
  // The link stays open. Subscriptions then go unanswered, and account queries and invokes are
  // refused until the next login.
  loggedIn_ = false;
  followsTradeFlow_ = false;
}

// Both password fields hold digests, and the new one applies to later logins on either link. A
// missing field, no login or a wrong old digest all give the same error. day_.password keeps its
// first value.
void TradingSystemStandIn::answerPasswordChange(const ClientPacket& request, Reply& reply) {
  const auto change = request.read<FtdUserPasswordUpdate>();
  int32_t error = kErrWrongPassword;
  if (change && loggedIn_ && textOf(change->OldPassword) == passwordDigest_) {
    passwordDigest_ = textOf(change->NewPassword);
    error = 0;
  }
  reply.frames.push_back(answerFrame(tid::kPasswordAnswer, request.header.requestID, error,
                                     {WireField::of(change.value_or(FtdUserPasswordUpdate{}))}));
}

// Records are numbered from 1 without gaps, so the count is also the highest number; 0 means there
// are none.
uint32_t TradingSystemStandIn::highestOf(uint16_t topic) const {
  if (topic == kTopicPrivate) return static_cast<uint32_t>(privateFlow_.size());
  const auto records = day_.topics.find(topic);
  return records == day_.topics.end() ? 0 : static_cast<uint32_t>(records->second.size());
}

std::vector<OutFrame> TradingSystemStandIn::replayOf(uint16_t topic, uint32_t after) const {
  std::vector<OutFrame> frames;
  if (topic == kTopicPrivate) {
    // The private flow is sent again from a little before the point asked for, so a client has to
    // cope with duplicates. After 10 with an overlap of 3, frames 8, 9 and 10 come once more, then
    // 11 onward. The comparison keeps the unsigned subtraction from wrapping: after 2 with an
    // overlap of 3 starts from 0.
    const uint32_t from = after > options_.replayOverlap ? after - options_.replayOverlap : 0;
    for (const OutFrame& frame : privateFlow_) {
      if (frame.seqNo > from) frames.push_back(frame);
    }
    return frames;
  }
  const TopicRoute* route = routeOfTopic(topic);
  const auto records = day_.topics.find(topic);
  if (route == nullptr || records == day_.topics.end()) return frames;
  // Other topics resume exactly after the given number. After 2 with five records, numbers 3 to 5
  // are sent, from indexes 2 to 4.
  for (uint32_t seqNo = after + 1; seqNo <= records->second.size(); ++seqNo) {
    frames.push_back(
        {route->series, route->tid, seqNo, 0, kChainLast, {records->second[seqNo - 1]}});
  }
  return frames;
}

void TradingSystemStandIn::answerSubscribe(const ClientPacket& request, Reply& reply) {
  // Without a login there is no answer at all, not even a refusal.
  if (!loggedIn_) return;
  OutFrame answer{kSeriesDialog,  tid::kSubscribeAnswer,
                  ++dialogSeqNo_, request.header.requestID,
                  kChainLast,     {}};
  std::vector<OutFrame> data;
  std::vector<InitialDataEntry> entries;
  for (const WireField& field : request.fields) {
    if (field.id != static_cast<uint16_t>(FieldId::Topic)) continue;
    const auto asked = field.as<FtdTopic>();
    FtdTopic highest{};
    highest.topicID = asked.topicID;
    highest.startSeqNo = highestOf(asked.topicID);
    answer.fields.push_back(WireField::of(highest));
    for (OutFrame& frame : replayOf(asked.topicID, asked.startSeqNo))
      data.push_back(std::move(frame));
    entries.push_back(
        {static_cast<int16_t>(asked.topicID), static_cast<int32_t>(highest.startSeqNo), {}});
    // From here on new private records are pushed live. The replay was collected under the same
    // hold of the mutex, so no record can fall between the two.
    if (asked.topicID == kTopicPrivate) followsTradeFlow_ = true;
  }
  reply.frames.push_back(std::move(answer));

  // The frames of all topics form one compressed stream, whose outer frames are numbered by
  // streamSeqNo_ and not by the topics' own numbers.
  if (options_.compressReplay && !data.empty()) {
    Bytes plain;
    for (const OutFrame& frame : data) {
      const Bytes bytes = encode(frame);
      plain.insert(plain.end(), bytes.begin(), bytes.end());
    }
    auto stream = compressedStream(plain, kSeriesPrivate, streamSeqNo_ + 1, options_.zipPieceSize);
    streamSeqNo_ += static_cast<uint32_t>(stream.size());
    for (OutFrame& frame : stream) reply.frames.push_back(std::move(frame));
  } else {
    for (OutFrame& frame : data) reply.frames.push_back(std::move(frame));
  }

  // The stage ends with the initial-data push: one record per eight topics.
  OutFrame push{kSeriesPrivate, tid::kPrivateEvent, 0, 0, kChainLast, {}};
  // Ten topics give two records in the same frame, one with eight entries and one with two.
  for (size_t first = 0; first < entries.size(); first += kInitialDataEntriesPerRecord) {
    const size_t count = std::min(kInitialDataEntriesPerRecord, entries.size() - first);
    FtdPrivateEvent head{};
    setText(head.tradingDay, day_.tradingDay);
    setText(head.eventTime, clockText());
    head.eventID = kEventInitialData;
    // Covers what follows the head: the four-byte count and the entries, not the head itself.
    head.eventLen = static_cast<int32_t>(sizeof(uint32_t) + count * sizeof(InitialDataEntry));
    Bytes record = bytesOf(head);
    const Bytes countBytes = bytesOf(static_cast<uint32_t>(count));
    record.insert(record.end(), countBytes.begin(), countBytes.end());
    for (size_t i = first; i < first + count; ++i) {
      const Bytes entry = bytesOf(entries[i]);
      record.insert(record.end(), entry.begin(), entry.end());
    }
    push.fields.push_back({static_cast<uint16_t>(FieldId::PrivateEvent), std::move(record)});
  }
  // Must be the last frame, after the answer and the replay, since it tells the client that the
  // initial data is complete. It is sent even when no topics were asked for.
  reply.frames.push_back(std::move(push));
}

void TradingSystemStandIn::answerAccountQuery(const ClientPacket& request, Reply& reply) {
  reply.frames.push_back(answerFrame(tid::kAccountAnswer, request.header.requestID,
                                     loggedIn_ ? 0 : kErrIncorrectDialogue,
                                     {WireField::of(day_.funds)}));
}

void TradingSystemStandIn::answerInvoke(const ClientPacket& request, Reply& reply) {
  std::vector<WireField> echo;
  // The field is returned unchanged so the client can match it. A request without one gets just
  // the result record.
  if (const WireField* field = request.find(FieldId::InvokeSync)) echo.push_back(*field);
  reply.frames.push_back(answerFrame(tid::kInvokeAnswer, request.header.requestID,
                                     loggedIn_ ? 0 : kErrIncorrectDialogue, std::move(echo)));
}

// --- The fast path -----------------------------------------------------------------------

void TradingSystemStandIn::handleFast(const FastMessage& message) {
  if (options_.keepTraffic) fast_.push_back(message);
  Reply reply;
  const auto script = fastScripts_.find(kindOf(message));
  if (script != fastScripts_.end()) {
    script->second(*this, message, reply);
  } else {
    answerByDefault(message, reply);
  }
  // UDP only brings messages in; the answers to them travel on the trading TCP link and are lost
  // if no client is linked.
  queue(reply);
}

void TradingSystemStandIn::answerByDefault(const FastMessage& message, Reply& reply) {
  Lock lock(mutex_);
  // Index and token are checked once for all message types, and the outcome is passed on so that
  // each handler can shape its own refusal. The login state is not consulted here.
  const int32_t refusal = exchangeOf(headOf(message)) ? 0 : kErrIncorrectDialogue;
  // Overload resolution picks the handler for the message's type, so a new message type will not
  // compile until it has an answerFast().
  std::visit([&](const auto& m) { answerFast(m, refusal, reply); }, message);
}

const DayExchange* TradingSystemStandIn::exchangeOf(const FastHead& head) const {
  for (const DayExchange& exchange : day_.exchanges) {
    // Both must belong to the same exchange; one exchange's index with another's token finds
    // nothing.
    if (exchange.clientIndex == head.clientIndex && exchange.token == head.token) return &exchange;
  }
  return nullptr;
}

// A nonzero system number decides alone, with no fallback to the local number; findOrder(0, 7)
// looks for local number 7. The pointer leads into orders_ and must not be kept across a push_back
// there.
StandInOrder* TradingSystemStandIn::findOrder(uint32_t systemNo, uint32_t localNo) {
  for (StandInOrder& order : orders_) {
    if (systemNo != 0 ? order.systemNo == systemNo : order.localNo == localNo) return &order;
  }
  return nullptr;
}

// Numbers the record and stores it even when nobody follows the flow. The number is the size plus
// one, so the frame at index i has number i + 1, which highestOf() and the replay rely on. It
// joins the reply only after the client has subscribed to the private topic.
uint32_t TradingSystemStandIn::appendPrivate(uint32_t frameTid, std::vector<WireField> fields,
                                             uint32_t requestID, Reply& reply) {
  const auto seqNo = static_cast<uint32_t>(privateFlow_.size() + 1);
  privateFlow_.push_back(
      {kSeriesPrivate, frameTid, seqNo, requestID, kChainLast, std::move(fields)});
  if (followsTradeFlow_) reply.frames.push_back(privateFlow_.back());
  return seqNo;
}

namespace {

// The order as it was entered, without status or traded volume, so the same record serves both
// acceptance and refusal.
FtdInputOrder inputOrderOf(const StandInOrder& order, const std::string& account) {
  FtdInputOrder record{};
  record.OrderSystemNo.value = order.systemNo;
  setText(record.UserID, account);
  setText(record.ClientID, account);
  setText(record.InstrumentID, order.instrumentID);
  record.OrderPriceType = kOrderPriceLimit;
  record.Direction = order.terms.direction;
  record.CombOffsetFlag[0] = order.terms.offsetFlag;
  record.CombHedgeFlag[0] = kHedgeSpeculation;
  record.LimitPrice = order.price;
  record.VolumeTotalOriginal = order.volume;
  record.TimeCondition = order.terms.timeCondition;
  record.VolumeCondition = order.terms.volumeCondition;
  record.MinVolume = order.minVolume;
  record.OrderLocalNo.value = order.localNo;
  record.ExchangeOrderSysID.setDecimal(kExchangeOrderIdBase + order.systemNo);
  record.ExchangeFront[0] = order.exchangeFront;
  record.userRef = order.userRef;
  return record;
}

// A snapshot of the order at the time of the call; status and traded volume must be up to date
// before it is made.
FtdOrder orderReportOf(const StandInOrder& order, const TradingDay& day) {
  FtdOrder record{};
  setText(record.TradingDay, day.tradingDay);
  record.OrderSystemNo.value = order.systemNo;
  setText(record.ParticipantID, day.participantID);
  setText(record.ClientID, day.accountID);
  setText(record.UserID, day.accountID);
  setText(record.InstrumentID, order.instrumentID);
  record.OrderPriceType = kOrderPriceLimit;
  record.Direction = order.terms.direction;
  record.CombOffsetFlag[0] = order.terms.offsetFlag;
  record.CombHedgeFlag[0] = kHedgeSpeculation;
  record.LimitPrice = order.price;
  record.VolumeTotalOriginal = order.volume;
  record.TimeCondition = order.terms.timeCondition;
  record.VolumeCondition = order.terms.volumeCondition;
  record.MinVolume = order.minVolume;
  record.OrderLocalNo.value = order.localNo;
  record.OrderStatus = order.status;
  // An order for 10 canceled after 4 traded reports VolumeTraded 4 and VolumeTotal 6.
  record.VolumeTraded = order.traded;
  // What was not traded, also once canceled: the traded volume is read as the difference.
  record.VolumeTotal = order.volume - order.traded;
  setText(record.InsertDate, day.tradingDay);
  setText(record.InsertTime, clockText());
  setText(record.UpdateTime, clockText());
  if (order.status == kWireCanceled) setText(record.CancelTime, clockText());
  record.ExchangeOrderSysID.setDecimal(kExchangeOrderIdBase + order.systemNo);
  record.ExchangeFront[0] = order.exchangeFront;
  record.userRef = order.userRef;
  return record;
}

// Holds the numbers as the client sent them, one of which may be zero; the caller fills in both
// once the order is found.
FtdOrderAction actionOf(const KvtOrderActionMessage& m, const std::string& account) {
  FtdOrderAction record{};
  record.OrderSystemNo.value = m.systemOrderNo;
  record.OrderLocalNo.value = m.localOrderNo;
  record.ActionFlag = kActionDelete;
  setText(record.UserID, account);
  setText(record.ClientID, account);
  setText(record.ActionLocalID, std::to_string(m.localActionNo));
  record.ActionLocalNo = m.localActionNo;
  record.exchangeFront[0] = m.exchangeFront;
  return record;
}

}  // namespace

// Records the order's present state in the private flow, so callers change the order first and
// report it after.
void TradingSystemStandIn::reportOrder(const StandInOrder& order, Reply& reply) {
  appendPrivate(tid::kOrder, {WireField::of(orderReportOf(order, day_))}, order.requestID, reply);
  if (options_.reportWritten && link_.open()) reportsUnwritten_.push_back(order.localNo);
}

// Trades all that is open at the day's price, not at the order's limit: a buy limited to 101 with
// the price at 100 trades at 100.
void TradingSystemStandIn::fillOrder(StandInOrder& order, Reply& reply) {
  tradeOrder(order, order.volume - order.traded, day_.prices[order.instrumentIndex], reply);
}

// Requires lots between 1 and the open volume, which callers ensure; the status test is for
// equality, so going past the volume would leave the order partly traded for good. The client sees
// the trade before the order report that reflects it.
void TradingSystemStandIn::tradeOrder(StandInOrder& order, int32_t lots, double price,
                                      Reply& reply) {
  FtdTrade trade{};
  setText(trade.TradingDay, day_.tradingDay);
  trade.TradeID.setDecimal(nextTradeID_++);
  trade.Direction = order.terms.direction;
  trade.OrderSystemNo.value = order.systemNo;
  setText(trade.ParticipantID, day_.participantID);
  setText(trade.ClientID, day_.accountID);
  setText(trade.AccountID, day_.accountID);
  setText(trade.InstrumentID, order.instrumentID);
  trade.OffsetFlag = order.terms.offsetFlag;
  trade.HedgeFlag = kHedgeSpeculation;
  trade.Price = price;
  trade.Volume = lots;
  setText(trade.TradeTime, clockText());
  setText(trade.UserID, day_.accountID);
  trade.OrderLocalNo.value = order.localNo;
  trade.ExchangeOrderSysID.setDecimal(kExchangeOrderIdBase + order.systemNo);
  trade.exchangeFront[0] = order.exchangeFront;
  trade.userRef = order.userRef;
  order.traded += lots;
  // With 10 ordered and 4 traded, 6 more lots finish the order, while 5 leave it queued with one
  // lot open.
  order.status = order.traded == order.volume ? kWireAllTraded : kWirePartTradedQueuing;
  appendPrivate(tid::kTrade, {WireField::of(trade)}, order.requestID, reply);
  reportOrder(order, reply);
}

// Returns false and reports nothing for a finished order, so the batch and mass cancels can pass
// it any order they find.
bool TradingSystemStandIn::cancelOrder(StandInOrder& order, Reply& reply) {
  if (finished(order)) return false;
  order.status = kWireCanceled;
  reportOrder(order, reply);
  return true;
}

void TradingSystemStandIn::answerFast(const KvtOrderInsertMessage& m, int32_t refusal,
                                      Reply& reply) {
  // Both conditions must hold, so a real order with this request id still goes through. The test
  // precedes the refusal check, so warm-ups are counted whatever their token.
  if (m.head.requestID == kWarmUpRequestId && m.volumeTotalOriginal == 0) {
    ++warmUps_;  // keeps the path hot; no order
    return;
  }
  const auto instrument = day_.instrument(m.instrumentIndex);
  const auto terms = insertTermsOf(m.insertType);
  // The system number is used up even if the order is refused below, so accepted orders may have
  // gaps between their numbers. The values must follow the field order of StandInOrder. strnlen is
  // needed because the name may fill all 16 bytes with no terminator, and the fallback terms only
  // reach the echoed refusal, since an unknown insert type is refused.
  StandInOrder order{nextSystemNo_++,
                     m.localOrderNo,
                     m.head.requestID,
                     m.instrumentIndex,
                     instrument ? textOf(instrument->instrumentID)
                                : std::string(m.instrumentID, strnlen(m.instrumentID, 16)),
                     terms.value_or(InsertTerms{'0', '0', '3', '1'}),
                     m.insertType,
                     m.limitPrice,
                     m.volumeTotalOriginal,
                     m.minVolume,
                     0,
                     kWireNoTradeQueuing,
                     m.exchangeFront,
                     m.userRef};
  // The first reason found is kept: a token mismatch, then an unknown instrument, then bad terms
  // or zero volume.
  if (refusal == 0 && !instrument) refusal = kErrInstrumentNotFound;
  if (refusal == 0 && (!terms || order.volume == 0)) refusal = kErrOrderTermsRefused;
  const WireField input = WireField::of(inputOrderOf(order, day_.accountID));
  if (refusal != 0) {
    FtdSysRspInputOrder answer{};
    // Assigns the inherited part of the answer in one step; the answer type is derived from the
    // input record.
    static_cast<FtdInputOrder&>(answer) = inputOrderOf(order, day_.accountID);
    reply.frames.push_back(
        answerFrame(tid::kInsertSysRsp, m.head.requestID, refusal, {WireField::of(answer)}));
    // A refusal is told twice, in the dialog answer and in the private flow, and the order does
    // not enter orders_.
    appendPrivate(tid::kInsertError, {WireField::of(rspInfo(refusal)), input}, m.head.requestID,
                  reply);
    return;
  }
  FtdSysRspInputOrder answer{};
  static_cast<FtdInputOrder&>(answer) = inputOrderOf(order, day_.accountID);
  reply.frames.push_back(
      answerFrame(tid::kInsertSysRsp, m.head.requestID, 0, {WireField::of(answer)}));
  reply.frames.push_back(answerFrame(tid::kInsertRsp, m.head.requestID, 0, {input}));
  orders_.push_back(order);
  // The reference stays valid to the end of the method, as reporting, filling and canceling do not
  // add orders.
  StandInOrder& held = orders_.back();
  reportOrder(held, reply);
  // A crossing order trades in full at once, whatever its time condition, so it gives a queued
  // report, a trade and a final report. An immediate buy at 99 with the price at 100 gives a
  // queued report and then a canceled one.
  if (crosses(held, day_.prices[held.instrumentIndex])) {
    fillOrder(held, reply);
  } else if (held.terms.timeCondition == kTimeConditionImmediate) {
    cancelOrder(held, reply);  // fak and fok do not rest
  }
}

void TradingSystemStandIn::answerFast(const KvtOrderActionMessage& m, int32_t refusal,
                                      Reply& reply) {
  StandInOrder* order = refusal == 0 ? findOrder(m.systemOrderNo, m.localOrderNo) : nullptr;
  if (refusal == 0 && (order == nullptr || finished(*order))) refusal = kErrOrderNotFound;
  FtdOrderAction action = actionOf(m, day_.accountID);
  // A finished order is refused but still found, so even then the answer names it by both numbers,
  // whichever one the client used.
  if (order != nullptr) {
    action.OrderSystemNo.value = order->systemNo;
    action.OrderLocalNo.value = order->localNo;
  }
  FtdSysRspOrderAction answer{};
  static_cast<FtdOrderAction&>(answer) = action;
  reply.frames.push_back(
      answerFrame(tid::kActionSysRsp, m.head.requestID, refusal, {WireField::of(answer)}));
  if (refusal != 0) {
    appendPrivate(tid::kActionError, {WireField::of(rspInfo(refusal)), WireField::of(action)},
                  m.head.requestID, reply);
    return;
  }
  reply.frames.push_back(
      answerFrame(tid::kActionRsp, m.head.requestID, 0, {WireField::of(action)}));
  // The pointer is not null here: without an order, refusal would have been set above and the
  // method would have returned.
  cancelOrder(*order, reply);
}

void TradingSystemStandIn::answerFast(const KvtExecOrderInsertMessage& m, int32_t refusal,
                                      Reply& reply) {
  FtdSysRspInputExecOrder answer{};
  // A number is taken only on acceptance; a refused request shows 0 and leaves no gap.
  answer.systemOrderNo = refusal == 0 ? nextSystemNo_++ : 0;
  answer.localOrderNo = m.localOrderNo;
  std::memcpy(answer.instrumentID, m.instrumentID, sizeof(m.instrumentID));
  answer.volume = m.volume;
  answer.minProfit = m.minProfit;
  answer.execFlag = m.execFlag;
  answer.offsetFlag = m.offsetFlag;
  answer.hedgeFlag = m.hedgeFlag;
  answer.closeFlag = m.closeFlag;
  answer.exchangeFront[0] = m.exchangeFront;
  answer.userRef = m.userRef;
  setText(answer.userID, day_.accountID);
  reply.frames.push_back(
      answerFrame(tid::kExecInsertSysRsp, m.head.requestID, refusal, {WireField::of(answer)}));
  // Keeps only the base part of the answer. The data is the same, but the type passed to
  // WireField::of differs, and with it the field's id.
  const FtdInputExecOrder input = answer;
  if (refusal != 0) {
    appendPrivate(tid::kExecInsertError, {WireField::of(rspInfo(refusal)), WireField::of(input)},
                  m.head.requestID, reply);
    return;
  }
  FtdExecOrder report{};
  // The two records must have the same layout up to `unread`; a field added before it in one of
  // them would shift everything copied here.
  std::memcpy(&report, &input, offsetof(FtdInputExecOrder, unread));
  setText(report.tradingDay, day_.tradingDay);
  setText(report.insertDate, day_.tradingDay);
  setText(report.insertTime, clockText());
  appendPrivate(tid::kExecOrder, {WireField::of(report)}, m.head.requestID, reply);
}

// Exercise requests are not stored, so the numbers are echoed without checking that they exist,
// and an accepted action adds nothing to the private flow.
void TradingSystemStandIn::answerFast(const KvtExecOrderActionMessage& m, int32_t refusal,
                                      Reply& reply) {
  FtdSysRspExecOrderAction answer{};
  answer.systemOrderNo = m.systemOrderNo;
  answer.localOrderNo = m.localOrderNo;
  answer.localActionNo = m.localActionNo;
  answer.execFlag = m.execFlag;
  answer.actionFlag = m.actionFlag;
  setText(answer.userID, day_.accountID);
  reply.frames.push_back(
      answerFrame(tid::kExecActionSysRsp, m.head.requestID, refusal, {WireField::of(answer)}));
  if (refusal != 0) {
    const FtdExecOrderAction action = answer;
    appendPrivate(tid::kExecActionError, {WireField::of(rspInfo(refusal)), WireField::of(action)},
                  m.head.requestID, reply);
  }
}

namespace {

/// The answer to either quote form: both share their first 61 bytes.
template <class QuoteMessage>
FtdSysRspInputQuote inputQuoteOf(const QuoteMessage& m, uint32_t systemNo,
                                 const std::string& account) {
  FtdSysRspInputQuote answer{};
  answer.systemOrderNo = systemNo;
  answer.localOrderNo = m.localOrderNo;
  answer.bidOffsetFlag = m.bidOffsetFlag;
  answer.bidPrice = m.bidPrice;
  answer.bidVolume = m.bidVolume;
  answer.askOffsetFlag = m.askOffsetFlag;
  answer.askPrice = m.askPrice;
  answer.askVolume = m.askVolume;
  answer.exchangeFront[0] = m.exchangeFront;
  answer.userRef = m.userRef;
  answer.orderAttr = m.orderAttr;
  setText(answer.userID, account);
  return answer;
}

}  // namespace

void TradingSystemStandIn::answerFast(const KvtQuoteInsertMessage& m, int32_t refusal,
                                      Reply& reply) {
  // A quote's two orders take the two numbers after its own.
  const uint32_t systemNo = refusal == 0 ? nextSystemNo_ : 0;
  // With the next number at 20, the quote is 20, its bid 21, its ask 22, and the next order gets
  // 23. A refused quote takes none.
  if (refusal == 0) nextSystemNo_ += 3;
  FtdSysRspInputQuote answer = inputQuoteOf(m, systemNo, day_.accountID);
  // An unknown index leaves the name blank and does not refuse the quote.
  if (const auto instrument = day_.instrument(m.instrumentIndex)) {
    setText(answer.instrumentID, textOf(instrument->instrumentID));
  }
  reply.frames.push_back(
      answerFrame(tid::kQuoteInsertSysRsp, m.head.requestID, refusal, {WireField::of(answer)}));
  const FtdInputQuote input = answer;
  if (refusal != 0) {
    appendPrivate(tid::kQuoteInsertError, {WireField::of(rspInfo(refusal)), WireField::of(input)},
                  m.head.requestID, reply);
    return;
  }
  FtdQuote report{};
  report.systemOrderNo = systemNo;
  report.localOrderNo = m.localOrderNo;
  std::memcpy(report.instrumentID, answer.instrumentID, sizeof(report.instrumentID));
  report.bidSystemOrderNo = systemNo + 1;
  report.bidOffsetFlag = m.bidOffsetFlag;
  report.bidPrice = m.bidPrice;
  report.bidVolume = m.bidVolume;
  report.askSystemOrderNo = systemNo + 2;
  report.askOffsetFlag = m.askOffsetFlag;
  report.askPrice = m.askPrice;
  report.askVolume = m.askVolume;
  setText(report.insertTime, clockText());
  report.exchangeFront[0] = m.exchangeFront;
  report.userRef = m.userRef;
  report.orderAttr = m.orderAttr;
  setText(report.tradingDay, day_.tradingDay);
  setText(report.userID, day_.accountID);
  setText(report.insertDate, day_.tradingDay);
  // The quote is only reported. Its bid and ask are not put in orders_, so cancels and fill() do
  // not find them.
  appendPrivate(tid::kQuote, {WireField::of(report)}, m.head.requestID, reply);
}

void TradingSystemStandIn::answerFast(const KvtQuoteInsertExMessage& m, int32_t refusal,
                                      Reply& reply) {
  // The long form is the short one with a replacement the stand-in does not act on.
  KvtQuoteInsertMessage shortForm{};
  // Copies the part both messages share, so their layouts must agree up to reserved2. The call
  // below then picks the short form's handler by type.
  std::memcpy(&shortForm, &m, offsetof(KvtQuoteInsertMessage, reserved2));
  answerFast(shortForm, refusal, reply);
}

void TradingSystemStandIn::answerFast(const KvtQuoteActionMessage& m, int32_t refusal,
                                      Reply& reply) {
  FtdSysRspQuoteAction answer{};
  answer.systemOrderNo = m.systemOrderNo;
  answer.localOrderNo = m.localOrderNo;
  answer.localActionNo = m.localActionNo;
  answer.actionFlag = m.actionFlag;
  setText(answer.userID, day_.accountID);
  reply.frames.push_back(
      answerFrame(tid::kQuoteActionSysRsp, m.head.requestID, refusal, {WireField::of(answer)}));
  // An accepted action ends with the dialog answer; no quotes are kept, so there is none to
  // change.
  if (refusal != 0) {
    const FtdQuoteAction action = answer;
    appendPrivate(tid::kQuoteActionError, {WireField::of(rspInfo(refusal)), WireField::of(action)},
                  m.head.requestID, reply);
  }
}

void TradingSystemStandIn::answerFast(const KvtQuoteDemandMessage& m, int32_t refusal,
                                      Reply& reply) {
  FtdSysRspQuoteDemand answer{};
  answer.systemOrderNo = refusal == 0 ? nextSystemNo_++ : 0;
  answer.localOrderNo = m.localOrderNo;
  std::memcpy(answer.instrumentID, m.instrumentID, sizeof(m.instrumentID));
  setText(answer.tradingDay, day_.tradingDay);
  setText(answer.demandTime, clockText());
  answer.exchangeFront[0] = m.exchangeFront;
  answer.userRef = m.userRef;
  setText(answer.userID, day_.accountID);
  reply.frames.push_back(
      answerFrame(tid::kQuoteDemandSysRsp, m.head.requestID, refusal, {WireField::of(answer)}));
  const FtdQuoteDemand demand = answer;
  if (refusal != 0) {
    appendPrivate(tid::kQuoteDemandError, {WireField::of(rspInfo(refusal)), WireField::of(demand)},
                  m.head.requestID, reply);
    return;
  }
  // An accepted demand comes back as the same record through the private flow, where it can be
  // replayed.
  appendPrivate(tid::kQuoteDemandReport, {WireField::of(demand)}, m.head.requestID, reply);
}

void TradingSystemStandIn::answerFast(const KvtBatchOrderActionMessage& m, int32_t refusal,
                                      Reply& reply) {
  // One answer covers the whole batch, and each order canceled then appears as its own report in
  // the private flow.
  reply.frames.push_back(answerFrame(tid::kBatchActionSysRsp, m.head.requestID, refusal,
                                     {WireField::of(FtdSysRspBatchOrderAction{})}));
  if (refusal != 0) return;
  // The stand-in reads the instrument filter as a prefix; an empty one takes every order.
  const std::string prefix(m.instrumentFilter, strnlen(m.instrumentFilter, kBatchFilterLength));
  for (StandInOrder& order : orders_) {
    if (order.instrumentID.starts_with(prefix)) cancelOrder(order, reply);
  }
}

void TradingSystemStandIn::answerFast(const KvtMassOrderActionMessage& m, int32_t refusal,
                                      Reply& reply) {
  reply.frames.push_back(answerFrame(tid::kMassOrderActionSysRsp, m.head.requestID, refusal,
                                     {WireField::of(FtdSysRspMassOrderAction{})}));
  if (refusal != 0) return;
  // The count comes from the message, so it is also limited to the size of the id array.
  for (uint16_t i = 0; i < m.count && i < kMassActionMaxIds; ++i) {
    const uint32_t id = m.ids[i];
    // findOrder(0, id) searches by local number. Local ids of zero are skipped, and ids that match
    // no order pass without a separate error.
    StandInOrder* order =
        m.idType == kMassBySystemId ? findOrder(id, 0) : (id != 0 ? findOrder(0, id) : nullptr);
    if (order != nullptr) cancelOrder(*order, reply);
  }
}

void TradingSystemStandIn::answerFast(const KvtMassQuoteActionMessage& m, int32_t refusal,
                                      Reply& reply) {
  // Only acknowledged, since quotes are not kept.
  reply.frames.push_back(answerFrame(tid::kMassQuoteActionSysRsp, m.head.requestID, refusal,
                                     {WireField::of(FtdSysRspMassQuoteAction{})}));
}

void TradingSystemStandIn::answerFast(const KvtCombPositionInsertMessage& m, int32_t refusal,
                                      Reply& reply) {
  FtdSysRspInputCombOrder answer{};
  answer.systemOrderNo = refusal == 0 ? nextSystemNo_++ : 0;
  answer.localOrderNo = m.localOrderNo;
  answer.combHedgeFlag = m.combHedgeFlag;
  answer.combAction = m.combAction;
  answer.combVolume = m.volume;
  setText(answer.combTime, clockText());
  answer.userRef = m.userRef;
  answer.combInstrumentIndex = m.instrumentIndex;
  answer.exchangeFront[0] = m.exchangeFront;
  setText(answer.userID, day_.accountID);
  reply.frames.push_back(
      answerFrame(tid::kCombOrderSysRsp, m.head.requestID, refusal, {WireField::of(answer)}));
  FtdInputCombOrder input{};
  // All three combination records share this base, so a single assignment moves the data into the
  // type each frame needs.
  static_cast<FtdCombOrderRecord&>(input) = answer;
  if (refusal != 0) {
    appendPrivate(tid::kCombOrderError, {WireField::of(rspInfo(refusal)), WireField::of(input)},
                  m.head.requestID, reply);
    return;
  }
  FtdCombOrder report{};
  static_cast<FtdCombOrderRecord&>(report) = answer;
  appendPrivate(tid::kCombOrder, {WireField::of(report)}, m.head.requestID, reply);
}

}  // namespace kvt::standin
