#include "session/udp_channel.h"

#include <cstring>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "foundation/log.h"
#include "foundation/platform/ipv4.h"
#include "session/udp_default_transporter.h"

namespace kvt {

namespace {

// A datagram connect only records the peer; the bound is there for the call's signature.
constexpr std::chrono::milliseconds kConnectTimeout{3000};

// Ports that are bound; 0 lets the system choose, 65535 is taken to mean the same.
constexpr uint16_t kFirstBoundPort = 1;
constexpr uint16_t kLastBoundPort = 65534;

constexpr size_t kCloseTextCapacity = 256;

/// The address of an IPv4 text, and whether the text was one.
bool parseAddress(std::string_view text, uint32_t& address) {
  const std::optional<uint32_t> parsed = platform::parseIpv4(text);
  address = parsed.value_or(0);
  return parsed.has_value();
}

}  // namespace

UdpChannel::~UdpChannel() {
  if (isOpened()) doClose();
}

void UdpChannel::setRemoteAddress(std::string_view ip, uint16_t port) {
  remoteIpText_.assign(ip);
  remoteValid_ = parseAddress(ip, remote_.address);
  remote_.port = port;
}

void UdpChannel::setLocalAddress(std::string_view ip, uint16_t port) {
  localIpText_.assign(ip);
  localValid_ = parseAddress(ip, local_.address);
  local_.port = port;
}

void UdpChannel::setAcceleratedCard(bool enabled, std::string name, std::string type) {
  acceleratedCardEnabled_ = enabled;
  acceleratedCardName_ = std::move(name);
  acceleratedCardType_ = std::move(type);
}

int UdpChannel::loadTransporter() {
  // Senders may hold the installed one: it stays.
  if (defaultTransporter_) return 0;
  auto transporter = std::make_unique<UdpDefaultTransporter>(this);
  const int loaded = transporter->load();
  if (loaded != 0) {
    KVT_LOG_ERROR("load default failed, error-code: %d", loaded);
    return loaded;
  }
  defaultTransporter_ = std::move(transporter);
  KVT_LOG_INFO("load default success.");
  return 0;
}

void UdpChannel::setAcceleratedTransporter(std::unique_ptr<UdpTransporter> transporter) {
  acceleratedTransporter_ = std::move(transporter);
}

int UdpChannel::open(const char* ip, uint16_t port) {
  setRemoteAddress(ip != nullptr ? ip : "", port);
  return open();
}

int UdpChannel::open() {
  if (isOpened()) {
    KVT_LOG_INFO("udp channel repeat open.");
    return 0;
  }
  const int result = doOpen();
  if (result != 0) {
    onError(result);
    return result;
  }
  opened_.store(true, std::memory_order_release);
  onOpenned();
  return 0;
}

int UdpChannel::close() {
  if (!isOpened()) {
    KVT_LOG_WARN("udp channel repeat close.");
    return 0;
  }
  const int result = doClose();
  opened_.store(false, std::memory_order_release);
  onClosed();
  if (result != 0) onError(result);
  return result;
}

int UdpChannel::doOpen() {
  if (!defaultTransporter_) return kErrUdpNoTransporter;
  const int opened = defaultTransporter_->openTransporter();
  if (opened != 0) return opened;
  if (acceleratedTransporter_) {
    const int accelerated = acceleratedTransporter_->openTransporter();
    // The channel stays closed: its socket must not outlive the failed open.
    if (accelerated != 0) defaultTransporter_->closeTransporter();
    return accelerated;
  }
  KVT_LOG_INFO("sockfd=%d, udp channel open success, local=%s:%u, remote=%s:%u.",
               socket_.descriptor(), platform::ipv4ToText(local_.address).c_str(),
               static_cast<unsigned>(local_.port), platform::ipv4ToText(remote_.address).c_str(),
               static_cast<unsigned>(remote_.port));
  return 0;
}

int UdpChannel::doClose() {
  if (!defaultTransporter_ && !acceleratedTransporter_) return kErrUdpNoTransporter;
  // Written while the descriptor is still known.
  char text[kCloseTextCapacity];
  std::snprintf(text, sizeof(text),
                "sockfd=%d, udp channel close success, local=%s:%u, remote=%s:%u.",
                socket_.descriptor(), platform::ipv4ToText(local_.address).c_str(),
                static_cast<unsigned>(local_.port), platform::ipv4ToText(remote_.address).c_str(),
                static_cast<unsigned>(remote_.port));
  int result = 0;
  if (acceleratedTransporter_) result |= acceleratedTransporter_->closeTransporter();
  if (defaultTransporter_) result |= defaultTransporter_->closeTransporter();
  if (result != 0) return result;
  KVT_LOG_INFO("%s", text);
  return 0;
}

int UdpChannel::onOpenned() {
  return spi_ != nullptr ? spi_->onUdpOpened(this) : kErrUdpNoSpi;
}

int UdpChannel::onClosed() {
  return spi_ != nullptr ? spi_->onUdpClosed(this) : kErrUdpNoSpi;
}

int UdpChannel::onError(int code) {
  return spi_ != nullptr ? spi_->onUdpError(this, code) : kErrUdpNoSpi;
}

int64_t UdpChannel::sendDatagram(const void* data, size_t length) {
  // Counting in before looking pairs with the close, which unpublishes before it reads the
  // count: either the close sees this sender, or this sender sees no socket.
  sendersInFlight_.fetch_add(1, std::memory_order_seq_cst);
  platform::Socket* socket = sendSocket_.load(std::memory_order_seq_cst);
  int64_t result = kErrUdpNoTransporter;
  if (socket != nullptr) {
    const platform::SysResult sent = socket->sendDatagram(data, length);
    if (sent.ok()) {
      result = sent.value;
    } else {
      lastError_.store(sent.error, std::memory_order_relaxed);
      result = platform::failureCode(kErrUdpSend, sent.error);
    }
  }
  sendersInFlight_.fetch_sub(1, std::memory_order_release);
  return result;
}

int UdpChannel::openSocket() {
  if (socket_.valid()) {
    KVT_LOG_INFO("socket has been openned, socket=%d.", socket_.descriptor());
    return 0;
  }
  if (!addressesValid()) {
    // Host names and other families are not looked up: the order path is IPv4 only.
    const std::string& text = remoteValid_ ? localIpText_ : remoteIpText_;
    const uint16_t port = remoteValid_ ? local_.port : remote_.port;
    lastError_.store(EINVAL, std::memory_order_relaxed);
    KVT_LOG_ERROR("udp channel connect[%s:%u] failed, errno: %d.", text.c_str(),
                  static_cast<unsigned>(port), EINVAL);
    return platform::failureCode(kErrUdpConnect, EINVAL);
  }
  platform::Socket fresh;
  const platform::SysResult created = fresh.open(platform::SocketKind::Datagram);
  if (!created.ok()) {
    lastError_.store(created.error, std::memory_order_relaxed);
    KVT_LOG_ERROR("udp channel create socket failed.");
    return platform::failureCode(kErrUdpSocket, created.error);
  }
  bool bound = false;
  if (local_.port >= kFirstBoundPort && local_.port <= kLastBoundPort) {
    const platform::SysResult result = fresh.bind(local_);
    // The open goes on with a port of the system's choice, which is read back below.
    bound = result.ok();
    if (!bound) {
      KVT_LOG_WARN("udp channel bind[%s:%u] failed, errno: %d.", localIpText_.c_str(),
                   static_cast<unsigned>(local_.port), result.error);
    }
  }
  const platform::SysResult connected = fresh.connect(remote_, kConnectTimeout);
  if (!connected.ok()) {
    lastError_.store(connected.error, std::memory_order_relaxed);
    KVT_LOG_ERROR("udp channel connect[%s:%u] failed, errno: %d.",
                  platform::ipv4ToText(remote_.address).c_str(),
                  static_cast<unsigned>(remote_.port), connected.error);
    return platform::failureCode(kErrUdpConnect, connected.error);
  }
  if (!bound) {
    platform::Ipv4Endpoint own;
    if (fresh.localEndpoint(own).ok()) local_.port = own.port;
  }
  socket_ = std::move(fresh);
  sendSocket_.store(&socket_, std::memory_order_seq_cst);
  KVT_LOG_INFO("udp channel create socket success: %d.", socket_.descriptor());
  return 0;
}

int UdpChannel::closeSocket() {
  lastError_.store(0, std::memory_order_relaxed);
  if (!socket_.valid()) return 0;
  sendSocket_.store(nullptr, std::memory_order_seq_cst);
  // Wakes a sender blocked on a full buffer, so that the count below drains.
  socket_.shutdown();
  while (sendersInFlight_.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  socket_.close();
  return 0;
}

UdpFrameAddresses UdpChannel::frameAddresses(const uint8_t (&localMac)[6],
                                             const uint8_t (&remoteMac)[6]) const {
  UdpFrameAddresses addresses;
  std::memcpy(addresses.localMac, localMac, sizeof addresses.localMac);
  std::memcpy(addresses.destinationMac, remoteMac, sizeof addresses.destinationMac);
  addresses.localAddress = platform::ipv4ToHostOrder(local_.address);
  addresses.localPort = local_.port;
  addresses.destinationAddress = platform::ipv4ToHostOrder(remote_.address);
  addresses.remotePort = remote_.port;
  return addresses;
}

}  // namespace kvt
