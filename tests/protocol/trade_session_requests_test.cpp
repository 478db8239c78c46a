// Synchronous requests and their races, the session's own order operations, local queries
// and the user's market data.
#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <thread>

#include "foundation/log.h"
#include "protocol/trade_session_fixture.h"
#include "protocol/translate.h"
#include "session/trade_session.h"
#include "support/process_log.h"

namespace kvt::testing_support {
namespace {

using standin::ClientPacket;
using standin::FastMessage;
using standin::OutFrame;
using standin::Reply;
using standin::TradingSystemStandIn;
using standin::WireField;
namespace tid = standin::tid;

WireField rspInfo(int32_t code) {
  FtdRspInfo info{};
  info.ErrorID = code;
  return WireField::of(info);
}

class TradeSessionRequests : public TradeSessionAgainstStandIn {
 protected:
  int syncFunds(int32_t timeoutMs, int requestId) {
    FtdQryTradingAccount query{};
    query.timeoutMs = timeoutMs;
    return session->operate(kOpSyncFunds, &query, sizeof(query), requestId);
  }
  int invoke(int32_t timeoutMs, uint32_t requestId, uint32_t method = 1) {
    SyncRequest request{};
    request.requestId = requestId;
    request.method = method;
    request.argument1 = reinterpret_cast<uint64_t>(&invokeRecord);
    request.timeoutMs = timeoutMs;
    return session->operate(kOpInvokeSync, &request, sizeof(request), static_cast<int>(requestId));
  }
  /// The answers of one kind wait for the test.
  void holdAnswersOf(uint32_t requestTid) {
    standIn.scriptRequest(requestTid, [](TradingSystemStandIn&, const ClientPacket&, Reply&) {});
  }
  void awaitRequests(uint32_t requestTid, size_t count) {
    ASSERT_TRUE(standIn.await([&] { return standIn.requestsOf(requestTid).size() >= count; }));
  }
  OutFrame fundsAnswer(uint32_t requestId, int32_t code, double preBalance) {
    FtdTradingAccount funds{};
    funds.PreBalance = preBalance;
    return {kSeriesDialog, tid::kAccountAnswer, 1,
            requestId,     kChainLast,          {rspInfo(code), WireField::of(funds)}};
  }

  FtdInvokeSync invokeRecord{};
};

TEST_F(TradeSessionRequests, AnsweredRequestsReturnTheAnswersCode) {
  loggedInAndReady();
  EXPECT_EQ(syncFunds(5000, 21), 0);
  EXPECT_EQ(storage->preBalance(), 1'000'000.0);
  EXPECT_EQ(invoke(5000, 22), 0);
  EXPECT_EQ(invoke(5000, 23, 2), -10002);
  EXPECT_EQ(standIn.requestsOf(tid::kInvoke).size(), 1u);
}

TEST_F(TradeSessionRequests, ALateAnswerNeitherEndsANewerRequestNorChangesTheFunds) {
  loggedInAndReady();
  holdAnswersOf(tid::kAccountQuery);
  EXPECT_EQ(syncFunds(100, 31), ETIMEDOUT);

  auto second = std::async(std::launch::async, [&] { return syncFunds(5000, 32); });
  awaitRequests(tid::kAccountQuery, 2);
  EXPECT_EQ(syncFunds(5000, 33), -16001);  // one of a kind at a time
  standIn.send(fundsAnswer(31, 5, 1.0));   // late, refused
  standIn.send(fundsAnswer(31, 0, 2.0));   // late, accepted
  standIn.send(fundsAnswer(32, 0, 3.0));
  EXPECT_EQ(second.get(), 0);
  EXPECT_EQ(storage->fundsUpdates(), 1);
  EXPECT_EQ(storage->preBalance(), 3.0);
}

TEST_F(TradeSessionRequests, TwoInvokesFromTwoThreadsAndALostLink) {
  loggedInAndReady();
  holdAnswersOf(tid::kInvoke);
  auto first = std::async(std::launch::async, [&] { return invoke(0, 41); });
  awaitRequests(tid::kInvoke, 1);
  auto second = std::async(std::launch::async, [&] { return invoke(0, 42); });
  EXPECT_EQ(second.get(), -16001);
  standIn.send({kSeriesDialog, tid::kInvokeAnswer, 1, 40, kChainLast, {rspInfo(0)}});
  standIn.dropConnection();
  EXPECT_EQ(first.get(), -12001);
}

TEST_F(TradeSessionRequests, DestroyingTheSessionEndsAWaitWithoutLimit) {
  loggedInAndReady();
  holdAnswersOf(tid::kAccountQuery);
  auto waiting = std::async(std::launch::async, [&] { return syncFunds(0, 51); });
  awaitRequests(tid::kAccountQuery, 1);
  session.reset();
  EXPECT_EQ(waiting.get(), -12001);
}

TEST_F(TradeSessionRequests, TheWorkerMayNotWaitWithoutLimit) {
  int onWorker = 0;
  user.onReady = [&] {
    invokeRecord = FtdInvokeSync{};
    onWorker = invoke(0, 61);
  };
  loggedInAndReady();
  EXPECT_EQ(onWorker, -10002);
  EXPECT_TRUE(standIn.requestsOf(tid::kInvoke).empty());
}

class TradeSessionOrders : public TradeSessionRequests {
 protected:
  void SetUp() override {
    TradeSessionRequests::SetUp();
    std::memcpy(copper.instrumentID, "cu2605-with-a-long-id", 21);
    copper.instrumentIndex = 7;
    std::memcpy(index.instrumentID, "IF2606", 6);
    storage_place.push_back({&copper, standin::kExchangeShfe});
    storage_place.push_back({&index, standin::kExchangeCffex});
  }
  void placeInstruments() {
    for (const auto& [instrument, exchange] : storage_place) storage->place(instrument, exchange);
  }
  KVTOrderRequest buy(const KVTInstrument* instrument, uint32_t volume = 2) {
    KVTOrderRequest request{};
    request.localOrderID = 9;
    request.direction = 1;
    request.price = 70'000;
    request.volume = volume;
    request.instrument = instrument;
    return request;
  }
  std::vector<FastMessage> awaitFast(size_t count) {
    EXPECT_TRUE(standIn.await([&] { return standIn.fastMessages().size() >= count; }));
    return standIn.fastMessages();
  }

