// The API object of the normal run mode: order entry on the caller's thread. Every order,
// cancel, quote, exec order, quote demand and combination is written into a message kept ready
// in this object (or in the instrument's own ready packet) and handed to the order channel's
// transporter at once; nothing of it passes through the session's operation queue.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "api/api_object.h"
#include "foundation/result_codes.h"
#include "foundation/spin_lock.h"
#include "mirror/session_storage.h"
#include "model/instrument.h"
#include "model/message_template.h"
#include "model/public_part.h"
#include "session/udp_trade_channel.h"
#include "session/udp_transporter.h"
#include "wire/fast_message_fill.h"
#include "wire/fast_messages.h"

namespace kvt {

class KvtSessionStorage;
struct KVTInstrumentInternal;

/// Order entry of the normal run mode.
///
/// Counters: every message takes requestID from one counter; inserts, exec orders, quotes,
/// quote demands and combinations take their seqNo from the insert counter; cancels take it
/// from the action counter, with localActionNo = that value + 0xF0000000. A refused request
/// moves no counter and sends nothing. A failed send is not retried: its counters stay moved.
///
/// Threads: with ORDER_MT_ENABLED one spin lock serialises every operation from the first write
/// into a message until after its send and trade-log lines; without it the messages and
/// counters are shared without a lock and order entry must come from one thread. The batch
/// insert always takes the lock, since the warm runner copies the batch's first message.
///
/// Kept as the trading system expects, on purpose:
/// - A batch insert does not read orderFlag: a 254 (warm-up) order in a batch is sent live.
/// - Insert codes 0 (market, force-close) and 255 (no such combination) are sent; the trading
///   system judges them.
/// - The messages are reused: a field an operation does not write keeps what an earlier one left
///   in it (the warm-up order shows the last batch's instrument, a cancel by system id with no
///   exchange and several exchanges goes to the exchange the previous cancel named).
class KVTMMDaveriRerFast : public KVTMMDaveriRer {
 public:
  KVTMMDaveriRerFast();
  ~KVTMMDaveriRerFast() override;

  int insertOrder(const KVTOrderRequest& order) override;
  int insertOrders(const KVTOrderRequest* orders, size_t count) override;

  int cancelOrder(const KVTOrder* order) override;
  int cancelOrder(uint8_t idType, int orderID) override;
  int cancelOrder(uint8_t idType, int orderID, const KVTExchange* exchange) override;
  int cancelOrder(const KVTCancelRequest& request, const KVTExchange* exchange) override;
  int cancelOrders(const KVTOrder* const* orders, size_t count) override;
  int cancelOrders(uint8_t idType, const int* orderIDs, size_t count) override;
  int cancelOrders(const KVTCancelRequest* requests, size_t count,
                   const KVTExchange* exchange) override;
  int cancelOrders(const char* instrumentFilter, uint16_t productFilter) override;
  int cancelMassOrders(uint8_t idType, const uint32_t* orderIDs, size_t count,
                       const KVTExchange* exchange) override;

  int insertExecOrder(const KVTExecOrderRequest& order) override;
  int cancelExecOrder(const KVTOrder* order) override;
  int cancelExecOrder(uint8_t idType, int orderID) override;
  int cancelExecOrder(uint8_t idType, int orderID, const KVTExchange* exchange) override;

  int insertQuote(const KVTQuoteRequest& quote) override;
  int cancelQuote(const KVTQuote* quote) override;
  int cancelQuote(uint8_t idType, int quoteID) override;
  int cancelQuote(uint8_t idType, int quoteID, const KVTExchange* exchange) override;
  int cancelQuote(const KVTCancelRequest& request, const KVTExchange* exchange) override;
  int cancelMassQuotes(uint8_t idType, const uint32_t* quoteIDs, size_t count,
                       const KVTExchange* exchange) override;
  int demandQuote(const KVTInstrument* instrument, uint32_t localOrderID) override;
  int demandQuote(const KVTQuoteDemand& demand) override;

  int combinePositions(const KVTCombPositionRequest& request) override;
  int buildWarmOrder(void* buffer, size_t size, const KVTInstrument* instrument) override;

  /// Most messages of one batch insert or batch cancel.
  static constexpr size_t kBatchSlots = 16;
  /// Added to the action counter to form every localActionNo.
  static constexpr uint32_t kLocalActionBase = 0xF0000000;

 protected:
  /// False when the session keeps no mirror: order entry then refuses -20002.
  bool prepareOrderEntry(KvtTradeSessionImp& trade) override;
  void endOrderEntry(KvtTradeSessionImp* trade) override;

  // The steps every order operation shares, for this object and the minimal one.

