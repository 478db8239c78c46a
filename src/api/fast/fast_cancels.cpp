// Cancels of orders, exec orders and quotes: by the record, by an id, in batches of up to 16,
// by filter and in masses of up to 300 ids. An id is looked up in the mirror unless the trading
// system cancels by local id, in which case a local id is sent as it is.
#include <cstring>

#include "api/fast/fast_api.h"
#include "foundation/log.h"
#include "mirror/session_storage.h"
#include "model/order.h"
#include "model/quote.h"

namespace kvt {
namespace {

// Four states count as still open for a cancel: accepted, queuing, part traded and received. Any
// other status fails the test, and the single-order paths then return kErrTooMany without writing
// a message.
bool isCancelable(uint8_t status) {
  return status == KVT_ORDER_STATUS_ACCEPTED || status == KVT_ORDER_STATUS_QUEUING ||
         status == KVT_ORDER_STATUS_PART_TRADED || status == KVT_ORDER_STATUS_RECEIVED;
}

// The same test for exec orders, but without the part-traded state, so an exec order record in
// that state is refused where an ordinary order would pass. storedExecCancel relies on this
// difference.
bool isExecCancelable(uint8_t status) {
  return status == KVT_ORDER_STATUS_ACCEPTED || status == KVT_ORDER_STATUS_QUEUING ||
         status == KVT_ORDER_STATUS_RECEIVED;
}

/// The order or exec order an id names; null for an unknown id type, no such order, or one
/// whose record went back to the pool.
const KVTOrder* findOrder(const KvtOrderContainer& orders, uint8_t idType, int id, bool exec) {
  const KvtOrderHandle* handle = nullptr;
  switch (idType) {
    case KVT_ORDER_ID_TYPE_LOCAL:
      handle = orders.findByLocalID(id);
      break;
    case KVT_ORDER_ID_TYPE_SYSTEM:
      handle = orders.findBySysID(id);
      break;
    case KVT_ORDER_ID_TYPE_EXCHANGE:
      // Only the exchange id depends on the exec argument: exec orders and ordinary orders are
      // found through separate lookups, so the caller must say which kind it means. Local and
      // system ids use one lookup for both.
      handle = exec ? orders.findExecByExchangeOrderID(id) : orders.findByExchangeOrderID(id);
      break;
    default:
      return nullptr;
  }
  // A handle can still be found after its record has gone, so null is tested twice in effect: here
  // for the handle, and by the caller for the record.
  return handle == nullptr ? nullptr : handle->record();
}

// The quote counterpart of findOrder. The container hands back the quote itself, with no handle in
// between, and an unknown id type gives null, which cancelQuoteBy reports as kErrNoSuchQuote.
const KVTQuote* findQuote(const KvtQuoteContainer& quotes, uint8_t idType, int id) {
  switch (idType) {
    case KVT_ORDER_ID_TYPE_LOCAL:
      return quotes.findByLocalID(id);
    case KVT_ORDER_ID_TYPE_SYSTEM:
      return quotes.findBySysID(id);
    case KVT_ORDER_ID_TYPE_EXCHANGE:
      return quotes.findByExchangeQuoteID(id);
    default:
      return nullptr;
  }
}

// The parameter is unsigned, so one upper bound covers the whole range. Callers test this before
// passing the selection to channelBytes. A new selection numbered above kChannelFixedThenAuto
// would be refused until the bound moves.
bool isKnownSelection(uint8_t selection) {
  return selection <= kChannelFixedThenAuto;
}

}  // namespace

// --- The shared steps ---

// Inline: the single cancel runs it.
template <class Message>
inline void KVTMMDaveriRerFast::fillCancel(const Route& route, Message& message,
                                           const CancelTarget& target) {
  // The target names its exchange in one of two ways: a caller's exchange for ids sent unchecked,
  // or the instrument of a stored record. Both are passed on.
  stampExchangeOf(route, message.head, target.exchange, target.instrument);
  // stampAction both stamps the header and yields the action number for the body, so it must run
  // once for each message that goes out. Calling fillCancel for a message that is then dropped
  // would use up a number.
  const ActionValues values{stampAction(message.head), target.systemOrderNo, target.localOrderNo,
                            target.channel};
  // The choice is made at compile time, and the untaken branch is not instantiated, so a quote
  // message need not fit fillOrderAction, nor an order message fillQuoteAction.
  if constexpr (Message::kKind == FastKind::QuoteAction) {
    fillQuoteAction(message, values);
  } else {
    fillOrderAction(message, values);
  }
}

// Slot 0 is also the first slot of every batch, so its content lasts only until the next cancel.
// Filling and sending therefore sit in one callable given to onRoute, and the logging callable
// reads the same slot.
int KVTMMDaveriRerFast::sendOrderCancel(const Route& route, const CancelTarget& target) {
  KvtOrderActionMessage& message = actionTemplates_[0];
  return onRoute(
      route,
      [&] {
        fillCancel(route, message, target);
        return send(route, &message, sizeof message);
      },
      [&] { route.mirror->tradeLogger().logOrderAction(message); });
}

// Works as sendOrderCancel does, but on a template of its own, so single quote cancels never
// overwrite the slots that order cancels fill.
int KVTMMDaveriRerFast::sendQuoteCancel(const Route& route, const CancelTarget& target) {
  KvtQuoteActionMessage& message = quoteActionTemplate_;
  return onRoute(
      route,
      [&] {
        fillCancel(route, message, target);
        return send(route, &message, sizeof message);
      },
      [&] { route.mirror->tradeLogger().logQuoteAction(message); });
}

// The extra instrument argument is separate from target.instrument: the target's one serves the
// exchange stamp, while this one is written into the message body. A stored exec order passes
// both; a cancel by local id passes null here.
int KVTMMDaveriRerFast::sendExecCancel(const Route& route, const CancelTarget& target,
                                       uint8_t execFlag, const KVTInstrument* instrument) {
  KvtExecOrderActionMessage& message = execActionTemplate_;
  return onRoute(
      route,
      [&] {
        stampExchangeOf(route, message.head, target.exchange, target.instrument);
        // The number is taken inside the sending callable, after the exchange stamp, and then
        // handed to fillExecOrderAction below.
        const uint32_t localActionNo = stampAction(message.head);
        if (instrument != nullptr) {
          stampInstrument(message, instrument->instrumentID, instrument->instrumentIndex);
        }
        fillExecOrderAction(message,
                            {localActionNo, target.systemOrderNo, target.localOrderNo, execFlag});
        return send(route, &message, sizeof message);
      },
      [&] { route.mirror->tradeLogger().logExecOrderAction(message); });
}

// Expects slots 0 to used - 1 to be filled without gaps and the caller to be still inside its
// OrderGuard, since the slots are read here twice, for the send and for the log.
int KVTMMDaveriRerFast::sendActionSlots(const Route& route, size_t used, bool log) {
  // The slots lie next to each other in one array, so a single send carries the whole batch: with
  // used = 3 it covers three times the size of one message.
  const int result = send(route, actionTemplates_, used * sizeof actionTemplates_[0]);
  // Logging follows the send, so it does not delay the batch, and it happens whatever the result
  // was.
  if (log && logs(route)) {
    KvtTradeLogger& logger = route.mirror->tradeLogger();
    for (size_t k = 0; k < used; ++k) logger.logOrderAction(actionTemplates_[k]);
  }
  return result;
}

int KVTMMDaveriRerFast::storedCancel(const Route& route, const KVTOrder* order, uint8_t selection,
                                     uint8_t channelID, bool checkStatus) {
  // Checks the record before reading its status, and the selection before channelBytes uses it.
  // The instrument is required because it is what names the exchange in the target below.
  if (order == nullptr || order->instrument == nullptr || !isKnownSelection(selection)) {
    return kErrInvalidArgument;
  }
  // An order no longer open gives kErrTooMany, the code the batch calls also return for a count
  // above their limit.
  if (checkStatus && !isCancelable(order->orderStatus)) return kErrTooMany;
  // The target carries both the system and the local number of the record. The exchange stays null
  // because the instrument stands in for it.
  return sendOrderCancel(
      route, {static_cast<uint32_t>(order->sysOrderID), static_cast<uint32_t>(order->localOrderID),
              channelBytes(selection, channelID), nullptr, order->instrument});
}

int KVTMMDaveriRerFast::storedQuoteCancel(const Route& route, const KVTQuote* quote,
                                          uint8_t selection, uint8_t channelID) {
  // Quotes are checked for presence, instrument and selection only; their status plays no part in
  // the decision.
  if (quote == nullptr || quote->getInstrument() == nullptr || !isKnownSelection(selection)) {
    return kErrInvalidArgument;
  }
  return sendQuoteCancel(
      route, {static_cast<uint32_t>(quote->sysOrderID), static_cast<uint32_t>(quote->localOrderID),
              channelBytes(selection, channelID), nullptr, quote->getInstrument()});
}

int KVTMMDaveriRerFast::storedExecCancel(const Route& route, const KVTOrder* order) {
  if (order == nullptr || order->instrument == nullptr) return kErrInvalidArgument;
  // Judged by the exec rule, so a part-traded status is refused here.
  if (!isExecCancelable(order->orderStatus)) return kErrTooMany;
  const CancelTarget target{static_cast<uint32_t>(order->sysOrderID),
                            static_cast<uint32_t>(order->localOrderID),
                            {},
                            nullptr,
                            order->instrument};
  // The flag is worked out from the record's order flag, type and direction. The cancel by local
  // id has no record and takes its flag from the input order table instead.
  return sendExecCancel(route, target,
                        execFlagOf(order->orderFlag, order->orderType, order->direction),
                        order->instrument);
}

KVTMMDaveriRerFast::CancelTarget KVTMMDaveriRerFast::localIdTarget(
    const Route& route, int localID, ChannelBytes channel, const KVTExchange* exchange) const {
  // Only the local number is known at this point, so the system number goes out as 0. An exchange
  // given by the caller settles the destination and makes the instrument lookup below unnecessary.
  CancelTarget target{0, static_cast<uint32_t>(localID), channel, exchange};
  if (exchange == nullptr) {
    // The table answers only ids inside its range, and only on several exchanges.
    const KvtInputOrderCache& table = route.mirror->inputOrderCache();
    if (table.keepsInstruments()) target.instrument = table.instrumentOf(localID);
  }
  return target;
}

bool KVTMMDaveriRerFast::localIdInRange(const Route& route, int localID) const {
  // Both ends are included: with a maximum of 1000, ids 1 and 1000 pass, while 0, -5 and 1001 are
  // refused.
  return localID >= 1 && localID <= route.mirror->inputOrderCache().maxLocalID();
}

// --- Orders ---

int KVTMMDaveriRerFast::cancelOrderBy(const Route& route, uint8_t idType, int orderID,
                                      const KVTExchange* exchange, uint8_t selection,
                                      uint8_t channelID, bool systemIdDirect) {
  // The shortest path: the system id goes straight into the message with local number 0, and no
  // record is consulted. An unknown or finished order is thus not noticed here. Callers that have
  // no exchange to offer pass systemIdDirect as false and get the lookup instead.
  if (systemIdDirect && idType == KVT_ORDER_ID_TYPE_SYSTEM) {
    if (!isKnownSelection(selection)) return kErrInvalidArgument;
    return sendOrderCancel(
        route, {static_cast<uint32_t>(orderID), 0, channelBytes(selection, channelID), exchange});
  }
  // A local id takes this path only if the trading system accepts it; otherwise it falls through
  // to the mirror lookup below. The range is judged before the selection, so an id of 0 gives
  // kErrLocalIdOutOfRange even when the selection is unknown too.
  if (idType == KVT_ORDER_ID_TYPE_LOCAL && cancelsByLocalId()) {
    if (!localIdInRange(route, orderID)) return kErrLocalIdOutOfRange;
    if (!isKnownSelection(selection)) return kErrInvalidArgument;
    return sendOrderCancel(
        route, localIdTarget(route, orderID, channelBytes(selection, channelID), exchange));
  }
  const KVTOrder* order = findOrder(route.mirror->orders(), idType, orderID, false);
  // Tested here so that a missing order is told apart from a bad argument; storedCancel would
  // answer kErrInvalidArgument for the same null.
  if (order == nullptr) return kErrNoSuchOrder;
  return storedCancel(route, order, selection, channelID, true);
}

int KVTMMDaveriRerFast::cancelOrder(const KVTOrder* order) {
  // The plain route: the record's checks, the message and its send, nothing else.
  if (UdpTransporter* transporter = plainRoute()) {
    // These two checks repeat those of storedCancel in the same order with the same codes, so the
    // caller gets the same refusal on either path. Keep them in step. The selection needs no
    // check, being the constant kChannelAny.
    if (order == nullptr || order->instrument == nullptr) return kErrInvalidArgument;
    if (!isCancelable(order->orderStatus)) return kErrTooMany;
    // The relaxed load reads the value atomically but orders no other memory access around it.
    const Route route{nullptr, transporter, preparedExtras_.load(std::memory_order_relaxed)};
    KvtOrderActionMessage& message = actionTemplates_[0];
    fillCancel(
        route, message,
        {static_cast<uint32_t>(order->sysOrderID), static_cast<uint32_t>(order->localOrderID),
         channelBytes(kChannelAny, 0), nullptr, order->instrument});
    // Sends without going through onRoute, so neither its handling nor the trade log callable of
    // sendOrderCancel applies here.
    return send(transporter, &message, sizeof message);
  }
  return cancelOrderOnRoute(order);
}

int KVTMMDaveriRerFast::cancelOrderOnRoute(const KVTOrder* order) {
  Route route;
  // open fills the route and returns 0, or returns the code to hand back. It has to come first,
  // since later steps reach the mirror and the templates through the route.
  if (const int refused = open(route); refused != 0) return refused;
  return storedCancel(route, order, kChannelAny, 0, true);
}

int KVTMMDaveriRerFast::cancelOrder(uint8_t idType, int orderID) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  // With no exchange from the caller, a system id is looked up in the mirror, and the record's
  // instrument supplies the exchange. The status check then applies as well.
  return cancelOrderBy(route, idType, orderID, nullptr, kChannelAny, 0, false);
}

