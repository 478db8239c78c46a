// Exec orders, quotes, quote demands and position combinations.
#include <limits>

#include "api/fast/fast_api.h"
#include "mirror/session_storage.h"
#include "model/instrument.h"
#include "model/public_part.h"
#include "wire/fast_insert_type.h"

namespace kvt {
namespace {

// This is 65535. The quote and combination checks refuse a larger volume before any message is
// filled, since it would not fit in 16 bits.
constexpr uint32_t kMaxWireVolume = std::numeric_limits<uint16_t>::max();

bool isDirection(uint8_t direction) {
  return direction == KVT_DIRECTION_BUY || direction == KVT_DIRECTION_SELL;
}

// A quote takes only these two order types; checkQuoteRequest refuses every other value as an
// invalid argument.
bool isQuoteOrderType(uint8_t orderType) {
  return orderType == KVT_ORDER_TYPE_LIMIT || orderType == kFastOrderTypeFifth;
}

}  // namespace

// Every refusal comes before the first stamp, so a rejected exec order uses up no sequence number.
// The first callable given to onRoute fills and sends the message, and the second logs it.
int KVTMMDaveriRerFast::insertExecOrder(const KVTExecOrderRequest& order) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (order.channelSelectionType > kChannelFixedThenAuto || !isDirection(order.direction)) {
    return kErrInvalidArgument;
  }
  const KVTInstrument* instrument = order.instrument;
  if (instrument == nullptr) return kErrNoInstrument;

  // One member message serves all exec orders, so each call overwrites the previous one. The log
  // step reads the same message and therefore shows the request id that was stamped for this send.
  KvtExecOrderInsertMessage& message = execInsertTemplate_;
  const int result = onRoute(
      route,
      [&] {
        stampExchangeOf(route, message.head, nullptr, instrument);
        stampInsert(message.head);
        stampInstrument(message, instrument->instrumentID, instrument->instrumentIndex);
        fillExecOrderInsert(
            message,
            {static_cast<uint32_t>(order.localOrderID), order.volume, order.minProfit,
             order.orderFlag, order.orderType, order.direction, order.offsetFlag, order.hedgeFlag,
             channelBytes(order.channelSelectionType, order.channelID), order.userRef});
        return send(route, &message, sizeof message);
      },
      [&] {
        KvtTradeLogger& log = route.mirror->tradeLogger();
        log.logExecOrder(message.head.requestID, order);
        log.logExecOrderInsert(message);
      });
  // The send's result is not consulted here: the entry is written whenever the table serves
  // cancels by local id, and the result goes back to the caller unchanged.
  KvtInputOrderCache& table = route.mirror->inputOrderCache();
  if (table.cancelByLocalID()) {
    // The exec cancel by local id sends the flag back.
    recordLocalId(route.mirror, order.localOrderID, instrument);
    table.setExecFlag(order.localOrderID,
                      execFlagOf(order.orderFlag, order.orderType, order.direction));
  }
  return result;
}

// Returns 0 for a quote that may be sent. Both quote routes run it before recordLocalId and before
// the instrument's packet is touched, because both of those use the instrument.
inline int KVTMMDaveriRerFast::checkQuoteRequest(const KVTQuoteRequest& quote) {
  if (!isQuoteOrderType(quote.orderType) || quote.channelSelectionType > kChannelFixedThenAuto) {
    return kErrInvalidArgument;
  }
  if (quote.instrument == nullptr) return kErrNoInstrument;
  // One comparison covers both sides. A bid of 65536 with an ask of 1 gives 65537 and is refused;
  // 40000 with 30000 gives 64880 and passes, because the two are combined bit by bit and not
  // added.
  if ((quote.bidVolume | quote.askVolume) > kMaxWireVolume) return kErrInvalidArgument;
  return 0;
}

// Finds the packet kept in the instrument's own record for this message type. The instrument must
// not be null, and the caller must read the packet as the same Message, since the two kinds have
// separate packets. The const is cast away because the packet is written for each quote.
template <class Message>
MessageTemplate& KVTMMDaveriRerFast::quotePacketOf(const KVTQuoteRequest& quote) {
  auto* record = internalOf<KVTInstrumentInternal>(const_cast<KVTInstrument*>(quote.instrument));
  MessageTemplate& packet = Message::kKind == FastKind::QuoteInsert
                                ? record->quoteInsertTemplate()
                                : record->quoteInsertExTemplate();
  return packet;
}

// No instrument is stamped here, unlike for exec orders and demands: the packet already belongs to
// the quote's instrument. Only the head's counters and the quote's own fields change from one send
// to the next.
template <class Message>
int KVTMMDaveriRerFast::fillAndSendQuote(UdpTransporter* transporter,
                                         const KVTQuoteRequest& quote) {
  MessageTemplate& packet = quotePacketOf<Message>(quote);
  auto* message = packet.as<Message>();
  stampInsert(message->head);
  fillQuoteInsert(*message,
                  {static_cast<uint32_t>(quote.localOrderID), quote.orderType, quote.bidOffsetFlag,
                   quote.bidPrice, quote.bidVolume, quote.askOffsetFlag, quote.askPrice,
                   quote.askVolume, channelBytes(quote.channelSelectionType, quote.channelID),
                   static_cast<int32_t>(quote.userRef), quote.replaceType, quote.replaceOrderId});
  return sendPacket<Message>(transporter, packet, 0);
}