  /// What an order may have to do beyond filling and sending its message. The login folds
  /// each choice into one byte of the route, so that an order on a route without them tests
  /// that byte once and goes straight to the send.
  enum RouteExtra : uint8_t {
    kTradeLogLines = 1,     // TRADE_LOG_ENABLED: the request and its message are logged
    kOrderLock = 2,         // ORDER_MT_ENABLED: orderLock is held around fill and send
    kSeveralExchanges = 4,  // every message names the exchange of what it concerns
  };
  /// What one operation works with, loaded once at its start; `open` fills it on success.
  struct Route {
    KvtSessionStorage* mirror;
    UdpTransporter* transporter;  // the accelerated one where installed, else the default
    uint8_t extras;               // RouteExtra bits
  };
  /// The state checks of every operation (-20004, -20005, -20002), then the route. While order
  /// entry is open the checks pass and the route is the one the login prepared. Inline: every
  /// order starts here.
  int open(Route& route) const {
    if (isOrderEntryOpen()) {
      route.mirror = preparedMirror_.load(std::memory_order_relaxed);
      route.transporter = preparedTransporter_.load(std::memory_order_relaxed);
      route.extras = preparedExtras_.load(std::memory_order_relaxed);
      return 0;
    }
    const Opened opened = openChecked();
    route = opened.route;
    return opened.refused;
  }

  /// The account trades on one exchange only, as the last login found.
  bool onSingleExchange() const { return singleExchange_.load(std::memory_order_acquire); }
  /// The trading system takes cancels by local id, as the last login found.
  bool cancelsByLocalId() const { return cancelByLocalID_.load(std::memory_order_acquire); }

  // The cancels by id (fast_cancels.cpp). A system id goes out as it is when `systemIdDirect`
  // is set (orders) or an exchange is given (quotes); a local id goes out as it is where the
  // trading system cancels by it, within 1 to the account's highest (-21101); any other id is
  // looked up in the mirror. -10001 a front type above 2.
  int cancelOrderBy(const Route& route, uint8_t idType, int orderID, const KVTExchange* exchange,
                    uint8_t selection, uint8_t channelID, bool systemIdDirect);
  int cancelExecBy(const Route& route, uint8_t idType, int orderID, const KVTExchange* exchange);
  int cancelQuoteBy(const Route& route, uint8_t idType, int quoteID, const KVTExchange* exchange,
                    uint8_t selection, uint8_t channelID);
  /// The list cancel by requests, as one datagram with an ORDER-ACTION line per message. A
  /// local id goes out as it is where the trading system cancels by it. Any other id is looked
  /// up when `lookUp` is set; else a system id goes out as it is and the rest are skipped.
  /// `who` opens the error line of a failed send.
  int cancelRequestList(const KVTCancelRequest* requests, size_t count, const KVTExchange* exchange,
                        bool lookUp, const char* who);

 private:
  /// Takes orderLock for the guard's life when the route locks.
  class OrderGuard {
   public:
    OrderGuard(SpinLock& lock, bool take) : lock_(take ? &lock : nullptr) {
      if (lock_ != nullptr) lock_->lock();
    }
    ~OrderGuard() {
      if (lock_ != nullptr) lock_->unlock();
    }
    OrderGuard(const OrderGuard&) = delete;
    OrderGuard& operator=(const OrderGuard&) = delete;

   private:
    SpinLock* lock_;
  };

  /// `open` with each check made and the route looked up.
  struct Opened {
    int refused;
    Route route;
  };
  Opened openChecked() const;

  // The counter stamps.
  /// seqNo from the insert counter (advanced unless `advance` is false), requestID.
  void stampInsert(FastHead& head, bool advance = true) {
    if (advance) ++sequenceNumber_;
    stampSequence(head, sequenceNumber_, ++requestCounter_);
  }
  /// seqNo from the action counter, requestID; the localActionNo to write. Inline: every
  /// cancel runs it.
  uint32_t stampAction(FastHead& head) {
    ++actionCounter_;
    stampSequence(head, actionCounter_, ++requestCounter_);
    return actionCounter_ + kLocalActionBase;
  }
  /// Names in the message the exchange given, else the exchange of the instrument given, when
  /// the account trades on several exchanges; with one, the values the login wrote stand, and
  /// with neither the message's stay.
  static void stampExchangeOf(const Route& route, FastHead& head, const KVTExchange* exchange,
                              const KVTInstrument* instrument = nullptr) {
    if ((route.extras & kSeveralExchanges) == 0) return;
    if (exchange == nullptr && instrument != nullptr) {
      if (stampKnownIdentity(head, *instrument)) return;
      exchange = instrument->getExchange();
    }
    if (exchange != nullptr) stampExchange(head, exchange->clientIndex, exchange->token);
  }
  /// Copies the exchange identity the instrument's ready packets carry, which the login and
  /// the instrument's product keep current; false while they carry none. An order names its
  /// exchange from this one line, which only the inserts write, rather than walking product,
  /// group and exchange, whose totals the TCP worker rewrites with every report.
  static bool stampKnownIdentity(FastHead& head, const KVTInstrument& instrument) {
    const FastHead& known =
        internalOf<KVTInstrumentInternal>(const_cast<KVTInstrument*>(&instrument))
            ->orderInsertTemplate()
            .as<KvtOrderInsertMessage>()
            ->head;
    const uint8_t clientIndex = known.clientIndex;
    const uint32_t token = known.token;
    if (clientIndex == 0 && token == 0) return false;
    stampExchange(head, clientIndex, token);
    return true;
  }