int KVTMMDaveriRerFast::cancelOrder(uint8_t idType, int orderID, const KVTExchange* exchange) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  // Passing true lets a system id go out unchecked to the given exchange. Other id types follow
  // the same paths as in the overload without an exchange.
  return cancelOrderBy(route, idType, orderID, exchange, kChannelAny, 0, true);
}

int KVTMMDaveriRerFast::cancelOrder(const KVTCancelRequest& request, const KVTExchange* exchange) {
  constexpr uint8_t kExtendedCancel = 2;
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  // Requests of any kind other than 2 are refused, though only after open, so a route that cannot
  // be opened is reported first.
  if (request.kind != kExtendedCancel) return kErrNotSupported;
  return cancelOrderBy(route, request.idType, request.orderID, exchange,
                       request.channelSelectionType, request.channelID, true);
}

int KVTMMDaveriRerFast::cancelOrders(const KVTOrder* const* orders, size_t count) {
  // An empty batch is refused here, before the route is opened.
  if (orders == nullptr || count == 0) return kErrInvalidArgument;
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (count > kBatchSlots) return kErrTooMany;
  // The whole list is checked before the first slot is stamped, so one null entry refuses the
  // batch without using action numbers or sending a part of it. The order status is not looked at.
  for (size_t k = 0; k < count; ++k) {
    if (orders[k] == nullptr || orders[k]->instrument == nullptr) return kErrInvalidArgument;
  }
  int result;
  {
    // The guard spans filling and sending, as the slots are shared by all order batches. The error
    // log below runs after it is released.
    OrderGuard guard(orderLock_, locks(route));
    for (size_t k = 0; k < count; ++k) {
      const KVTOrder& order = *orders[k];
      fillCancel(route, actionTemplates_[k],
                 {static_cast<uint32_t>(order.sysOrderID),
                  static_cast<uint32_t>(order.localOrderID),
                  {},
                  nullptr,
                  order.instrument});
    }
    // Passing false means this batch leaves no entries in the trade log.
    result = sendActionSlots(route, count, false);
  }
  if (result != 0) {
    KVT_LOG_ERROR("kvt-fast: orders action send failed, error-code=%d, count=%d.", result,
                  static_cast<int>(count));
  }
  return result;
}