int KVTMMDaveriRerFast::insertQuote(const KVTQuoteRequest& quote) {
  // The plain route: the message and its send, nothing else.
  if (UdpTransporter* transporter = plainRoute()) {
    if (const int refused = checkQuoteRequest(quote); refused != 0) return refused;
    // As with orders, the local id is recorded before the quote leaves, so that a cancel by local
    // id sent right after the return finds its exchange.
    recordLocalId(preparedMirror_.load(std::memory_order_relaxed), quote.localOrderID,
                  quote.instrument);
    // The flag is read anew for each quote and chooses the message type, and with it the packet:
    // the extended form when replacing is enabled, the plain form otherwise.
    return quoteReplaceEnabled_.load(std::memory_order_acquire)
               ? fillAndSendQuote<KvtQuoteInsertExMessage>(transporter, quote)
               : fillAndSendQuote<KvtQuoteInsertMessage>(transporter, quote);
  }
  return insertQuoteOnRoute(quote);
}

template <class Message>
int KVTMMDaveriRerFast::sendQuoteOnRoute(const Route& route, const KVTQuoteRequest& quote) {
  return onRoute(
      route, [&] { return fillAndSendQuote<Message>(route.transporter, quote); },
      [&] {
        // This is the packet that the send step has just filled, found again by the same Message
        // type, so the log gets the request id that went out.
        const Message& message = *quotePacketOf<Message>(quote).template as<Message>();
        KvtTradeLogger& log = route.mirror->tradeLogger();
        log.logInputQuote(message.head.requestID, quote);
        // The branch is settled at compile time, so each logging call is compiled only for the
        // message type it takes.
        if constexpr (Message::kKind == FastKind::QuoteInsert) {
          log.logQuoteInsert(message);
        } else {
          log.logQuoteInsertEx(message);
        }
      });
}

// Taken when plainRoute gives no transporter. The route is opened first, so its refusal is
// reported ahead of a fault in the quote itself.
int KVTMMDaveriRerFast::insertQuoteOnRoute(const KVTQuoteRequest& quote) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (const int refused = checkQuoteRequest(quote); refused != 0) return refused;
  recordLocalId(route.mirror, quote.localOrderID, quote.instrument);
  return quoteReplaceEnabled_.load(std::memory_order_acquire)
             ? sendQuoteOnRoute<KvtQuoteInsertExMessage>(route, quote)
             : sendQuoteOnRoute<KvtQuoteInsertMessage>(route, quote);
}

int KVTMMDaveriRerFast::demandQuote(const KVTInstrument* instrument, uint32_t localOrderID) {
  KVTQuoteDemand demand{};
  // The id only changes sign on the way and is cast back when the message is filled: 4294967295
  // becomes -1 here and 4294967295 again there.
  demand.localOrderID = static_cast<int32_t>(localOrderID);
  demand.instrument = instrument;
  return demandQuote(demand);
}

int KVTMMDaveriRerFast::demandQuote(const KVTQuoteDemand& demand) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  if (demand.channelSelectionType > kChannelFixedThenAuto) return kErrInvalidArgument;
  const KVTInstrument* instrument = demand.instrument;
  if (instrument == nullptr) return kErrNoInstrument;

  // This message is a member shared by all demands, so everything written to it, the exchange
  // included, is written inside the send step.
  KvtQuoteDemandMessage& message = quoteDemandTemplate_;
  return onRoute(
      route,
      [&] {
        // A demand always names its instrument's exchange, whatever the account's count.
        if (const KVTExchange* exchange = instrument->getExchange(); exchange != nullptr) {
          stampExchange(message.head, exchange->clientIndex, exchange->token);
        }
        stampInsert(message.head);
        stampInstrument(message, instrument->instrumentID, instrument->instrumentIndex);
        fillQuoteDemand(
            message, {static_cast<uint32_t>(demand.localOrderID),
                      channelBytes(demand.channelSelectionType, demand.channelID), demand.userRef});
        return send(route, &message, sizeof message);
      },
      [&] {
        KvtTradeLogger& log = route.mirror->tradeLogger();
        log.logInputQuoteDemand(message.head.requestID, demand);
        log.logQuoteDemand(message);
      });
}

int KVTMMDaveriRerFast::combinePositions(const KVTCombPositionRequest& request) {
  Route route;
  if (const int refused = open(route); refused != 0) return refused;
  // Combinations need their own switch turned on and are refused in the minimal run mode, however
  // valid the request is.
  if (!positionCombEnabled_.load(std::memory_order_acquire) ||
      minimalRunMode_.load(std::memory_order_acquire)) {
    return kErrNotSupported;
  }
  // The limit is tighter than for the other requests, which also accept kChannelFixedThenAuto; of
  // the channel bytes, only the front is passed on below.
  if (request.channelSelectionType > kChannelFixed) return kErrInvalidArgument;
  const KVTCombInstrument* instrument = request.combInstrument;
  if (instrument == nullptr) return kErrNoInstrument;
  if (request.volume > kMaxWireVolume) return kErrInvalidArgument;

  // The message is local to the call, so it has to be reset first, and its exchange can be stamped
  // before onRoute without touching another call's data. With no exchange, the head keeps what the
  // reset gave it.
  KvtCombPositionInsertMessage message;
  resetTemplate(message);
  if (const KVTExchange* exchange = instrument->getExchange(); exchange != nullptr) {
    stampExchange(message.head, exchange->clientIndex, exchange->token);
  }
  // The counters are shared with every other order operation.
  return onRoute(
      route,
      [&] {
        stampInsert(message.head);
        fillCombPositionInsert(
            message, {static_cast<uint32_t>(request.localOrderID), instrument->combInstrumentIndex,
                      request.combHedgeFlag, request.combAction, request.volume,
                      channelBytes(request.channelSelectionType, request.channelID).exchangeFront,
                      request.userRef});
        return send(route, &message, sizeof message);
      },
      [&] {
        KvtTradeLogger& log = route.mirror->tradeLogger();
        log.logInputCombPosition(message.head.requestID, request);
        log.logCombPositionInsert(message);
      });
}

}  // namespace kvt