  /// Hands `length` bytes to the transporter: 0 when all were reported sent, -1 without a
  /// transporter, else the transporter's result.
  static int send(UdpTransporter* transporter, const void* bytes, size_t length, int flags = 0) {
    if (transporter == nullptr) return kErrNoOrderChannel;
    return sendResult(transporter->sendData(static_cast<const char*>(bytes), length, flags),
                      length);
  }
  static int send(const Route& route, const void* bytes, size_t length, int flags = 0) {
    return send(route.transporter, bytes, length, flags);
  }
  /// Sends a message kept in a ready packet: the whole frame where the packet carries its own
  /// headers, else the message alone.
  template <class Message>
  static int sendPacket(UdpTransporter* transporter, const MessageTemplate& packet, int flags) {
    if (packet.hasHeaders == 0)
      return send(transporter, packet.as<Message>(), sizeof(Message), flags);
    if (transporter == nullptr) return kErrNoOrderChannel;
    const size_t length = packet.headerLength + sizeof(Message);
    return sendResult(
        transporter->sendRaw(reinterpret_cast<const char*>(packet.frame), length, flags), length);
  }
  /// The transporter of the route the login prepared, when order entry is open and the route
  /// neither logs nor locks: the operation then fills and sends its message and is done. Else
  /// null, and it takes its full way through `open`.
  UdpTransporter* plainRoute() const {
    constexpr uint8_t kExtrasAroundTheSend = kTradeLogLines | kOrderLock;
    if (!isOrderEntryOpen() ||
        (preparedExtras_.load(std::memory_order_relaxed) & kExtrasAroundTheSend) != 0) {
      return nullptr;
    }
    return preparedTransporter_.load(std::memory_order_relaxed);
  }
  static bool locks(const Route& route) { return (route.extras & kOrderLock) != 0; }
  static bool logs(const Route& route) { return (route.extras & kTradeLogLines) != 0; }
  /// The one shape of every single order operation: `fillAndSend` writes the message and sends
  /// it, under orderLock where the route locks, then `log` writes its trade-log lines where the
  /// route logs. On a route with neither, `fillAndSend` runs alone.
  template <class FillAndSend, class Log>
  int onRoute(const Route& route, FillAndSend fillAndSend, Log log) {
    if ((route.extras & (kTradeLogLines | kOrderLock)) == 0) return fillAndSend();
    OrderGuard guard(orderLock_, locks(route));
    const int result = fillAndSend();
    if (logs(route)) log();
    return result;
  }
  /// The transporter orders go through: the accelerated one where installed, else the default.
  static UdpTransporter* transporterOf(const UdpTradeChannel& channel) {
    if (UdpTransporter* accelerated = channel.acceleratedTransporter()) return accelerated;
    return channel.defaultTransporter();
  }
  /// The route's extras as this object's settings stand now.
  uint8_t extrasOf() const;
  /// A count other than the one handed over is the transporter's failure; a short count of
  /// zero or more is no code of its own, so it reads as a failed send rather than as success.
  static int sendResult(int64_t sent, size_t length) {
    if (sent == static_cast<int64_t>(length)) return 0;
    return sent >= 0 ? kErrUdpSend : static_cast<int>(sent);
  }

  // The cancels, shared by every form (fast_cancels.cpp).
  struct CancelTarget {
    uint32_t systemOrderNo = 0;
    uint32_t localOrderNo = 0;
    ChannelBytes channel{};
    const KVTExchange* exchange = nullptr;  // null: the instrument's, else the message's stays
    const KVTInstrument* instrument = nullptr;
  };
  template <class Message>
  void fillCancel(const Route& route, Message& message, const CancelTarget& target);
  /// Fills slot 0 of the kind and sends it, with its trade-log line.
  int sendOrderCancel(const Route& route, const CancelTarget& target);
  int sendQuoteCancel(const Route& route, const CancelTarget& target);
  int sendExecCancel(const Route& route, const CancelTarget& target, uint8_t execFlag,
                     const KVTInstrument* instrument);

