// An API object that writes down every call it gets, for the tests of the C interface: each
// call becomes one line of a journal that outlives the object, and answers what the test set.
#pragma once

#include <kvt/kvt_api.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/c/handle_table.h"

namespace kvt::c_api_test {

/// A record's bytes in hex, so that a copy can be compared with what the caller passed.
template <class Record>
std::string bytesOf(const Record& record) {
  std::string text;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  char hex[3];
  for (size_t i = 0; i < sizeof(Record); ++i) {
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    text += hex;
  }
  return text;
}

/// A record of the given type with every byte distinct from its neighbour.
template <class Record>
Record patterned(unsigned char seed) {
  Record record;
  auto* bytes = reinterpret_cast<unsigned char*>(&record);
  for (size_t i = 0; i < sizeof(Record); ++i) bytes[i] = static_cast<unsigned char>(seed + i);
  return record;
}

inline std::string textOf(const void* pointer) {
  if (pointer == nullptr) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%p", pointer);
  return text;
}
inline std::string textOf(const char* text) {
  if (text == nullptr) return "null";
  std::string quoted = "\"";
  quoted.append(text).append("\"");
  return quoted;
}
inline std::string textOf(bool value) {
  return value ? "true" : "false";
}
inline std::string textOf(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
template <class Number>
requires std::is_integral_v<Number> std::string textOf(Number value) {
  return std::to_string(value);
}

/// Guards the journal's lines: API objects of several handles may record at once.
inline std::mutex journalLock;

/// The calls of every recording API object of a test, and the objects' deaths.
struct Journal {
  std::vector<std::string> lines;
  /// What the next call answers.
  int result = 0;
  const void* pointerResult = nullptr;
  bool throwNext = false;
  /// What the searches find.
  std::vector<const void*> matches;
  /// Run inside the destructor of the next object that dies.
  void (*onDestroy)() = nullptr;

  template <class... Args>
  void add(const char* name, const Args&... args) {
    const std::string parts[] = {std::string(), textOf(args)...};
    std::string line = name;
    line += "(";
    for (size_t i = 1; i < std::size(parts); ++i) line.append(i > 1 ? "," : "").append(parts[i]);
    line += ")";
    {
      std::lock_guard<std::mutex> guard(journalLock);
      lines.push_back(line);
    }
    if (throwNext) {
      throwNext = false;
      throw std::runtime_error("recorded failure");
    }
  }
};

inline Journal journal;

class RecordingApi final : public KVTApi {
 public:
  ~RecordingApi() override {
    void (*run)() = nullptr;
    {
      std::lock_guard<std::mutex> guard(journalLock);
      journal.lines.push_back("destroyed");
      run = std::exchange(journal.onDestroy, nullptr);
    }
    if (run != nullptr) run();
  }

  /// The callback object the last start handed over.
  KVTSpi* startedWith = nullptr;

  int start(KVTSpi* spi) override {
    startedWith = spi;
    journal.add("start", static_cast<const void*>(spi));
    return journal.result;
  }
  int stop() override { return answer("stop"); }
  int login() override { return answer("login"); }
  int login(const char* accountID, const char* password) override {
    return answer("login", accountID, password);
  }
  int login(const char* accountID, const char* password, const char* appID,
            const char* authCode) override {
    return answer("login", accountID, password, appID, authCode);
  }
  int logout() override { return answer("logout"); }
  int changePassword(const char* oldPassword, const char* newPassword) override {
    return answer("changePassword", oldPassword, newPassword);
  }
  int insertOrder(const KVTOrderRequest& order) override {
    return answer("insertOrder", bytesOf(order).c_str());
  }
  int insertOrders(const KVTOrderRequest* orders, size_t count) override {
    return answer("insertOrders", entries(orders, count).c_str(), count);
  }
  int cancelOrder(const KVTOrder* order) override {
    return answer("cancelOrder", static_cast<const void*>(order));
  }
  int cancelOrder(uint8_t idType, int orderID) override {
    return answer("cancelOrder", idType, orderID);
  }
  int cancelOrder(uint8_t idType, int orderID, const KVTExchange* exchange) override {
    return answer("cancelOrder", idType, orderID, static_cast<const void*>(exchange));
  }
  int cancelOrder(const KVTCancelRequest& request, const KVTExchange* exchange) override {
    return answer("cancelOrder", bytesOf(request).c_str(), static_cast<const void*>(exchange));
  }
  int cancelOrders(const KVTOrder* const* orders, size_t count) override {
    std::string list;
    for (size_t i = 0; i < count; ++i) list.append(i ? " " : "").append(textOf(orders[i]));
    return answer("cancelOrders", list.c_str(), count);
  }
  int cancelOrders(uint8_t idType, const int* orderIDs, size_t count) override {
    return answer("cancelOrders", idType, static_cast<const void*>(orderIDs), count);
  }
  int cancelOrders(const KVTCancelRequest* requests, size_t count,
                   const KVTExchange* exchange) override {
    return answer("cancelOrders", entries(requests, count).c_str(), count,
                  static_cast<const void*>(exchange));
  }
  int cancelOrders(const char* instrumentFilter, uint16_t productFilter) override {
    return answer("cancelOrders", instrumentFilter, productFilter);
  }
  int cancelMassOrders(uint8_t idType, const uint32_t* orderIDs, size_t count,
                       const KVTExchange* exchange) override {
    return answer("cancelMassOrders", idType, values(orderIDs, count).c_str(), count,
                  static_cast<const void*>(exchange));
  }
  int insertExecOrder(const KVTExecOrderRequest& order) override {
    return answer("insertExecOrder", bytesOf(order).c_str());
  }
  int cancelExecOrder(const KVTOrder* order) override {
    return answer("cancelExecOrder", static_cast<const void*>(order));
  }
  int cancelExecOrder(uint8_t idType, int orderID) override {
    return answer("cancelExecOrder", idType, orderID);
  }
  int cancelExecOrder(uint8_t idType, int orderID, const KVTExchange* exchange) override {
    return answer("cancelExecOrder", idType, orderID, static_cast<const void*>(exchange));
  }
  int insertQuote(const KVTQuoteRequest& quote) override {
    return answer("insertQuote", bytesOf(quote).c_str());
  }
  int cancelQuote(const KVTQuote* quote) override {
    return answer("cancelQuote", static_cast<const void*>(quote));
  }
  int cancelQuote(uint8_t idType, int quoteID) override {
    return answer("cancelQuote", idType, quoteID);
  }
  int cancelQuote(uint8_t idType, int quoteID, const KVTExchange* exchange) override {
    return answer("cancelQuote", idType, quoteID, static_cast<const void*>(exchange));
  }
  int cancelQuote(const KVTCancelRequest& request, const KVTExchange* exchange) override {
    return answer("cancelQuote", bytesOf(request).c_str(), static_cast<const void*>(exchange));
  }
  int cancelMassQuotes(uint8_t idType, const uint32_t* quoteIDs, size_t count,
                       const KVTExchange* exchange) override {
    return answer("cancelMassQuotes", idType, values(quoteIDs, count).c_str(), count,
                  static_cast<const void*>(exchange));
  }
  int demandQuote(const KVTInstrument* instrument, uint32_t localOrderID) override {
    return answer("demandQuote", static_cast<const void*>(instrument), localOrderID);
  }
  int demandQuote(const KVTQuoteDemand& demand) override {
    return answer("demandQuote", bytesOf(demand).c_str());
  }
  int combinePositions(const KVTCombPositionRequest& request) override {
    return answer("combinePositions", bytesOf(request).c_str());
  }
  int subscribe(const KVTInstrument* instrument) override {
    return answer("subscribe", static_cast<const void*>(instrument));
  }
  int unsubscribe(const KVTInstrument* instrument) override {
    return answer("unsubscribe", static_cast<const void*>(instrument));
  }
  int updateBook(const KVTInstrument* instrument, double lastPrice, double bidPrice, int bidVolume,
                 double askPrice, int askVolume) override {
    return answer("updateBook", static_cast<const void*>(instrument), lastPrice, bidPrice,
                  bidVolume, askPrice, askVolume);
  }
  int syncFunds(int timeoutMs) override { return answer("syncFunds", timeoutMs); }
  int buildWarmOrder(void* buffer, size_t size, const KVTInstrument* instrument) override {
    return answer("buildWarmOrder", static_cast<const void*>(buffer), size,
                  static_cast<const void*>(instrument));
  }
  const KVTAccount* getAccount() override { return point<KVTAccount>("getAccount"); }
  int getExchangeCount() override { return answer("getExchangeCount"); }
  const KVTExchange* getExchange(int index) override {
    return point<KVTExchange>("getExchange", index);
  }
  int getInstrumentCount() override { return answer("getInstrumentCount"); }
  const KVTInstrument* getInstrument(int index) override {
    return point<KVTInstrument>("getInstrument", index);
  }
  const KVTInstrument* getInstrumentByID(const char* instrumentID) override {
    return point<KVTInstrument>("getInstrumentByID", instrumentID);
  }
  int getCombInstrumentCount() override { return answer("getCombInstrumentCount"); }
  const KVTCombInstrument* getCombInstrument(int index) override {
    return point<KVTCombInstrument>("getCombInstrument", index);
  }
  const KVTCombInstrument* getCombInstrumentByID(const char* combInstrumentID) override {
    return point<KVTCombInstrument>("getCombInstrumentByID", combInstrumentID);
  }
  int getProductCount() override { return answer("getProductCount"); }
  const KVTProduct* getProduct(int index) override {
    return point<KVTProduct>("getProduct", index);
  }
  const KVTProduct* getProductByID(const char* productID) override {
    return point<KVTProduct>("getProductByID", productID);
  }
  int getQuoteCount() override { return answer("getQuoteCount"); }
  const KVTQuote* getQuote(int index) override { return point<KVTQuote>("getQuote", index); }
  int findOrders(const KVTOrderFilter& filter, uint32_t capacity,
                 const KVTOrder** orders) override {
    return find("findOrders", filter, capacity, orders);
  }
  int findTrades(const KVTTradeFilter& filter, uint32_t capacity,
                 const KVTTrade** trades) override {
    return find("findTrades", filter, capacity, trades);
  }
  int findQuotes(const KVTQuoteFilter& filter, uint32_t capacity,
                 const KVTQuote** quotes) override {
    return find("findQuotes", filter, capacity, quotes);
  }
  void enableAutoCombinePosition(bool enable) override {
    journal.add("enableAutoCombinePosition", enable);
  }
  int setConfig(const char* name, const char* value) override {
    return answer("setConfig", name, value);
  }
  const char* getConfig(const char* name) override {
    return static_cast<const char*>(point<void>("getConfig", name));
  }
  int setReportFilter(const KVTReportFilter& filter) override {
    return answer("setReportFilter", bytesOf(filter).c_str());
  }
  int getReportFilter(KVTReportFilter* filter) override {
    const int result = answer("getReportFilter", static_cast<const void*>(filter));
    if (result == 0) *filter = patterned<KVTReportFilter>(0x40);
    return result;
  }
  int setChannelPriorities(const KVTExchange* exchange, const int* priorities, size_t count,
                           uint8_t mode) override {
    return answer("setChannelPriorities", static_cast<const void*>(exchange),
                  static_cast<const void*>(priorities), count, mode);
  }
  const char* getVersion() override { return static_cast<const char*>(point<void>("getVersion")); }

 private:
  template <class... Args>
  static int answer(const char* name, const Args&... args) {
    journal.add(name, args...);
    return journal.result;
  }
  template <class Record, class... Args>
  static const Record* point(const char* name, const Args&... args) {
    journal.add(name, args...);
    return static_cast<const Record*>(journal.pointerResult);
  }
  template <class Record>
  static std::string entries(const Record* records, size_t count) {
    std::string list;
    for (size_t i = 0; i < count; ++i) list.append(i ? " " : "").append(bytesOf(records[i]));
    return list;
  }
  static std::string values(const uint32_t* ids, size_t count) {
    std::string list;
    for (size_t i = 0; i < count; ++i) list.append(i ? " " : "").append(std::to_string(ids[i]));
    return list;
  }
  template <class Filter, class Record>
  static int find(const char* name, const Filter& filter, uint32_t capacity,
                  const Record** records) {
    journal.add(name, bytesOf(filter).c_str(), capacity, static_cast<const void*>(records));
    for (uint32_t i = 0; i < capacity && i < journal.matches.size(); ++i) {
      records[i] = static_cast<const Record*>(journal.matches[i]);
    }
    return static_cast<int>(journal.matches.size());
  }
};

/// The maker that CKVTInit uses in these tests: a recording object, remembered as `lastMade`.
inline std::atomic<RecordingApi*> lastMade = nullptr;
inline KVTApi* makeRecordingApi(const char* configPath) {
  journal.add("make", configPath);
  return lastMade = new RecordingApi;
}

}  // namespace kvt::c_api_test
