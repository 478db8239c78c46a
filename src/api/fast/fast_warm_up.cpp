// Warm-up orders: the warm runner's harmless inserts between real orders, and the ready-made
// warm-up insert handed to the program.
#include <cstring>

#include "api/fast/fast_api.h"
#include "session/udp_trade_channel.h"
#include "session/udp_transporter.h"

namespace kvt {

KvtOrderInsertMessage KVTMMDaveriRerFast::copyWarmTemplate() {
  // The batch insert writes this message under the lock, whatever ORDER_MT_ENABLED says.
  OrderGuard guard(orderLock_, true);
  return insertTemplates_[0];
}

void KVTMMDaveriRerFast::warmUp(UdpTradeChannel* channel, void* user) {
  thread_local uint32_t calls = 0;
  auto* self = static_cast<KVTMMDaveriRerFast*>(user);
  const KvtOrderInsertMessage beat = makeWarmBeat(self->copyWarmTemplate(), calls++);
  if (UdpTransporter* transporter = channel->defaultTransporter()) {
    transporter->sendData(reinterpret_cast<const char*>(&beat), sizeof beat, 0);
  }
}

int KVTMMDaveriRerFast::buildWarmOrder(void* buffer, size_t size, const KVTInstrument* instrument) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (buffer == nullptr || size < sizeof(KvtOrderInsertMessage)) return kErrInvalidArgument;
  KvtOrderInsertMessage message = makeWarmOrder(copyWarmTemplate());
  if (instrument != nullptr) {
    stampInstrument(message, instrument->instrumentID, instrument->instrumentIndex);
    message.limitPrice = instrument->getMarketData()->preSettlementPrice;
  }
  std::memcpy(buffer, &message, sizeof message);
  return 0;
}

}  // namespace kvt