  int storedCancel(const Route& route, const KVTOrder* order, uint8_t selection, uint8_t channelID,
                   bool checkStatus);
  /// The cancel of a record on a route with extras, or before order entry opens. Kept apart,
  /// so that the plain route saves no registers for it.
  [[gnu::noinline]] int cancelOrderOnRoute(const KVTOrder* order);
  int storedQuoteCancel(const Route& route, const KVTQuote* quote, uint8_t selection,
                        uint8_t channelID);
  int storedExecCancel(const Route& route, const KVTOrder* order);
  /// A cancel naming the order only by its local id: the exchange given, else the one of the
  /// instrument the local-ID table holds for the id, else the message's identity stays.
  CancelTarget localIdTarget(const Route& route, int localID, ChannelBytes channel,
                             const KVTExchange* exchange) const;
  bool localIdInRange(const Route& route, int localID) const;

  /// Sends the first `used` order-cancel slots as one datagram, with a trade-log line for each
  /// when `log` is set.
  int sendActionSlots(const Route& route, size_t used, bool log);
  template <class Message>
  int massCancel(Message& message, uint8_t idType, const uint32_t* ids, size_t count,
                 const KVTExchange* exchange);

  // Inserts.
  int fillInsert(KvtOrderInsertMessage& message, const KVTOrderRequest& order, bool honourWarm);
  int fillAndSendInsert(UdpTransporter* transporter, const KVTOrderRequest& order);
  /// The insert on a route with extras, or before order entry opens. Kept apart, so that the
  /// plain route saves no registers for it.
  [[gnu::noinline]] int insertOrderOnRoute(const KVTOrderRequest& order);
  static int checkOrderRequest(const KVTOrderRequest& order);
  /// Records the instrument under the local id where the local-ID table keeps instruments:
  /// on several exchanges, within its range. Inline: every insert runs it.
  static void recordLocalId(KvtSessionStorage* mirror, int localID,
                            const KVTInstrument* instrument) {
    mirror->inputOrderCache().recordInstrument(
        localID, internalOf<KVTInstrumentInternal>(const_cast<KVTInstrument*>(instrument)));
  }
  static int checkQuoteRequest(const KVTQuoteRequest& quote);
  /// The instrument's ready packet of the quote form.
  template <class Message>
  static MessageTemplate& quotePacketOf(const KVTQuoteRequest& quote);
  template <class Message>
  int fillAndSendQuote(UdpTransporter* transporter, const KVTQuoteRequest& quote);
  template <class Message>
  int sendQuoteOnRoute(const Route& route, const KVTQuoteRequest& quote);
  /// As insertOrderOnRoute, for quotes.
  [[gnu::noinline]] int insertQuoteOnRoute(const KVTQuoteRequest& quote);

  // Warm-up.
  static void warmUp(UdpTradeChannel* channel, void* user);
  KvtOrderInsertMessage copyWarmTemplate();

  uint32_t requestCounter_;
  uint32_t sequenceNumber_ = 0;
  uint32_t actionCounter_ = 0;
  // Set at each login on the session's thread, read by order entry after the logged-in flag.
  std::atomic<bool> singleExchange_{true};
  std::atomic<bool> cancelByLocalID_{false};
  std::atomic<bool> massCancelEnabled_{false};
  std::atomic<bool> quoteReplaceEnabled_{false};
  std::atomic<bool> positionCombEnabled_{false};
  std::atomic<bool> orderLocking_{false};
  std::atomic<bool> minimalRunMode_{false};
  // The last login could not allocate the local-ID table: order entry answers -10004.
  std::atomic<bool> tableRefused_{false};
  SpinLock orderLock_;

  KvtOrderInsertMessage insertTemplates_[kBatchSlots];
  KvtOrderActionMessage actionTemplates_[kBatchSlots];
  KvtExecOrderInsertMessage execInsertTemplate_;
  KvtExecOrderActionMessage execActionTemplate_;
  KvtQuoteActionMessage quoteActionTemplate_;
  KvtQuoteDemandMessage quoteDemandTemplate_;
  KvtBatchOrderActionMessage batchActionTemplate_;
  KvtMassOrderActionMessage massOrderActionTemplate_;
  KvtMassQuoteActionMessage massQuoteActionTemplate_;

  /// The channel the warm-up callback is installed on; null when none.
  std::atomic<UdpTradeChannel*> warmChannel_{nullptr};

  // The route the last login prepared: its trade session's mirror and order transporter, which
  // live as long as the session does, and its extras.
  std::atomic<KvtSessionStorage*> preparedMirror_{nullptr};
  std::atomic<UdpTransporter*> preparedTransporter_{nullptr};
  std::atomic<uint8_t> preparedExtras_{0};
};

}  // namespace kvt