int KVTMMDaveriRerFast::cancelOrders(uint8_t idType, const int* orderIDs, size_t count) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (count > kBatchSlots) return kErrTooMany;
  if (orderIDs == nullptr && count > 0) return kErrInvalidArgument;

  if (idType == KVT_ORDER_ID_TYPE_LOCAL && cancelsByLocalId()) {
    // Local ids go out as they are; the trading system judges ids outside the range.
    int result;
    {
      OrderGuard guard(orderLock_, locks(route));
      for (size_t k = 0; k < count; ++k) {
        // Each id becomes one message in its own slot, in list order, with an empty channel
        // choice.
        fillCancel(route, actionTemplates_[k], localIdTarget(route, orderIDs[k], {}, nullptr));
      }
      result = send(route, actionTemplates_, count * sizeof actionTemplates_[0]);
      // On this path entries are written only after a successful send, whereas sendActionSlots
      // logs regardless of the result.
      if (result == 0 && logs(route)) {
        KvtTradeLogger& logger = route.mirror->tradeLogger();
        for (size_t k = 0; k < count; ++k) logger.logOrderAction(actionTemplates_[k]);
      }
    }
    if (result != 0) KVT_LOG_ERROR("kvt-fast: orders action send failed, error-code=%d.", result);
    return result;
  }

  int result;
  size_t used = 0;
  {
    OrderGuard guard(orderLock_, locks(route));
    for (size_t k = 0; k < count; ++k) {
      const KVTOrder* order = findOrder(route.mirror->orders(), idType, orderIDs[k], false);
      // An id without a usable record is skipped and the rest still go out. Because used advances
      // only for a match, the slots stay packed: ids 7, 8, 9 with 8 unknown fill slots 0 and 1,
      // and used ends at 2.
      if (order == nullptr || order->instrument == nullptr) continue;
      fillCancel(route, actionTemplates_[used++],
                 {static_cast<uint32_t>(order->sysOrderID),
                  static_cast<uint32_t>(order->localOrderID),
                  {},
                  nullptr,
                  order->instrument});
    }
    // Nothing has been stamped when no id matched, so leaving here uses no action number.
    if (used == 0) return kErrNoSuchOrder;
    result = sendActionSlots(route, used, true);
  }
  if (result != 0) {
    KVT_LOG_ERROR("kvt-fast: orders action send failed, error-code=%d, count=%d.", result,
                  static_cast<int>(used));
  }
  return result;
}

