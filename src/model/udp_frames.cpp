// The Ethernet II, IPv4 and UDP headers in front of an instrument's prepared messages, for a
// transporter that sends raw frames.
#include <cstring>

#include "foundation/udp_frame.h"
#include "model/instrument.h"
#include "model/udp_frame_settings.h"

namespace kvt {
namespace {

size_t messageLengthOf(uint8_t kind) {
  return kind == static_cast<uint8_t>(FastKind::QuoteInsertEx) ? sizeof(KvtQuoteInsertExMessage)
                                                               : sizeof(KvtOrderInsertMessage);
}

void buildHeaders(MessageTemplate& slot, const UdpFrameSettings& settings) {
  UdpFrameAddresses addresses;
  std::memcpy(addresses.localMac, settings.localMac, sizeof addresses.localMac);
  std::memcpy(addresses.destinationMac, settings.destinationMac, sizeof addresses.destinationMac);
  addresses.localAddress = settings.localAddress;
  addresses.localPort = settings.localPort;
  addresses.destinationAddress = settings.destinationAddress;
  addresses.remotePort = settings.remotePort;
  fillUdpFrameHeaders(slot.frame, addresses);
  completeUdpFrame(slot.frame, messageLengthOf(slot.kind));
}

}  // namespace

void KVTInstrumentInternal::buildUdpFrames(const UdpFrameSettings* settings) {
  for (MessageTemplate& slot : templates) {
    const size_t messageLength = messageLengthOf(slot.kind);
    uint8_t message[MessageTemplate::kMaxMessageLength];
    std::memcpy(message, slot.message(), messageLength);
    std::memset(slot.frame, 0, sizeof slot.frame);
    const bool headers = settings != nullptr && settings->buildsHeaders();
    slot.hasHeaders = headers ? 1 : 0;
    slot.headerLength = headers ? MessageTemplate::kHeaderLength : 0;
    std::memcpy(slot.message(), message, messageLength);
    if (headers) buildHeaders(slot, *settings);
  }
}

}  // namespace kvt
