// The public records as bytes: what a program reading them without this header would see.
#include <kvt/kvt_records.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Packed members are read by value: a reference to one may be misaligned.
template <typename T>
T value(T member) {
  return member;
}

template <typename T>
void put(uint8_t* bytes, size_t offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}

TEST(PublicRecords, HaveTheSizesTheLocalQueriesAndCallbacksReport) {
  struct Size {
    const char* record;
    size_t actual;
    size_t expected;
  };
  const Size sizes[] = {
      {"KVTAccount", sizeof(KVTAccount), 196},
      {"KVTExchange", sizeof(KVTExchange), 59},
      {"KVTProduct", sizeof(KVTProduct), 77},
      {"KVTInstrument", sizeof(KVTInstrument), 139},
      {"KVTCombInstrument", sizeof(KVTCombInstrument), 74},
      {"KVTQuote", sizeof(KVTQuote), 126},
      {"KVTOrder", sizeof(KVTOrder), 128},
      {"KVTTrade", sizeof(KVTTrade), 101},
      {"KVTCombPosition", sizeof(KVTCombPosition), 53},
      {"KVTCombPositionDetail", sizeof(KVTCombPositionDetail), 68},
      {"KVTCloseTradeDetail", sizeof(KVTCloseTradeDetail), 12},
      {"KVTOrderCommissionRatio", sizeof(KVTOrderCommissionRatio), 40},
      {"KVTQuoteDemandNotify", sizeof(KVTQuoteDemandNotify), 34},
      {"KVTCombOrder", sizeof(KVTCombOrder), 49},
  };
  for (const Size& size : sizes) EXPECT_EQ(value(size.actual), size.expected) << size.record;
}

// An order laid out byte by byte at the offsets of its published table.
TEST(PublicRecords, AnOrderReadsItsMembersFromThePublishedOffsets) {
  uint8_t bytes[sizeof(KVTOrder)] = {};
  KVTInstrument instrument{};
  put<int32_t>(bytes, 0, 700001);
  put<int32_t>(bytes, 4, 42);
  put<int64_t>(bytes, 8, 0x0102030405060708);
  bytes[17] = KVT_DIRECTION_SELL;
  bytes[18] = KVT_OFFSET_FLAG_CLOSE_TODAY;
  put<double>(bytes, 19, 70010.5);
  put<uint32_t>(bytes, 27, 3);
  put<int32_t>(bytes, 35, 2);
  bytes[39] = KVT_ORDER_TYPE_FAK;
  bytes[42] = 255;
  bytes[44] = KVT_ORDER_STATUS_PART_TRADED;
  std::memcpy(bytes + 54, "09:30:05", 9);
  bytes[81] = 1;
  const KVTInstrument* instrumentPointer = &instrument;
  std::memcpy(bytes + 83, &instrumentPointer, sizeof instrumentPointer);
  bytes[91] = 9;
  put<int32_t>(bytes, 92, -7);

  KVTOrder order;
  std::memcpy(&order, bytes, sizeof order);
  EXPECT_EQ(value(order.sysOrderID), 700001);
  EXPECT_EQ(value(order.localOrderID), 42);
  EXPECT_EQ(value(order.exchangeOrderID), 0x0102030405060708);
  EXPECT_EQ(value(order.direction), KVT_DIRECTION_SELL);
  EXPECT_EQ(value(order.offsetFlag), KVT_OFFSET_FLAG_CLOSE_TODAY);
  EXPECT_EQ(value(order.price), 70010.5);
  EXPECT_EQ(value(order.volume), 3u);
  EXPECT_EQ(value(order.volumeTraded), 2);
  EXPECT_EQ(value(order.orderType), KVT_ORDER_TYPE_FAK);
  EXPECT_EQ(value(order.channelID), 255);
  EXPECT_EQ(value(order.orderStatus), KVT_ORDER_STATUS_PART_TRADED);
  EXPECT_STREQ(order.insertTime, "09:30:05");
  EXPECT_EQ(value(order.historyFlag), 1);
  EXPECT_EQ(value(order.instrument), &instrument);
  EXPECT_EQ(value(order.eventKind), 9);
  EXPECT_EQ(value(order.userRef), -7);
}