int KVTMMDaveriRerFast::cancelOrders(const KVTCancelRequest* requests, size_t count,
                                     const KVTExchange* exchange) {
  // Passing true allows lookup in the mirror; the name is used only as the prefix of the error
  // line.
  return cancelRequestList(requests, count, exchange, true, "kvt-fast");
}

int KVTMMDaveriRerFast::cancelRequestList(const KVTCancelRequest* requests, size_t count,
                                          const KVTExchange* exchange, bool lookUp,
                                          const char* who) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (count > kBatchSlots) return kErrTooMany;
  if (requests == nullptr && count > 0) return kErrInvalidArgument;
  int result;
  size_t used = 0;
  {
    OrderGuard guard(orderLock_, locks(route));
    // A request that names no order is skipped unjudged. Every request that goes out is judged
    // before any is written, so that a refusal leaves no gap in the sequence numbers.
    CancelTarget targets[kBatchSlots];
    for (size_t k = 0; k < count; ++k) {
      const KVTCancelRequest& request = requests[k];
      CancelTarget target;
      // The caller's exchange counts for ids sent as they are. A looked-up order ignores it and
      // uses its own instrument.
      if (request.idType == KVT_ORDER_ID_TYPE_LOCAL && cancelsByLocalId()) {
        target = localIdTarget(route, request.orderID, {}, exchange);
      } else if (!lookUp) {
        // Without a mirror of orders only a system id names an order by itself.
        if (request.idType != KVT_ORDER_ID_TYPE_SYSTEM) continue;
        target = {static_cast<uint32_t>(request.orderID), 0, {}, exchange};
      } else {
        const KVTOrder* order =
            findOrder(route.mirror->orders(), request.idType, request.orderID, false);
        if (order == nullptr || order->instrument == nullptr) continue;
        target = {static_cast<uint32_t>(order->sysOrderID),
                  static_cast<uint32_t>(order->localOrderID),
                  {},
                  nullptr,
                  order->instrument};
      }
      // Reached only by requests that will go out. One unknown selection refuses the whole list,
      // even if earlier requests were already accepted into targets.
      if (!isKnownSelection(request.channelSelectionType)) return kErrInvalidArgument;
      target.channel = channelBytes(request.channelSelectionType, request.channelID);
      targets[used++] = target;
    }
    if (used == 0) return kErrNoSuchOrder;
    // Stamping starts only now, when no refusal can follow, so action numbers are taken for
    // exactly the messages sent.
    for (size_t k = 0; k < used; ++k) fillCancel(route, actionTemplates_[k], targets[k]);
    result = sendActionSlots(route, used, true);
  }
  if (result != 0) {
    KVT_LOG_ERROR("%s: orders action send failed, error-code=%d, count=%d.", who, result,
                  static_cast<int>(used));
  }
  return result;
}

