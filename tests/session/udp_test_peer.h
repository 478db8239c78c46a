#pragma once

// The trade server's side of the order channel in tests: a UDP socket on the loopback.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "foundation/platform/ipv4.h"
#include "foundation/platform/socket.h"
#include "support/await_limit.h"

namespace kvt::testing_support {

inline constexpr const char* kLoopback = "127.0.0.1";

inline platform::Ipv4Endpoint loopback(uint16_t port) {
  return {*platform::parseIpv4(kLoopback), port};
}

/// A receiving socket bound to a loopback port (0: one the system picks).
class UdpTestPeer {
 public:
  explicit UdpTestPeer(uint16_t port = 0) { bindTo(port); }

  uint16_t port() const { return port_; }

  /// The port goes away: datagrams sent to it meet a closed port.
  void close() { socket_.close(); }
  /// The same port again.
  void reopen() { bindTo(port_); }

  /// From now on only datagrams from this loopback port are taken.
  bool acceptOnlyFrom(uint16_t port) {
    return socket_.connect(loopback(port), std::chrono::milliseconds(1000)).ok();
  }

  /// The next datagram, or nothing when none came within the suite's limit.
  std::optional<std::string> receive() {
    const platform::SysResult ready = socket_.wait(platform::Readiness::Readable, kAwaitLimit);
    if (!ready.ok() || ready.value == 0) return std::nullopt;
    char buffer[2048];
    const platform::SysResult got = socket_.receive(buffer, sizeof(buffer));
    if (!got.ok()) return std::nullopt;
    return std::string(buffer, static_cast<size_t>(got.value));
  }

 private:
  void bindTo(uint16_t port) {
    socket_.open(platform::SocketKind::Datagram);
    socket_.bind(loopback(port));
    platform::Ipv4Endpoint own;
    socket_.localEndpoint(own);
    port_ = own.port;
  }

  platform::Socket socket_;
  uint16_t port_ = 0;
};

/// A loopback port that was free a moment ago.
inline uint16_t freeLoopbackPort() {
  return UdpTestPeer().port();
}

/// Waits for a condition, up to the suite's limit; true when it came.
template <class Condition>
bool eventuallyTrue(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kAwaitLimit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace kvt::testing_support
