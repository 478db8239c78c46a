/*
 * A transporter that overrides neither send refuses both with -1, sending nothing.
 */
#include "session/udp_transporter.h"

namespace kvt {

int64_t UdpTransporter::sendData(const char*, size_t, int) {
  return kErrUdpUnsupported;
}

int64_t UdpTransporter::sendRaw(const char*, size_t, int) {
  return kErrUdpUnsupported;
}

}  // namespace kvt