int KVTMMDaveriRerFast::cancelOrders(const char* instrumentFilter, uint16_t productFilter) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  // strnlen reads at most one character beyond the limit, so an overlong or unterminated filter is
  // detected without scanning on. With a limit of 8, a filter of 8 characters passes and one of 9
  // is refused.
  if (instrumentFilter == nullptr || !isKnownProductFilter(productFilter) ||
      strnlen(instrumentFilter, kBatchFilterLength + 1) > kBatchFilterLength) {
    return kErrInvalidArgument;
  }
  // The message is stamped for the exchange at index 0, whatever the filters name.
  const KVTExchangeInternal* first = route.mirror->exchanges().getByIndex(0);
  if (first == nullptr) return kErrInvalidArgument;
  // Held until return, so the shared batch template cannot be refilled by another locked call
  // between stamping and sending.
  OrderGuard guard(orderLock_, locks(route));
  KvtBatchOrderActionMessage& message = batchActionTemplate_;
  stampExchange(message.head, first->clientIndex, first->token);
  fillBatchOrderAction(message, stampAction(message.head), productFilter, instrumentFilter);
  return send(route, &message, sizeof message);
}

template <class Message>
int KVTMMDaveriRerFast::massCancel(Message& message, uint8_t idType, const uint32_t* ids,
                                   size_t count, const KVTExchange* exchange) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  // Checked ahead of the arguments, so while mass cancels are off even a malformed call gets
  // kErrNotSupported.
  if (!massCancelEnabled_.load(std::memory_order_acquire)) return kErrNotSupported;
  if (count > kMassActionMaxIds) return kErrTooMany;
  // Leaving out the exchange is allowed only when there is a single one, which is then the entry
  // at index 0. With several, the destination would be ambiguous and the call is refused.
  if (exchange == nullptr) {
    if (!singleExchange_.load(std::memory_order_acquire)) return kErrInvalidArgument;
    exchange = route.mirror->exchanges().getByIndex(0);
    if (exchange == nullptr) return kErrInvalidArgument;
  }
  // The ids are sent without a lookup, so they must be of a type the receiver can use: exchange
  // ids are refused, and local ids need a trading system that cancels by them.
  if (idType == KVT_ORDER_ID_TYPE_EXCHANGE) return kErrNotSupported;
  if (idType == KVT_ORDER_ID_TYPE_LOCAL && !cancelsByLocalId()) return kErrNoLocalIdCancel;
  if (ids == nullptr && count > 0) return kErrInvalidArgument;

  int result;
  {
    OrderGuard guard(orderLock_, locks(route));
    stampExchange(message.head, exchange->clientIndex, exchange->token);
    // The count was limited to kMassActionMaxIds above, so narrowing it to 16 bits loses nothing
    // for the masses of up to 300 ids. The full message is sent even when fewer ids are filled in.
    fillMassAction(message, stampAction(message.head), idType, ids, static_cast<uint16_t>(count));
    result = send(route, &message, sizeof message);
  }
  // One template serves orders and quotes; the message kind only picks the wording of the error
  // line.
  if (result != 0 && Message::kKind == FastKind::MassOrderAction) {
    KVT_LOG_ERROR("kvt-fast: mass-orders action send failed, error-code=%d, count=%d.", result,
                  static_cast<int>(count));
  } else if (result != 0) {
    KVT_LOG_ERROR("kvt-fast: mass-quotes action send failed, error-code=%d, count=%d.", result,
                  static_cast<int>(count));
  }
  return result;
}

