#include "foundation/platform/socket.h"

#include "foundation/platform/poll_until.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>

#include <cerrno>
#include <utility>

namespace kvt::platform {

namespace {

SysResult fromCall(int64_t value) {
  if (value < 0) return {value, errno};
  return {value, 0};
}

/// Runs a call again while a signal interrupts it.
template <typename Call>
SysResult retried(Call call) {
  for (;;) {
    const SysResult result = fromCall(call());
    if (result.error != EINTR) return result;
  }
}

sockaddr_in toSockaddr(Ipv4Endpoint endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = endpoint.address;
  address.sin_port = htons(endpoint.port);
  return address;
}

SysResult setIntOption(int descriptor, int level, int name, int value) {
  return fromCall(setsockopt(descriptor, level, name, &value, sizeof(value)));
}

/// Waits for the events of one descriptor until the deadline: 1 when ready, else 0.
SysResult pollOne(int descriptor, short events, std::chrono::steady_clock::time_point deadline) {
  pollfd entry{descriptor, events, 0};
  const SysResult result = fromCall(pollUntil(&entry, 1, deadline));
  if (!result.ok()) return result;
  return {result.value > 0 ? 1 : 0, 0};
}

}  // namespace

int pollUntil(pollfd* entries, nfds_t count, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
        deadline - std::chrono::steady_clock::now());
    const int64_t nanos = left.count() > 0 ? left.count() : 0;
    const timespec timeout{static_cast<time_t>(nanos / 1'000'000'000),
                           static_cast<long>(nanos % 1'000'000'000)};
    const int ready = ppoll(entries, count, &timeout, nullptr);
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

bool wouldBlock(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

Socket::~Socket() {
  close();
}

Socket::Socket(Socket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

SysResult Socket::open(SocketKind kind) {
  close();
  const int type = kind == SocketKind::Stream ? SOCK_STREAM : SOCK_DGRAM;
  const int protocol = kind == SocketKind::Stream ? IPPROTO_TCP : IPPROTO_UDP;
  const SysResult result = fromCall(::socket(AF_INET, type | SOCK_CLOEXEC, protocol));
  if (result.ok()) descriptor_ = static_cast<int>(result.value);
  return result;
}

SysResult Socket::shutdown() {
  return fromCall(::shutdown(descriptor_, SHUT_RDWR));
}

void Socket::close() {
  // A close interrupted by a signal has still released the descriptor on Linux: never retry.
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

SysResult Socket::setNoDelay(bool on) {
  return setIntOption(descriptor_, IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0);
}

SysResult Socket::setSendBufferSize(int bytes) {
  return setIntOption(descriptor_, SOL_SOCKET, SO_SNDBUF, bytes);
}

SysResult Socket::setReceiveBufferSize(int bytes) {
  return setIntOption(descriptor_, SOL_SOCKET, SO_RCVBUF, bytes);
}

SysResult Socket::setResetOnClose() {
  const linger value{1, 0};
  return fromCall(setsockopt(descriptor_, SOL_SOCKET, SO_LINGER, &value, sizeof(value)));
}

SysResult Socket::setNonBlocking(bool on) {
  const SysResult flags = fromCall(fcntl(descriptor_, F_GETFL));
  if (!flags.ok()) return flags;
  const int wanted = on ? (static_cast<int>(flags.value) | O_NONBLOCK)
                        : (static_cast<int>(flags.value) & ~O_NONBLOCK);
  return fromCall(fcntl(descriptor_, F_SETFL, wanted));
}

SysResult Socket::bind(Ipv4Endpoint local) {
  const sockaddr_in address = toSockaddr(local);
  return fromCall(
      ::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
}

SysResult Socket::connect(Ipv4Endpoint remote, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const SysResult flags = fromCall(fcntl(descriptor_, F_GETFL));
  if (!flags.ok()) return flags;
  const bool wasNonBlocking = (flags.value & O_NONBLOCK) != 0;
  if (!wasNonBlocking) {
    const SysResult set = setNonBlocking(true);
    if (!set.ok()) return set;
  }
  const sockaddr_in address = toSockaddr(remote);
  SysResult result = fromCall(
      ::connect(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
  // An interrupted connect goes on in the background, like one in progress.
  if (result.error == EINPROGRESS || result.error == EINTR) {
    const SysResult ready = pollOne(descriptor_, POLLOUT, deadline);
    if (!ready.ok()) {
      result = ready;
    } else if (ready.value == 0) {
      result = {-1, ETIMEDOUT};
    } else {
      int error = 0;
      socklen_t length = sizeof(error);
      result = fromCall(getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &length));
      if (result.ok() && error != 0) result = {-1, error};
    }
  }
  if (!wasNonBlocking) {
    const SysResult restored = setNonBlocking(false);
    if (result.ok() && !restored.ok()) return restored;
  }
  return result;
}

SysResult Socket::localEndpoint(Ipv4Endpoint& local) const {
  sockaddr_in address{};
  socklen_t length = sizeof(address);
  const SysResult result =
      fromCall(getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length));
  if (result.ok()) local = {address.sin_addr.s_addr, ntohs(address.sin_port)};
  return result;
}

SysResult Socket::send(const void* data, size_t length, SendMode mode) {
  const int flags = MSG_NOSIGNAL | (mode == SendMode::Now ? MSG_DONTWAIT : 0);
  return retried([&] { return ::send(descriptor_, data, length, flags); });
}

SysResult Socket::sendDatagram(const void* data, size_t length) {
  // The refusal reported here belongs to an earlier datagram; this one has not left yet.
  const SysResult first = send(data, length);
  if (first.error != ECONNREFUSED) return first;
  return send(data, length);
}

SysResult Socket::receive(void* buffer, size_t capacity, ReceiveMode mode) {
  if (mode != ReceiveMode::WaitAll) {
    const int flags = mode == ReceiveMode::Now ? MSG_DONTWAIT : 0;
    return retried([&] { return ::recv(descriptor_, buffer, capacity, flags); });
  }
  // MSG_WAITALL returns early after a signal: go on from where it stopped.
  auto* bytes = static_cast<char*>(buffer);
  size_t received = 0;
  while (received < capacity) {
    const SysResult result = retried(
        [&] { return ::recv(descriptor_, bytes + received, capacity - received, MSG_WAITALL); });
    if (!result.ok()) return result;
    if (result.value == 0) break;
    received += static_cast<size_t>(result.value);
  }
  return {static_cast<int64_t>(received), 0};
}

SysResult Socket::wait(Readiness readiness, std::chrono::microseconds interval) const {
  if (interval.count() <= 0) return {0, 0};
  const short events = readiness == Readiness::Readable ? POLLIN : POLLOUT;
  return pollOne(descriptor_, events, std::chrono::steady_clock::now() + interval);
}

}  // namespace kvt::platform
