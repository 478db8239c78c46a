#pragma once

// A stand-in trading-system front on a loopback port, driven by the test thread, and the
// waiting helpers the session tests share.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/await_limit.h"
#include "support/process_log.h"

namespace kvt::testing_support {

/// A loopback port on which nothing listens: connects to it are refused.
inline uint16_t closedLoopbackPort() {
  const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(descriptor);
  return ntohs(address.sin_port);
}

class LoopbackFront {
 public:
  LoopbackFront() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(listener_, 16);
  }
  ~LoopbackFront() {
    closePeer();
    stopListening();
  }
  LoopbackFront(const LoopbackFront&) = delete;
  LoopbackFront& operator=(const LoopbackFront&) = delete;

  uint16_t port() const { return port_; }

  /// Takes the next connection; false when none came within the suite's limit.
  bool accept() {
    if (!ready(listener_)) return false;
    closePeer();
    peer_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    received_.clear();
    return peer_ >= 0;
  }

  /// What the peer sent so far, after waiting until it holds `needle` (or the suite's limit).
  std::string receiveUntil(const std::string& needle) {
    const auto deadline = std::chrono::steady_clock::now() + kAwaitLimit;
    while (received_.find(needle) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      if (!ready(peer_, 100)) continue;
      char chunk[4096];
      const ssize_t count = ::recv(peer_, chunk, sizeof(chunk), 0);
      if (count <= 0) break;
      received_.append(chunk, static_cast<size_t>(count));
    }
    return received_;
  }
  size_t count(const std::string& needle) const {
    size_t found = 0;
    for (size_t at = received_.find(needle); at != std::string::npos;
         at = received_.find(needle, at + 1)) {
      ++found;
    }
    return found;
  }

  /// True once the connection was closed from the library's side.
  bool peerHasClosed() {
    const auto deadline = std::chrono::steady_clock::now() + kAwaitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!ready(peer_, 100)) continue;
      char chunk[4096];
      const ssize_t count = ::recv(peer_, chunk, sizeof(chunk), 0);
      if (count <= 0) return true;
      received_.append(chunk, static_cast<size_t>(count));
    }
    return false;
  }

  void send(const std::string& bytes) { ::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  /// An orderly close: the library reads the end of the stream.
  void closePeer() {
    if (peer_ >= 0) ::close(peer_);
    peer_ = -1;
  }
  /// A reset: the library's next receive or send fails.
  void reset() {
    const linger value{1, 0};
    setsockopt(peer_, SOL_SOCKET, SO_LINGER, &value, sizeof(value));
    closePeer();
  }
  void stopListening() {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
  }

 private:
  static bool ready(int descriptor, int timeoutMs = static_cast<int>(kAwaitLimit.count())) {
    pollfd entry{descriptor, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
  }

  int listener_ = -1;
  int peer_ = -1;
  uint16_t port_ = 0;
  std::string received_;
};

/// A record of events that tests await from any thread.
class EventLog {
 public:
  void add(std::string event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::vector<std::string> events() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }
  /// Waits until `event` was recorded; false after the suite's limit.
  bool await(const std::string& event) const {
    return eventually([&] { return count(event) > 0; });
  }
  size_t count(const std::string& event) const {
    const std::lock_guard lock(mutex_);
    size_t found = 0;
    for (const std::string& each : events_) found += each == event ? 1 : 0;
    return found;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

/// Holds a thread until the test lets it go.
class Latch {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return open_; });
  }
  void open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool open_ = false;
};

}  // namespace kvt::testing_support