int KVTMMDaveriRerFast::cancelMassOrders(uint8_t idType, const uint32_t* orderIDs, size_t count,
                                         const KVTExchange* exchange) {
  return massCancel(massOrderActionTemplate_, idType, orderIDs, count, exchange);
}

// --- Exec orders ---

int KVTMMDaveriRerFast::cancelExecBy(const Route& route, uint8_t idType, int orderID,
                                     const KVTExchange* exchange) {
  if (idType == KVT_ORDER_ID_TYPE_LOCAL && cancelsByLocalId()) {
    if (!localIdInRange(route, orderID)) return kErrLocalIdOutOfRange;
    const KvtInputOrderCache& table = route.mirror->inputOrderCache();
    // Without a record, the flag comes from the table's entry for this id, and is 0 when the table
    // does not work by local id. The range check above keeps the lookup within the table's ids.
    const uint8_t execFlag = table.cancelByLocalID() ? table.execFlagOf(orderID) : 0;
    return sendExecCancel(route, localIdTarget(route, orderID, {}, exchange), execFlag, nullptr);
  }
  // The true selects the exec lookup for exchange ids.
  const KVTOrder* order = findOrder(route.mirror->orders(), idType, orderID, true);
  if (order == nullptr) return kErrNoSuchOrder;
  return storedExecCancel(route, order);
}

