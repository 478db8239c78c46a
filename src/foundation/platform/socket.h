#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "foundation/platform/ipv4.h"

namespace kvt::platform {

/// The outcome of one system call: its value, and the errno it left when it failed, read
/// together so that no later call can overwrite the error in between.
struct SysResult {
  int64_t value = 0;
  int error = 0;  // errno of the failed call; 0 on success

  bool ok() const { return error == 0; }
};

/// The code a layer reports for a failed call: its own base minus the system's error number,
/// as the system numbers it.
constexpr int failureCode(int base, int error) {
  return base - error;
}

/// True for the errors of a non-blocking call that found nothing to do yet.
bool wouldBlock(int error);

enum class SocketKind { Stream, Datagram };

/// How a receive waits: for whatever has arrived, as long as the socket's mode lets it; not at
/// all, whatever the socket's mode; or until the buffer is full.
enum class ReceiveMode { Available, Now, WaitAll };

/// How a send waits for room: as the socket's mode lets it, or not at all.
enum class SendMode { AsSocket, Now };

/// What a wait waits for.
enum class Readiness { Readable, Writable };

/// One IPv4 socket and the descriptor it owns. The descriptor is close-on-exec, so a child
/// process never keeps a connection of the library open; 0 is a valid descriptor. Every call
/// retries when a signal interrupts it, and every send suppresses
/// SIGPIPE on the call itself, so the process's signal dispositions stay the user's.
class Socket {
 public:
  Socket() = default;
  ~Socket();
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  /// Creates a new socket of the kind, closing any held before.
  SysResult open(SocketKind kind);
  bool valid() const { return descriptor_ >= 0; }
  int descriptor() const { return descriptor_; }

  /// Shuts both directions down and keeps the descriptor: a thread blocked on the socket wakes,
  /// and the descriptor number cannot be reused under it until `close`.
  SysResult shutdown();
  /// Closes the descriptor; the socket is then empty. Call it only when no other thread uses it.
  void close();

  SysResult setNoDelay(bool on);
  SysResult setSendBufferSize(int bytes);
  SysResult setReceiveBufferSize(int bytes);
  /// Makes a later close reset the connection at once instead of lingering over unsent data.
  SysResult setResetOnClose();
  SysResult setNonBlocking(bool on);

  SysResult bind(Ipv4Endpoint local);
  /// Connects to the peer, waiting at most `timeout` for a stream connection to complete;
  /// ETIMEDOUT when it does not. The socket keeps its blocking mode. A datagram socket only
  /// records its peer.
  SysResult connect(Ipv4Endpoint remote, std::chrono::milliseconds timeout);
  SysResult localEndpoint(Ipv4Endpoint& local) const;

  /// Sends what the socket takes; the value is the count of bytes sent.
  SysResult send(const void* data, size_t length, SendMode mode = SendMode::AsSocket);
  /// Sends one datagram to the connected peer. A refusal left over from an earlier datagram
  /// that met a closed port fails a send without sending it; such a send is made once more.
  SysResult sendDatagram(const void* data, size_t length);
  /// Receives into the buffer; the value is the count of bytes, 0 when the peer has closed.
  /// With WaitAll it returns when the buffer is full, or early with what came before the peer
  /// closed.
  SysResult receive(void* buffer, size_t capacity, ReceiveMode mode = ReceiveMode::Available);

  /// Waits until the socket is ready or the interval has passed; the value is 1 when ready
  /// (an error or hang-up of the connection counts as ready), 0 when the interval passed. An
  /// interval of 0 returns 0 at once without asking the kernel. Arriving data ends an idle
  /// sleep at once, so a receive loop never waits longer than needed.
  SysResult wait(Readiness readiness, std::chrono::microseconds interval) const;

 private:
  int descriptor_ = -1;
};

}  // namespace kvt::platform
