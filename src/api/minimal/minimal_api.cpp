// The minimal run mode's cancels: the forms that need a stored record are refused, the others
// go through the normal run mode's cancels by id, which then never look anything up.
#include "api/minimal/minimal_api.h"

#include "wire/fast_message_fill.h"

namespace kvt {

namespace {

/// The cancel request of the extended form, the only kind an order cancel takes.
constexpr uint8_t kExtendedCancel = 2;

}  // namespace

KVTMMDaveriRerMinimal::~KVTMMDaveriRerMinimal() {
  // No session thread may call into this object while its parts go.
  destroyIfStarted();
}

bool KVTMMDaveriRerMinimal::namesOrderAlone(uint8_t idType) const {
  return idType == KVT_ORDER_ID_TYPE_SYSTEM ||
         (idType == KVT_ORDER_ID_TYPE_LOCAL && cancelsByLocalId());
}

bool KVTMMDaveriRerMinimal::namesQuoteAlone(uint8_t idType, const KVTExchange* exchange) const {
  return (idType == KVT_ORDER_ID_TYPE_SYSTEM && exchange != nullptr) ||
         (idType == KVT_ORDER_ID_TYPE_LOCAL && cancelsByLocalId());
}

// --- Orders ---

int KVTMMDaveriRerMinimal::cancelOrder(const KVTOrder*) {
  return kErrNotSupported;
}

int KVTMMDaveriRerMinimal::cancelOrder(uint8_t, int) {
  return kErrNotSupported;
}

int KVTMMDaveriRerMinimal::cancelOrder(uint8_t idType, int orderID, const KVTExchange* exchange) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (lacksExchange(exchange)) return kErrInvalidArgument;
  if (!namesOrderAlone(idType)) return kErrNotSupported;
  return cancelOrderBy(route, idType, orderID, exchange, kChannelAny, 0, true);
}

int KVTMMDaveriRerMinimal::cancelOrder(const KVTCancelRequest& request,
                                       const KVTExchange* exchange) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (lacksExchange(exchange)) return kErrInvalidArgument;
  if (request.kind != kExtendedCancel || !namesOrderAlone(request.idType)) {
    return kErrNotSupported;
  }
  return cancelOrderBy(route, request.idType, request.orderID, exchange,
                       request.channelSelectionType, request.channelID, true);
}

int KVTMMDaveriRerMinimal::cancelOrders(const KVTOrder* const*, size_t) {
  return kErrNotSupported;
}

int KVTMMDaveriRerMinimal::cancelOrders(uint8_t, const int*, size_t) {
  return kErrNotSupported;
}

int KVTMMDaveriRerMinimal::cancelOrders(const KVTCancelRequest* requests, size_t count,
                                        const KVTExchange* exchange) {
  return cancelRequestList(requests, count, exchange, false, "kvt-minimal");
}

// --- Exec orders ---

int KVTMMDaveriRerMinimal::cancelExecOrder(const KVTOrder*) {
  return kErrNotSupported;
}

int KVTMMDaveriRerMinimal::cancelExecOrder(uint8_t, int) {
  return kErrNotSupported;
}

int KVTMMDaveriRerMinimal::cancelExecOrder(uint8_t idType, int orderID,
                                           const KVTExchange* exchange) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (lacksExchange(exchange)) return kErrInvalidArgument;
  // An exec order's system id is no cancel the trading system takes on this path.
  if (idType != KVT_ORDER_ID_TYPE_LOCAL || !cancelsByLocalId()) return kErrNotSupported;
  return cancelExecBy(route, idType, orderID, exchange);
}

// --- Quotes ---

int KVTMMDaveriRerMinimal::cancelQuote(const KVTQuote*) {
  return kErrNotSupported;
}

int KVTMMDaveriRerMinimal::cancelQuote(uint8_t, int) {
  return kErrNotSupported;
}

int KVTMMDaveriRerMinimal::cancelQuote(uint8_t idType, int quoteID, const KVTExchange* exchange) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (lacksExchange(exchange)) return kErrInvalidArgument;
  if (!namesQuoteAlone(idType, exchange)) return kErrNotSupported;
  return cancelQuoteBy(route, idType, quoteID, exchange, kChannelAny, 0);
}

int KVTMMDaveriRerMinimal::cancelQuote(const KVTCancelRequest& request,
                                       const KVTExchange* exchange) {
  // Neither the exchange nor the request's kind is asked for here: a local id finds its
  // exchange in the local-ID table.
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (!namesQuoteAlone(request.idType, exchange)) return kErrNotSupported;
  return cancelQuoteBy(route, request.idType, request.orderID, exchange,
                       request.channelSelectionType, request.channelID);
}

// --- Searches ---

int KVTMMDaveriRerMinimal::findOrders(const KVTOrderFilter&, uint32_t, const KVTOrder**) {
  return kErrNotSupported;
}

int KVTMMDaveriRerMinimal::findTrades(const KVTTradeFilter&, uint32_t, const KVTTrade**) {
  return kErrNotSupported;
}

int KVTMMDaveriRerMinimal::findQuotes(const KVTQuoteFilter&, uint32_t, const KVTQuote**) {
  return kErrNotSupported;
}

}  // namespace kvt
