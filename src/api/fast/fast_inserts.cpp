// Order inserts: one order into its instrument's ready packet, or up to 16 into the batch
// messages, sent as one datagram.
#include <limits>

#include "api/fast/fast_api.h"
#include "foundation/log.h"
#include "mirror/session_storage.h"
#include "model/instrument.h"
#include "model/public_part.h"
#include "session/udp_transporter.h"

namespace kvt {
namespace {

/// offsetFlag of an order that takes the current seqNo instead of the next one.
constexpr uint8_t kOffsetKeepsSeqNo = 254;
/// orderFlag of a warm-up order: the transporter counts it as sent without transmitting it.
constexpr uint8_t kOrderFlagWarm = 254;
/// The message carries volumes in 16 bits; a larger one would go out cut.
constexpr uint32_t kMaxWireVolume = std::numeric_limits<uint16_t>::max();

KVTInstrumentInternal* recordOf(const KVTInstrument* instrument) {
  return internalOf<KVTInstrumentInternal>(const_cast<KVTInstrument*>(instrument));
}

}  // namespace

inline int KVTMMDaveriRerFast::checkOrderRequest(const KVTOrderRequest& order) {
  if (order.channelSelectionType > kChannelFixedThenAuto) return kErrInvalidArgument;
  if (order.instrument == nullptr) return kErrNoInstrument;
  if (order.volume > kMaxWireVolume || order.minVolume > kMaxWireVolume) {
    return kErrInvalidArgument;
  }
  return 0;
}

// Inline: the single insert runs it on every order.
inline int KVTMMDaveriRerFast::fillInsert(KvtOrderInsertMessage& message,
                                          const KVTOrderRequest& order, bool honourWarm) {
  stampInsert(message.head, !honourWarm || order.offsetFlag != kOffsetKeepsSeqNo);
  fillOrderInsert(message,
                  {static_cast<uint32_t>(order.localOrderID), order.price, order.volume,
                   order.minVolume, order.direction, order.offsetFlag, order.orderType,
                   channelBytes(order.channelSelectionType, order.channelID), order.userRef});
  return honourWarm && order.orderFlag == kOrderFlagWarm ? kUdpSendCountOnly : 0;
}

void KVTMMDaveriRerFast::recordLocalId(const Route& route, int localID,
                                       const KVTInstrument* instrument) {
  // The table keeps instruments only for accounts on several exchanges and checks the range.
  route.mirror->inputOrderCache().recordInstrument(localID, recordOf(instrument));
}

int KVTMMDaveriRerFast::insertOrder(const KVTOrderRequest& order) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (const int refused = checkOrderRequest(order); refused != 0) return refused;

  KVTInstrumentInternal* instrument = recordOf(order.instrument);
  MessageTemplate& packet = instrument->orderInsertTemplate();
  auto* message = packet.as<KvtOrderInsertMessage>();
  int result;
  {
    OrderGuard guard(orderLock_, route.locking);
    const int flags = fillInsert(*message, order, true);
    result = packet.hasHeaders != 0
                 ? sendRaw(route, packet.frame, packet.headerLength + sizeof *message, flags)
                 : send(route, message, sizeof *message, flags);
    if (route.tradeLog) {
      KvtTradeLogger& log = route.mirror->tradeLogger();
      log.logInputOrder(message->head.requestID, order);
      log.logOrderInsert(*message);
    }
  }
  route.mirror->inputOrderCache().recordInstrument(order.localOrderID, instrument);
  return result;
}

int KVTMMDaveriRerFast::insertOrders(const KVTOrderRequest* orders, size_t count) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (count > kBatchSlots) return kErrTooMany;
  if (orders == nullptr || count == 0) return kErrInvalidArgument;
  // The whole batch is judged before anything is written, so that a refusal leaves no gap in
  // the sequence numbers the trading system sees.
  for (size_t i = 0; i < count; ++i) {
    if (const int refused = checkOrderRequest(orders[i]); refused != 0) return refused;
  }

  int result;
  {
    // Always locked: the warm runner copies the first message.
    OrderGuard guard(orderLock_, true);
    for (size_t i = 0; i < count; ++i) {
      const KVTOrderRequest& order = orders[i];
      KvtOrderInsertMessage& message = insertTemplates_[i];
      stampExchangeOf(message.head, order.instrument->getExchange());
      stampInstrument(message, order.instrument->instrumentID, order.instrument->instrumentIndex);
      fillInsert(message, order, false);
      recordLocalId(route, order.localOrderID, order.instrument);
    }
    result = send(route, insertTemplates_, count * sizeof insertTemplates_[0]);
    if (route.tradeLog) {
      KvtTradeLogger& log = route.mirror->tradeLogger();
      for (size_t i = 0; i < count; ++i) {
        log.logInputOrder(insertTemplates_[i].head.requestID, orders[i]);
        log.logOrderInsert(insertTemplates_[i]);
      }
    }
  }
  if (result != 0) {
    KVT_LOG_ERROR("kvt-fast: orders insert send failed, error-code=%d, count=%d.", result,
                  static_cast<int>(count));
  }
  return result;
}

}  // namespace kvt
