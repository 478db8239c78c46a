/*
 * Opens, tunes and closes the channel's own socket, and hands ordinary datagrams to the channel
 * for sending. The open step clears the stored errno, has the channel provide a connected socket,
 * then sets its buffers and mode; the close step clears the errno too and leaves the closing to
 * the channel.
 */
#include "session/udp_default_transporter.h"

#include "foundation/log.h"
#include "session/udp_channel.h"

namespace kvt {

int UdpDefaultTransporter::openTransporter() {
  channel_->lastError_.store(0, std::memory_order_relaxed);
  const int opened = channel_->openSocket();
  if (opened != 0) return opened;
  platform::Socket& socket = channel_->socket_;
  if (!socket.valid()) {
    KVT_LOG_ERROR("udp channel socket invalid: -1.");
    return kErrUdpNoTransporter;
  }
  // A buffer smaller than asked for still sends; the open goes on.
  const platform::SysResult sendBuffer = socket.setSendBufferSize(kSocketBufferBytes);
  // A refused size leaves its errno in `lastError` although the open can still return 0.
  if (!sendBuffer.ok()) {
    channel_->lastError_.store(sendBuffer.error, std::memory_order_relaxed);
    KVT_LOG_WARN("udp channel socket set SO_SNDBUF failed, txbuf: %d.", kSocketBufferBytes);
  }
  const platform::SysResult receiveBuffer = socket.setReceiveBufferSize(kSocketBufferBytes);
  if (!receiveBuffer.ok()) {
    channel_->lastError_.store(receiveBuffer.error, std::memory_order_relaxed);
    KVT_LOG_WARN("udp channel socket set SO_RCVBUF failed, rxbuf: %d.", kSocketBufferBytes);
  }
  if (!channel_->isBlocking()) {
    const platform::SysResult nonBlocking = socket.setNonBlocking(true);
    if (!nonBlocking.ok()) {
      KVT_LOG_ERROR("udp channel socket set non-blocking failed, arg: %d, error: %d.", 1,
                    nonBlocking.error);
      // Senders must not keep a blocking socket when non-blocking was asked for, so a failed
      // switch gives the descriptor up.
      channel_->closeSocket();
      return kErrUdpUnsupported;
    }
  }
  return 0;
}

int UdpDefaultTransporter::closeTransporter() {
  channel_->lastError_.store(0, std::memory_order_relaxed);
  return channel_->closeSocket();
}

int64_t UdpDefaultTransporter::sendData(const char* data, size_t length, int flags) {
  // The flag is tested before the channel is touched, so a warm-up of 120 bytes returns 120 even
  // while the channel is closed.
  if ((flags & kUdpSendCountOnly) != 0) return static_cast<int64_t>(length);
  return channel_->sendDatagram(data, length);
}

int64_t UdpDefaultTransporter::sendRaw(const char*, size_t length, int flags) {
  if ((flags & kUdpSendCountOnly) != 0) return static_cast<int64_t>(length);
  return kErrUdpUnsupported;
}

}  // namespace kvt