  KVTInstrument copper{};
  KVTInstrument index{};
  std::vector<std::pair<const KVTInstrument*, uint8_t>> storage_place;
};

TEST_F(TradeSessionOrders, InsertsAndCancelsAreNumberedAndReachTheMirrorAsSent) {
  loggedInAndReady();
  placeInstruments();
  const KVTOrderRequest first = buy(&copper);
  ASSERT_EQ(session->operate(kOpInsertOrder, &first, sizeof(first), 101), 0);
  const KVTOrderRequest second = buy(&index);
  ASSERT_EQ(session->operate(kOpInsertOrder, &second, sizeof(second), 102), 0);
  KVTOrder order{};
  order.sysOrderID = 123;
  order.instrument = &copper;
  const SessionCancelRequest cancel{&order};
  ASSERT_EQ(session->operate(kOpCancelOrder, &cancel, sizeof(cancel), 103), 0);

  const auto sent = awaitFast(3);
  const auto& insert = std::get<KvtOrderInsertMessage>(sent[0]);
  EXPECT_EQ(uint32_t{insert.head.seqNo}, 1u);
  EXPECT_EQ(uint32_t{insert.head.requestID}, 101u);
  EXPECT_EQ(std::string(insert.instrumentID, 16), "cu2605-with-a-lo");
  EXPECT_EQ(insert.insertType, 1);
  EXPECT_EQ(uint32_t{insert.head.token}, 0x51000001u);
  EXPECT_EQ(uint32_t{std::get<KvtOrderInsertMessage>(sent[1]).head.seqNo}, 2u);
  EXPECT_EQ(uint32_t{std::get<KvtOrderInsertMessage>(sent[1]).head.token}, 0x55000001u);
  const auto& action = std::get<KvtOrderActionMessage>(sent[2]);
  EXPECT_EQ(uint32_t{action.head.seqNo}, 1u);
  EXPECT_EQ(uint32_t{action.localActionNo}, 0xF0000001u);
  EXPECT_EQ(uint32_t{action.systemOrderNo}, 123u);
  EXPECT_EQ(action.actionFlag, '0');

  ASSERT_TRUE(storage->awaitEvents([](const auto& events) {
    return std::count_if(events.begin(), events.end(), [](const StoredEvent& e) {
             return e.path == StoredEvent::EventAsync;
           }) == 3;
  }));
  const auto inserts = storage->eventsOf(storage_event::kInputOrder);
  ASSERT_EQ(inserts.size(), 2u);
  EXPECT_EQ(inserts[0].data.size(), 38u);
  EXPECT_EQ(inserts[0].requestID, 101u);
  EXPECT_EQ(std::memcmp(inserts[0].data.data(), &first, sizeof(first)), 0);
  const auto cancels = storage->eventsOf(storage_event::kOrderActionMessage);
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_EQ(std::memcmp(cancels[0].data.data(), &action, 64), 0);
}

TEST_F(TradeSessionOrders, RefusedOrdersSendNothing) {
  loggedInAndReady();
  placeInstruments();
  const KVTOrderRequest none = buy(nullptr);
  EXPECT_EQ(session->operate(kOpInsertOrder, &none, sizeof(none), 1), -23001);
  const KVTOrderRequest huge = buy(&copper, 70'000);
  EXPECT_EQ(session->operate(kOpInsertOrder, &huge, sizeof(huge), 1), -10001);
  const SessionCancelRequest noOrder{nullptr};
  EXPECT_EQ(session->operate(kOpCancelOrder, &noOrder, sizeof(noOrder), 1), -21001);
  // Records shorter than their kind are refused before they are read.
  const uint8_t shortRecord[8] = {};
  EXPECT_EQ(session->operate(kOpInsertOrder, shortRecord, sizeof(shortRecord), 1), -23001);
  EXPECT_EQ(session->operate(kOpInsertOrder, nullptr, sizeof(none), 1), -23001);
  EXPECT_EQ(session->operate(kOpCancelOrder, shortRecord, 4, 1), -21001);
  EXPECT_EQ(session->operate(kOpCancelOrder, nullptr, sizeof(noOrder), 1), -21001);
  // An instrument the mirror links to no exchange has no channel to go to.
  KVTInstrument unlinked{};
  const KVTOrderRequest nowhere = buy(&unlinked);
  EXPECT_EQ(session->operate(kOpInsertOrder, &nowhere, sizeof(nowhere), 1), -1);
  EXPECT_EQ(logCount("input order exchange error."), 1u);
  KVTOrderRequest warm = buy(&copper);
  warm.orderFlag = 254;
  EXPECT_EQ(session->operate(kOpInsertOrder, &warm, sizeof(warm), 1), 0);

  // Seventeen entries, or one without its item, refuse the whole batch.
  const KVTOrderRequest request = buy(&copper);
  OrdersActionEntry entries[17];
  for (auto& entry : entries) entry = {&request, OrdersActionEntry::kInsert};
  EXPECT_EQ(session->operate(kOpOrdersAction, entries, 17, 1), -21005);
  entries[1] = {nullptr, OrdersActionEntry::kInsert};
  EXPECT_EQ(session->operate(kOpOrdersAction, entries, 2, 1), -10001);
  entries[1] = {&request, 3};
  EXPECT_EQ(session->operate(kOpOrdersAction, entries, 2, 1), -10001);

  KVTOrder order{};
  order.localOrderID = 5;
  order.instrument = &copper;
  const SessionCancelRequest cancel{&order};
  entries[1] = {&cancel, OrdersActionEntry::kCancel};
  ASSERT_EQ(session->operate(kOpOrdersAction, entries, 2, 7), 0);
  const auto sent = awaitFast(2);
  ASSERT_EQ(sent.size(), 2u);  // only the batch left
  // The warm-up order took number 1 without leaving.
  EXPECT_EQ(uint32_t{std::get<KvtOrderInsertMessage>(sent[0]).head.seqNo}, 2u);
  EXPECT_EQ(uint32_t{std::get<KvtOrderActionMessage>(sent[1]).localOrderNo}, 5u);
  EXPECT_EQ(uint32_t{std::get<KvtOrderActionMessage>(sent[1]).localActionNo}, 0xF0000001u);
  ASSERT_TRUE(storage->awaitEvents([](const auto& events) {
    return std::count_if(events.begin(), events.end(), [](const StoredEvent& e) {
             return e.path == StoredEvent::EventAsync;
           }) == 2;
  }));
}

TEST(Translate, AThreadServesTwoExchangesUntilItsCacheIsReset) {
  KVTExchange exchanges[3] = {};
  for (uint8_t i = 0; i < 3; ++i) {
    exchanges[i].clientIndex = static_cast<uint8_t>(i + 1);
    exchanges[i].token = 100u + i;
  }
  KVTInstrument instrument{};
  KVTOrderRequest request{};
  request.direction = 2;
  request.offsetFlag = 3;
  request.orderType = 1;
  request.minVolume = 5;
  request.instrument = &instrument;
  KvtOrderInsertMessage* message = nullptr;
  std::thread([&] {
    EXPECT_EQ(translate(request, exchanges[0], &message), 0);
    EXPECT_EQ(message->insertType, 25);  // sell, close-today, fak with a minimum volume
    EXPECT_EQ(translate(request, exchanges[1], &message), 0);
    EXPECT_EQ(translate(request, exchanges[2], &message), -1);
    exchanges[0].token = 200;  // a new login
    EXPECT_EQ(translate(request, exchanges[0], &message), 0);
    EXPECT_EQ(uint32_t{message->head.token}, 200u);
    resetTranslateCache();
    EXPECT_EQ(translate(request, exchanges[2], &message), 0);
    EXPECT_EQ(message->head.clientIndex, 3);
    KvtOrderActionMessage* action = nullptr;
    EXPECT_EQ(translate(nullptr, &exchanges[2], &action), -1);
    EXPECT_EQ(translate(kCancelBySystemId, 77, exchanges[2], &action), 0);
    EXPECT_EQ(uint32_t{action->systemOrderNo}, 77u);
    EXPECT_EQ(uint32_t{action->localOrderNo}, 0u);
  }).join();
}

TEST(Translate, AThirdExchangeIsRefusedByTheTranslationItself) {
  KVTExchange exchanges[3] = {};
  KVTOrder order{};
  LogWatch log;
  const bool longForm = getLogLongForm();
  setLogLongForm(true);
  std::thread([&] {
    KvtOrderActionMessage* action = nullptr;
    EXPECT_EQ(translate(&order, &exchanges[0], &action), 0);
    EXPECT_EQ(translate(kCancelByLocalId, 5, exchanges[1], &action), 0);
    EXPECT_EQ(translate(&order, &exchanges[2], &action), -1);
    EXPECT_EQ(translate(kCancelByLocalId, 5, exchanges[2], &action), -1);
  }).join();
  setLogLongForm(longForm);
  // The long form names the method that refused.
  EXPECT_EQ(log.count(" translate:line "), 2u) << log.text();
  EXPECT_EQ(log.count("]: order action exchange error."), 2u);
}

TEST_F(TradeSessionRequests, LocalQueriesAnswerInPlace) {
  loggedInAndReady();
  LocalStorageQuery query{};
  EXPECT_EQ(session->operate(kOpGetLocalStorageData, nullptr, sizeof(query), -1), -10001);
  EXPECT_EQ(session->operate(kOpGetLocalStorageData, &query, sizeof(query) - 1, -1), -10001);

  const auto ask = [&](uint64_t type, const void* argument, uint64_t argumentLength = 0) {
    query = LocalStorageQuery{};
    query.queryType = type;
    query.argument = argument;
    query.argumentLength = argumentLength;
    return session->operate(kOpGetLocalStorageData, &query, sizeof(query), -1);
  };
  EXPECT_EQ(ask(10, nullptr), 0);
  EXPECT_EQ(static_cast<const void*>(query.result), storage->account());
  EXPECT_EQ(uint64_t{query.resultSize}, 196u);
  EXPECT_EQ(ask(20, nullptr), 0);
  EXPECT_EQ(reinterpret_cast<uint64_t>(static_cast<const void*>(query.result)), 2u);
  EXPECT_EQ(uint64_t{query.resultSize}, 8u);
  const int32_t past = 5;
  EXPECT_EQ(ask(21, &past), -10003);
  EXPECT_EQ(static_cast<const void*>(query.result), nullptr);
  EXPECT_EQ(uint64_t{query.resultSize}, 59u);
  EXPECT_EQ(ask(21, nullptr), -10001);
  EXPECT_EQ(ask(32, nullptr), -10001);
  EXPECT_EQ(ask(77, nullptr), -10002);

  KVTOrder orders[2] = {};
  storage->addOrder(&orders[0]);
  storage->addOrder(&orders[1]);
  const KVTOrder* found[1] = {};
  const KVTOrderFilter filter{};
  query = LocalStorageQuery{};
  query.queryType = 98;
  query.argument = &filter;
  query.result = found;
  query.resultSize = 1;
  EXPECT_EQ(session->operate(kOpGetLocalStorageData, &query, sizeof(query), -1), 0);
  EXPECT_EQ(uint64_t{query.resultSize}, 2u);
  EXPECT_EQ(found[0], &orders[0]);
  const KVTTradeFilter trades{};
  EXPECT_EQ(ask(99, &trades), 0);
  EXPECT_EQ(int32_t{query.searchError}, -10002);
  EXPECT_EQ(uint64_t{query.resultSize}, 0u);
  EXPECT_EQ(ask(98, nullptr), -10001);
}

TEST_F(TradeSessionRequests, MarketDataOfTheUserGoesToTheMirrorLater) {
  loggedInAndReady();
  uint8_t record[48] = {1, 2, 3};
  EXPECT_EQ(session->operate(kOpUpdateMarketData, record, 47, 0), -10001);
  EXPECT_EQ(session->operate(kOpUpdateMarketData, record, 48, 0), 0);
  const auto updates = storage->eventsOf(storage_event::kBookUpdate);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].path, StoredEvent::Async);
  EXPECT_EQ(updates[0].data, std::vector<uint8_t>(record, record + 48));
}

}  // namespace
}  // namespace kvt::testing_support