int KVTMMDaveriRerFast::cancelExecOrder(const KVTOrder* order) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  return storedExecCancel(route, order);
}

int KVTMMDaveriRerFast::cancelExecOrder(uint8_t idType, int orderID) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  return cancelExecBy(route, idType, orderID, nullptr);
}

int KVTMMDaveriRerFast::cancelExecOrder(uint8_t idType, int orderID, const KVTExchange* exchange) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  return cancelExecBy(route, idType, orderID, exchange);
}

// --- Quotes ---

int KVTMMDaveriRerFast::cancelQuoteBy(const Route& route, uint8_t idType, int quoteID,
                                      const KVTExchange* exchange, uint8_t selection,
                                      uint8_t channelID) {
  // A system id goes out directly only if the caller names the exchange. With a null exchange it
  // falls through to the lookup, where the quote's instrument supplies it.
  if (idType == KVT_ORDER_ID_TYPE_SYSTEM && exchange != nullptr) {
    if (!isKnownSelection(selection)) return kErrInvalidArgument;
    return sendQuoteCancel(
        route, {static_cast<uint32_t>(quoteID), 0, channelBytes(selection, channelID), exchange});
  }
  if (idType == KVT_ORDER_ID_TYPE_LOCAL && cancelsByLocalId()) {
    if (!localIdInRange(route, quoteID)) return kErrLocalIdOutOfRange;
    if (!isKnownSelection(selection)) return kErrInvalidArgument;
    return sendQuoteCancel(
        route, localIdTarget(route, quoteID, channelBytes(selection, channelID), exchange));
  }
  // Reached by exchange ids, by system ids without an exchange, and by local ids when the trading
  // system does not cancel by them.
  const KVTQuote* quote = findQuote(route.mirror->quotes(), idType, quoteID);
  if (quote == nullptr) return kErrNoSuchQuote;
  return storedQuoteCancel(route, quote, selection, channelID);
}

int KVTMMDaveriRerFast::cancelQuote(const KVTQuote* quote) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  return storedQuoteCancel(route, quote, kChannelAny, 0);
}

int KVTMMDaveriRerFast::cancelQuote(uint8_t idType, int quoteID) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  return cancelQuoteBy(route, idType, quoteID, nullptr, kChannelAny, 0);
}

int KVTMMDaveriRerFast::cancelQuote(uint8_t idType, int quoteID, const KVTExchange* exchange) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  return cancelQuoteBy(route, idType, quoteID, exchange, kChannelAny, 0);
}

int KVTMMDaveriRerFast::cancelQuote(const KVTCancelRequest& request, const KVTExchange* exchange) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  // The request's orderID field carries the quote id here. Its kind is not examined, unlike in the
  // order overload, which accepts one kind only.
  return cancelQuoteBy(route, request.idType, request.orderID, exchange,
                       request.channelSelectionType, request.channelID);
}

int KVTMMDaveriRerFast::cancelMassQuotes(uint8_t idType, const uint32_t* quoteIDs, size_t count,
                                         const KVTExchange* exchange) {
  // Uses its own template, yet still takes orderLock_ inside massCancel, as mass order cancels do.
  return massCancel(massQuoteActionTemplate_, idType, quoteIDs, count, exchange);
}

}  // namespace kvt
