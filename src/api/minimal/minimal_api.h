// The API object of the minimal run mode. There the mirror keeps no orders, exec orders or
// quotes, so every operation that needs a stored one is refused, and a cancel names its target
// only by an id that goes out as it is. Inserts, quotes, demands and everything else are the
// normal run mode's.
#pragma once

#include "api/fast/fast_api.h"

namespace kvt {

/// Order entry of the minimal run mode.
///
/// Refused with -10002 at once, before any state check: the cancels by record, the cancels by
/// id that would look the target up, and the searches of orders, trades and quotes. The cancels
/// that remain send a system id, or a local id where the trading system cancels by local id,
/// without looking anything up; with several exchanges they need the exchange (-10001), except
/// the quote cancel by request.
class KVTMMDaveriRerMinimal : public KVTMMDaveriRerFast {
 public:
  KVTMMDaveriRerMinimal() = default;
  ~KVTMMDaveriRerMinimal() override;

  int cancelOrder(const KVTOrder* order) override;
  int cancelOrder(uint8_t idType, int orderID) override;
  int cancelOrder(uint8_t idType, int orderID, const KVTExchange* exchange) override;
  int cancelOrder(const KVTCancelRequest& request, const KVTExchange* exchange) override;
  int cancelOrders(const KVTOrder* const* orders, size_t count) override;
  int cancelOrders(uint8_t idType, const int* orderIDs, size_t count) override;
  int cancelOrders(const KVTCancelRequest* requests, size_t count,
                   const KVTExchange* exchange) override;
  // The cancel by filter needs no stored order: the normal run mode's.
  using KVTMMDaveriRerFast::cancelOrders;

  int cancelExecOrder(const KVTOrder* order) override;
  int cancelExecOrder(uint8_t idType, int orderID) override;
  int cancelExecOrder(uint8_t idType, int orderID, const KVTExchange* exchange) override;

  int cancelQuote(const KVTQuote* quote) override;
  int cancelQuote(uint8_t idType, int quoteID) override;
  int cancelQuote(uint8_t idType, int quoteID, const KVTExchange* exchange) override;
  int cancelQuote(const KVTCancelRequest& request, const KVTExchange* exchange) override;

  int findOrders(const KVTOrderFilter& filter, uint32_t capacity, const KVTOrder** orders) override;
  int findTrades(const KVTTradeFilter& filter, uint32_t capacity, const KVTTrade** trades) override;
  int findQuotes(const KVTQuoteFilter& filter, uint32_t capacity, const KVTQuote** quotes) override;

 private:
  /// With several exchanges a cancel that names no exchange cannot be routed: nothing tells
  /// the order's exchange.
  bool lacksExchange(const KVTExchange* exchange) const {
    return exchange == nullptr && !onSingleExchange();
  }
  /// An order id that names the order by itself: a system id, or a local id where the trading
  /// system cancels by local id.
  bool namesOrderAlone(uint8_t idType) const;
  /// As namesOrderAlone for quotes, whose system id goes out only with its exchange.
  bool namesQuoteAlone(uint8_t idType, const KVTExchange* exchange) const;
};

}  // namespace kvt
