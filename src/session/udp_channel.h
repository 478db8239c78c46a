#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/platform/socket.h"
#include "foundation/udp_frame.h"
#include "session/udp_transporter.h"

namespace kvt {

class UdpChannel;

/// What a UDP channel tells its owner. Called on the thread that opens or closes the channel.
class UdpChannelSpi {
 public:
  virtual ~UdpChannelSpi() = default;
  virtual int onUdpOpened(UdpChannel* channel) = 0;
  virtual int onUdpClosed(UdpChannel* channel) = 0;
  virtual int onUdpError(UdpChannel* channel, int code) = 0;
};

/// The connected UDP socket on which orders leave for the trade server, and the transporters
/// that send on it.
///
/// Threads: the setters, `loadTransporter`, `open` and `close` run on one control thread at a
/// time (the session's); they are not for concurrent use with each other. The transporters'
/// sends and `sendDatagram` may run on any number of threads at any time between
/// `loadTransporter` and destruction, also while the channel opens or closes: a send that
/// meets a closed channel returns -13001. A descriptor is closed only once no send uses it, so
/// its number is never reused under a sender; the send path itself takes no lock, allocates
/// nothing and makes one system call.
class UdpChannel {
 public:
  UdpChannel() = default;
  /// Closes an open channel without notifying, then drops the transporters.
  virtual ~UdpChannel();
  UdpChannel(const UdpChannel&) = delete;
  UdpChannel& operator=(const UdpChannel&) = delete;

  /// The trade server. A text that is no dotted IPv4 address makes the next open fail with
  /// -13200 - EINVAL.
  void setRemoteAddress(std::string_view ip, uint16_t port);
  /// Where the socket binds: only a port of 1 to 65534 is bound (with the address); otherwise
  /// the system picks the port, which is read back after the connect. A text that is no
  /// dotted IPv4 address makes the next open fail with -13200 - EINVAL.
  void setLocalAddress(std::string_view ip, uint16_t port);
  /// Settings of an accelerated network card; kept, not acted on.
  void setAcceleratedCard(bool enabled, std::string name, std::string type);
  /// False (the default): the socket is switched to non-blocking mode on open.
  void setBlocking(bool blocking) { blocking_ = blocking; }
  /// Not owned; null: notifications give -13002.
  void setSpi(UdpChannelSpi* spi) { spi_ = spi; }

  /// Installs the ordinary-socket transporter (once; later calls keep it). 0, or its load
  /// failure, after which no default transporter is installed.
  int loadTransporter();
  /// A second transporter, opened after the default one and closed with it. Install it only
  /// while the channel is closed and nothing sends.
  void setAcceleratedTransporter(std::unique_ptr<UdpTransporter> transporter);

  /// Sets the remote address, then opens.
  int open(const char* ip, uint16_t port);
  /// 0 when open (also when it already was); otherwise the failure, reported to `onUdpError`.
  virtual int open();
  /// 0 when closed (also when it already was); a failure of the transporters' close is
  /// returned and reported to `onUdpError` after `onUdpClosed`.
  virtual int close();

  /// The transporters orders are sent through; null when none is installed. They live as long
  /// as the channel.
  UdpTransporter* defaultTransporter() const { return defaultTransporter_.get(); }
  UdpTransporter* acceleratedTransporter() const { return acceleratedTransporter_.get(); }

  /// Sends one datagram on the socket: the count sent, -13001 without a socket, or
  /// -13800 - errno. Any thread.
  int64_t sendDatagram(const void* data, size_t length);

  /// Creates, binds and connects the socket, unless one is held; 0 or a failure code.
  int openSocket();
  /// Closes the socket, once no send uses it any more; 0.
  int closeSocket();

  bool isOpened() const { return opened_.load(std::memory_order_acquire); }
  /// The errno of the last failed socket call; 0 after a successful open or close step.
  int lastError() const { return lastError_.load(std::memory_order_relaxed); }
  /// The held descriptor or -1; for the control thread.
  int socketDescriptor() const { return socket_.descriptor(); }
  bool isBlocking() const { return blocking_; }
  UdpChannelSpi* spi() const { return spi_; }

  const std::string& remoteIpText() const { return remoteIpText_; }
  /// Network byte order; 0 while the text is no address.
  uint32_t remoteIp() const { return remote_.address; }
  uint16_t remotePort() const { return remote_.port; }
  const std::string& localIpText() const { return localIpText_; }
  uint32_t localIp() const { return local_.address; }
  /// The configured port, or after an open without bind the port the system picked.
  uint16_t localPort() const { return local_.port; }
  /// The raw-frame path of this channel, for a transporter that sends whole frames: its
  /// addresses and ports with the two hardware addresses given.
  UdpFrameAddresses frameAddresses(const uint8_t (&localMac)[6],
                                   const uint8_t (&remoteMac)[6]) const;
  bool isAcceleratedCardEnabled() const { return acceleratedCardEnabled_; }
  const std::string& acceleratedCardName() const { return acceleratedCardName_; }
  const std::string& acceleratedCardType() const { return acceleratedCardType_; }

 protected:
  virtual int doOpen();
  virtual int doClose();
  virtual int onOpenned();
  virtual int onClosed();
  virtual int onError(int code);

 private:
  friend class UdpDefaultTransporter;

  bool addressesValid() const { return remoteValid_ && localValid_; }

  std::atomic<bool> opened_{false};
  std::atomic<int> lastError_{0};
  std::string acceleratedCardName_;
  std::string acceleratedCardType_;
  std::string localIpText_ = "0.0.0.0";
  std::string remoteIpText_ = "0.0.0.0";
  platform::Ipv4Endpoint local_;
  platform::Ipv4Endpoint remote_;
  bool localValid_ = true;
  bool remoteValid_ = true;
  bool blocking_ = false;
  bool acceleratedCardEnabled_ = true;
  UdpChannelSpi* spi_ = nullptr;
  std::unique_ptr<UdpTransporter> acceleratedTransporter_;
  std::unique_ptr<UdpTransporter> defaultTransporter_;

  // Written only by the control thread, and only while no sender can reach it.
  platform::Socket socket_;
  // `socket_` while senders may use it, else null. A sender counts itself in before it looks
  // and out when its call has returned; the close unpublishes, then waits for the count to
  // drain before the descriptor goes.
  std::atomic<platform::Socket*> sendSocket_{nullptr};
  std::atomic<uint32_t> sendersInFlight_{0};
};

}  // namespace kvt
