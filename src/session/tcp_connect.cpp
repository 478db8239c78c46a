/*
 * Opens a stream socket, tunes it by link type, then connects within one overall deadline that is
 * cut into bounded waits. Steps run in a fixed order, and the first one that must not fail ends
 * the attempt with its step and error code, while a buffer size or linger option that can't be set
 * is only logged. Between waits the caller's abandon check is asked, so a long connect can be
 * given up early. The socket is never closed here: on failure it stays with the caller, whatever
 * state it reached.
 */
#include "session/tcp_connect.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "foundation/log.h"

namespace kvt {

// ETIMEDOUT counts as pending too, so that `connectTcp` asks again until its own deadline instead
// of stopping at the first wait that ran out.
bool stillConnecting(int error) {
  return error == ETIMEDOUT || error == EALREADY || error == EINPROGRESS;
}

TcpConnectOutcome connectTcp(platform::Socket& socket, const TcpConnectPlan& plan) {
  using Step = TcpConnectStep;
  const bool trade = plan.link == TcpConnectPlan::Link::Trade;
  const char* prefix = plan.prefix;
  platform::SysResult result = socket.open(platform::SocketKind::Stream);
  if (!result.ok()) return {Step::Socket, result.error, {}};
  const int descriptor = socket.descriptor();
  if (trade) {
    // For the trade link this option is a condition of the connection, unlike the buffer sizes
    // below, whose failure costs only a log line.
    result = socket.setNoDelay(true);
    if (!result.ok()) {
      KVT_LOG_ERROR("%ssockfd=%d tcp channel socket set TCP_NODELAY failed.", prefix, descriptor);
      return {Step::NoDelay, result.error, {}};
    }
  }
  if (!socket.setSendBufferSize(kTcpSendBufferBytes).ok()) {
    if (trade) {
      KVT_LOG_WARN("%ssockfd=%d tcp channel socket set SO_SNDBUF failed, txbuf: %d.", prefix,
                   descriptor, kTcpSendBufferBytes);
    } else {
      KVT_LOG_INFO("%ssockfd=%d tcp socket set SO_SNDBUF failed, txbuf: %d.", prefix, descriptor,
                   kTcpSendBufferBytes);
    }
  }
  if (!socket.setReceiveBufferSize(kTcpReceiveBufferBytes).ok()) {
    if (trade) {
      KVT_LOG_WARN("%ssockfd=%d tcp channel socket set SO_RCVBUF failed, rxbuf: %d.", prefix,
                   descriptor, kTcpReceiveBufferBytes);
    } else {
      KVT_LOG_INFO("%ssockfd=%d tcp channel socket set SO_RCVBUF failed, rxbuf: %d.", prefix,
                   descriptor, kTcpReceiveBufferBytes);
    }
  }
  if (trade && !socket.setResetOnClose().ok()) {
    KVT_LOG_WARN("%ssockfd=%d tcp channel socket set SO_LINGER failed.", prefix, descriptor);
  }

  const auto address = platform::parseIpv4(plan.ip);
  // The address is parsed after the socket exists, so a malformed one also returns with an open
  // descriptor that the caller has to close.
  if (!address) return {Step::Address, EINVAL, {}};
  const platform::Ipv4Endpoint remote{*address, plan.port};
  const auto deadline = std::chrono::steady_clock::now() + plan.limit;
  const auto abandoned = [&plan] { return plan.abandoned && plan.abandoned(); };
  // With a limit of 3000 ms and a slice of 100 ms the first wait is 100 ms; a slice above the
  // limit is cut to the limit.
  result = socket.connect(remote, std::min(plan.slice, plan.limit));
  // A connect in progress is asked again; a further call reports it done as EISCONN.
  while (stillConnecting(result.error) && !abandoned()) {
    // The cast drops fractions, so 0.9 ms left counts as 0 and ends the loop. The last pending
    // error then stays in `result` and is returned as the failure of the Connect step.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    std::this_thread::yield();
    result = socket.connect(remote, std::min(plan.slice, left));
  }
  if (result.error == EISCONN) result = {};
  // Asked once more after the loop and before the result is judged: an abandoned attempt is
  // reported as Abandoned with error 0 even if the connection was made meanwhile.
  if (abandoned()) return {Step::Abandoned, 0, {}};
  if (!result.ok()) return {Step::Connect, result.error, {}};

  TcpConnectOutcome outcome;
  platform::Ipv4Endpoint local;
  // A failed lookup doesn't fail the connect: `local` stays empty, and the success line then shows
  // no address and port 0.
  if (socket.localEndpoint(local).ok()) outcome.local = local;
  // The market-data link receives without blocking a thread that must stop. The trade link
  // stays blocking: its worker's receive waits for data with a timeout, and every other call on
  // it says for itself that it must not wait.
  if (!trade) {
    result = socket.setNonBlocking(true);
    if (!result.ok()) {
      KVT_LOG_INFO("%stcp channel socket set FIONBIO failed, argp %lu, last error %u", prefix, 1ul,
                   static_cast<unsigned>(result.error));
      return {Step::NonBlocking, result.error, outcome.local};
    }
  }
  const std::string localIp = outcome.local ? platform::ipv4ToText(outcome.local->address) : "";
  KVT_LOG_INFO("%ssockfd=%d tcp channel connect server[%s:%u] success, local=%s:%u.", prefix,
               descriptor, plan.ip.c_str(), static_cast<unsigned>(plan.port), localIp.c_str(),
               static_cast<unsigned>(outcome.local ? outcome.local->port : 0));
  return outcome;
}

}  // namespace kvt
