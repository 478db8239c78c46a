// The one way both TCP links (the trade link and the market-data receiver) open, tune and
// connect their socket.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/platform/ipv4.h"
#include "foundation/platform/socket.h"

namespace kvt {

/// How one link connects. The trade link tunes for latency (no delay, reset on close), waits
/// once and reports every tuning failure loudly. The market-data link is expendable: it waits
/// in short slices so that a stop is heard, and its tuning failures are only info.
struct TcpConnectPlan {
  enum class Link { Trade, MarketData };
  Link link = Link::Trade;
  std::string ip;
  uint16_t port = 0;
  std::chrono::milliseconds limit{0};  // how long the connect may take in all
  std::chrono::milliseconds slice{0};  // one wait; between waits `abandoned` is asked
  std::function<bool()> abandoned;     // null: never
  const char* prefix = "";             // what every line starts with: "" or "[name] "
};

/// Where a connect stopped. A failure leaves the socket for its holder to close; the holder
/// logs the failures of socket creation, of the address and of the connect itself, whose lines
/// differ between the links.
enum class TcpConnectStep { Done, Socket, NoDelay, Address, Connect, Abandoned, NonBlocking };

struct TcpConnectOutcome {
  TcpConnectStep step = TcpConnectStep::Done;
  int error = 0;                                // errno of the failed step
  std::optional<platform::Ipv4Endpoint> local;  // the socket's own address, once connected
};

/// Bytes of the socket's buffers: room for bursts while the worker is busy.
inline constexpr int kTcpSendBufferBytes = 16 * 1024 * 1024;
inline constexpr int kTcpReceiveBufferBytes = 64 * 1024 * 1024;

/// Opens `socket` for a stream, tunes it and connects it to the plan's server within the limit;
/// the market-data link's socket is then made non-blocking, the trade link's stays blocking. On
/// success logs the link's "connect server ... success" line.
TcpConnectOutcome connectTcp(platform::Socket& socket, const TcpConnectPlan& plan);

/// True for the errors of a connect that is still under way.
bool stillConnecting(int error);

}  // namespace kvt