// A trade and a quote, which carry their links and their event kind at odd offsets.
TEST(PublicRecords, TradeLinksAndQuoteEventKindSitAtThePublishedOffsets) {
  KVTOrder order{};
  KVTTrade other{};
  uint8_t tradeBytes[sizeof(KVTTrade)] = {};
  put<int64_t>(tradeBytes, 0, 123456789);
  put<uint32_t>(tradeBytes, 16, 5);
  put<double>(tradeBytes, 20, -1500.25);
  tradeBytes[46] = KVT_OFFSET_FLAG_OPEN;
  const KVTOrder* orderPointer = &order;
  const KVTTrade* otherPointer = &other;
  std::memcpy(tradeBytes + 49, &orderPointer, sizeof orderPointer);
  std::memcpy(tradeBytes + 57, &otherPointer, sizeof otherPointer);
  put<int32_t>(tradeBytes, 65, 11);

  KVTTrade trade;
  std::memcpy(&trade, tradeBytes, sizeof trade);
  EXPECT_EQ(value(trade.tradeID), 123456789);
  EXPECT_EQ(value(trade.volume), 5u);
  EXPECT_EQ(value(trade.margin), -1500.25);
  EXPECT_EQ(value(trade.offsetFlag), KVT_OFFSET_FLAG_OPEN);
  EXPECT_EQ(value(trade.order), &order);
  EXPECT_EQ(value(trade.matchedTrade), &other);
  EXPECT_EQ(value(trade.userRef), 11);

  uint8_t quoteBytes[sizeof(KVTQuote)] = {};
  put<double>(quoteBytes, 27, 101.5);
  put<double>(quoteBytes, 40, 102.5);
  quoteBytes[55] = KVT_ORDER_STATUS_QUEUING;
  quoteBytes[84] = 1;
  put<int32_t>(quoteBytes, 86, 99);
  KVTQuote quote;
  std::memcpy(&quote, quoteBytes, sizeof quote);
  EXPECT_EQ(value(quote.bidPrice), 101.5);
  EXPECT_EQ(value(quote.askPrice), 102.5);
  EXPECT_EQ(value(quote.quoteStatus), KVT_ORDER_STATUS_QUEUING);
  EXPECT_EQ(value(quote.eventKind), 1);
  EXPECT_EQ(value(quote.replaceOrderId), 99);
}

// The account's funds and the exchange's identity, read by programs that copy them out.
TEST(PublicRecords, AccountFundsAndExchangeIdentitySitAtThePublishedOffsets) {
  uint8_t accountBytes[sizeof(KVTAccount)] = {};
  std::memcpy(accountBytes, "8001234567", 11);
  put<double>(accountBytes, 20, 1e6);     // preBalance, the first f64 after the ID
  put<double>(accountBytes, 124, 8e5);    // available, the fourteenth
  put<double>(accountBytes, 148, -20.0);  // closeProfit, the last
  KVTAccount account;
  std::memcpy(&account, accountBytes, sizeof account);
  EXPECT_STREQ(account.accountID, "8001234567");
  EXPECT_EQ(value(account.preBalance), 1e6);
  EXPECT_EQ(value(account.available), 8e5);
  EXPECT_EQ(value(account.closeProfit), -20.0);

  uint8_t exchangeBytes[sizeof(KVTExchange)] = {};
  std::memcpy(exchangeBytes, "CFFEX", 6);
  exchangeBytes[8] = 3;
  put<uint32_t>(exchangeBytes, 9, 0xA1B2C3D4);
  std::memcpy(exchangeBytes + 13, "20250314", 9);
  KVTExchange exchange;
  std::memcpy(&exchange, exchangeBytes, sizeof exchange);
  EXPECT_STREQ(exchange.exchangeID, "CFFEX");
  EXPECT_EQ(value(exchange.clientIndex), 3);
  EXPECT_EQ(value(exchange.token), 0xA1B2C3D4u);
  EXPECT_STREQ(exchange.tradingDay, "20250314");
}

}  // namespace
