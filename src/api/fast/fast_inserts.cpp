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
  // Either volume above 16 bits sets a bit above them in the two together.
  if ((order.volume | order.minVolume) > kMaxWireVolume) return kErrInvalidArgument;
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

inline int KVTMMDaveriRerFast::fillAndSendInsert(UdpTransporter* transporter,
                                                 const KVTOrderRequest& order) {
  MessageTemplate& packet = recordOf(order.instrument)->orderInsertTemplate();
  const int flags = fillInsert(*packet.as<KvtOrderInsertMessage>(), order, true);
  return sendPacket<KvtOrderInsertMessage>(transporter, packet, flags);
}

// The local id names its instrument before the order leaves, so that a cancel by local id sent
// as soon as the insert returns finds the order's exchange.

int KVTMMDaveriRerFast::insertOrder(const KVTOrderRequest& order) {
  // The plain route: the message and its send, nothing else.
  if (UdpTransporter* transporter = plainRoute()) {
    if (const int refused = checkOrderRequest(order); refused != 0) return refused;
    recordLocalId(preparedMirror_.load(std::memory_order_relaxed), order.localOrderID,
                  order.instrument);
    return fillAndSendInsert(transporter, order);
  }
  return insertOrderOnRoute(order);
}

int KVTMMDaveriRerFast::insertOrderOnRoute(const KVTOrderRequest& order) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (const int refused = checkOrderRequest(order); refused != 0) return refused;
  recordLocalId(route.mirror, order.localOrderID, order.instrument);
  return onRoute(
      route, [&] { return fillAndSendInsert(route.transporter, order); },
      [&] {
        const auto& message =
            *recordOf(order.instrument)->orderInsertTemplate().as<KvtOrderInsertMessage>();
        KvtTradeLogger& log = route.mirror->tradeLogger();
        log.logInputOrder(message.head.requestID, order);
        log.logOrderInsert(message);
      });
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
      stampExchangeOf(route, message.head, nullptr, order.instrument);
      stampInstrument(message, order.instrument->instrumentID, order.instrument->instrumentIndex);
      fillInsert(message, order, false);
      recordLocalId(route.mirror, order.localOrderID, order.instrument);
    }
    result = send(route, insertTemplates_, count * sizeof insertTemplates_[0]);
    if (logs(route)) {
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
