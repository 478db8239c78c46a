#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/result_codes.h"

namespace kvt {

/// Result codes of the UDP order channel. The bases take the failed call's errno off.
enum UdpError : int32_t {
  kErrUdpUnsupported = -1,  // raw frames on the ordinary socket; switching to non-blocking
};

/// Send flag: the message counts as sent but does not leave (a warm-up order).
inline constexpr int kUdpSendCountOnly = 1;

/// One way of putting order datagrams on the wire. A channel owns its transporters; it opens
/// and closes them on its control thread, while `sendData` and `sendRaw` run on any thread.
class UdpTransporter {
 public:
  virtual ~UdpTransporter() = default;

  virtual int load() = 0;
  virtual int unload() = 0;
  virtual int openTransporter() = 0;
  virtual int closeTransporter() = 0;
  /// Sends the bytes as one datagram; the count sent, or a negative code.
  virtual int64_t sendData(const char* data, size_t length, int flags);
  /// Sends a frame that carries its own link, IPv4 and UDP headers; the count, or a code.
  virtual int64_t sendRaw(const char* frame, size_t length, int flags);
};

}  // namespace kvt
