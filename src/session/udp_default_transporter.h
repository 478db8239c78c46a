#pragma once

#include <cstddef>
#include <cstdint>

#include "session/udp_transporter.h"

namespace kvt {

class UdpChannel;

/// Sends on the channel's own socket with the system's ordinary calls.
class UdpDefaultTransporter final : public UdpTransporter {
 public:
  /// Both socket buffers ask for this much, so that a burst of orders is not dropped locally.
  static constexpr int kSocketBufferBytes = 16 * 1024 * 1024;

  explicit UdpDefaultTransporter(UdpChannel* channel) : channel_(channel) {}

  int load() override { return 0; }
  int unload() override { return 0; }
  /// Opens the channel's socket, sizes its buffers and, unless the channel is blocking, makes
  /// it non-blocking.
  int openTransporter() override;
  int closeTransporter() override;
  /// With `kUdpSendCountOnly` the length, sending nothing; otherwise the channel's
  /// `sendDatagram`.
  int64_t sendData(const char* data, size_t length, int flags) override;
  /// With `kUdpSendCountOnly` the length; raw frames are not sent on an ordinary socket (-1).
  int64_t sendRaw(const char* frame, size_t length, int flags) override;

 private:
  UdpChannel* channel_;  // not owned; owns this transporter
};

}  // namespace kvt
