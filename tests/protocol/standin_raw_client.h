#pragma once

// A bare client of the stand-in trading system: a loopback TCP link that sends bytes and reads
// the frames that come back, and a UDP socket for fast-path datagrams. Waits are bounded.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/await_limit.h"
#include "support/standin_wire.h"

namespace kvt::standin::testing {

/// A member of a packed record, by value: the test macros take references, which a packed
/// member cannot give.
template <class T>
T valueOf(T member) {
  return member;
}

class RawClient {
 public:
  static constexpr int kWaitMs = static_cast<int>(testing_support::kAwaitLimit.count());

  RawClient(uint16_t tcpPort, uint16_t udpPort)
      : tcp_(connectTo(SOCK_STREAM, tcpPort)), udp_(connectTo(SOCK_DGRAM, udpPort)) {}
  ~RawClient() {
    if (tcp_ >= 0) ::close(tcp_);
    if (udp_ >= 0) ::close(udp_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return tcp_ >= 0 && udp_ >= 0; }

  void send(const Bytes& bytes) { ::send(tcp_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void send(const OutFrame& frame) { send(encode(frame)); }
  template <class Message>
  void sendDatagram(const Message& message) {
    ::send(udp_, &message, sizeof(message), 0);
  }
  void sendDatagram(const Bytes& bytes) { ::send(udp_, bytes.data(), bytes.size(), 0); }

  /// The next frame from the stand-in; nothing when none came in time or the link closed.
  std::optional<ClientPacket> next(int waitMs = kWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (frames_.empty()) {
      const int left = remaining(deadline);
      if (left <= 0 || !readSome(left)) return std::nullopt;
    }
    ClientPacket packet = std::move(frames_.front());
    frames_.erase(frames_.begin());
    return packet;
  }

  /// The next frame with this message id; the frames before it are passed over.
  std::optional<ClientPacket> nextOf(uint32_t tid) {
    while (auto packet = next()) {
      if (!packet->keepAlive && packet->header.tid == tid) return packet;
    }
    return std::nullopt;
  }

  /// Raw bytes as they arrive, without cutting frames: `count` of them, or fewer when the wait
  /// ended first.
  Bytes readBytes(size_t count, int waitMs = kWaitMs) {
    Bytes got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (got.size() < count) {
      pollfd fd{tcp_, POLLIN, 0};
      const int left = remaining(deadline);
      if (left <= 0 || ::poll(&fd, 1, left) <= 0) break;
      uint8_t buffer[4096];
      const ssize_t n = ::recv(tcp_, buffer, std::min(sizeof(buffer), count - got.size()), 0);
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

  /// True when the stand-in closed the link within the wait; what came before is passed over.
  bool closedByPeer(int waitMs = kWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      pollfd fd{tcp_, POLLIN, 0};
      const int left = remaining(deadline);
      if (left <= 0 || ::poll(&fd, 1, left) <= 0) return false;
      uint8_t buffer[4096];
      const ssize_t n = ::recv(tcp_, buffer, sizeof(buffer), 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }

 private:
  static int remaining(std::chrono::steady_clock::time_point deadline) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                deadline - std::chrono::steady_clock::now())
                                .count());
  }

  static int connectTo(int type, uint16_t port) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
      return fd;
    }
    if (fd >= 0) ::close(fd);
    return -1;
  }

  bool readSome(int waitMs) {
    pollfd fd{tcp_, POLLIN, 0};
    if (::poll(&fd, 1, waitMs) <= 0) return false;
    uint8_t buffer[65536];
    const ssize_t n = ::recv(tcp_, buffer, sizeof(buffer), 0);
    if (n <= 0) return false;
    return reader_.feed(buffer, static_cast<size_t>(n), frames_);
  }

  int tcp_;
  int udp_;
  ClientFrameReader reader_;  // the stand-in's frames have the form of a client's
  std::vector<ClientPacket> frames_;
};

}  // namespace kvt::standin::testing
