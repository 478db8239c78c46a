// Each single-order cancel form by each id type and by the order's record, with and without
// cancels by local id, on one exchange and on two: which ids the cancel names, and which
// exchange connection it goes to.
#include <string>

#include "api/fast_fixture.h"
#include "mirror/session_storage.h"
#include "model/order.h"
#include "model/order_container.h"

namespace kvt::testing_support {
namespace {

struct Account {
  bool byLocalId;
  size_t exchanges;
};

standin::TradingDay dayOf(const Account& account) {
  standin::TradingDay day = standin::TradingDay::sample();
  day.investorFeatures.cancelOrderByLocalID = account.byLocalId ? 1 : 0;
  day.exchanges.resize(account.exchanges);
  return day;
}

class CancelForms : public FastApiAgainstStandIn, public ::testing::WithParamInterface<Account> {
 protected:
  CancelForms() : FastApiAgainstStandIn(dayOf(GetParam())) {}
};

enum class Form { ById, ByIdToExchange, ByRequest, ByList, ByRecord };
enum class Goes { ToInstrumentsExchange, ToGivenExchange };

TEST_P(CancelForms, NameTheOrderAndItsExchangeByTheRules) {
  const Account account = GetParam();
  loggedIn();
  // With two exchanges the order rests on the second, and the cancels that name an exchange
  // name the first.
  const bool two = account.exchanges == 2;
  const KVTInstrument* target = instrument(two ? "IF2606" : "cu2606");
  const KVTExchange* given = exchange(0);
  ASSERT_TRUE(target && given);
  // The stand-in hears the insert and the cancels but answers neither: the order the mirror
  // knows is the one this test places there.
  standIn.scriptFast(FastKind::OrderInsert, [](auto&, const auto&, standin::Reply&) {});
  standIn.scriptFast(FastKind::OrderAction, [](auto&, const auto&, standin::Reply&) {});

  constexpr int kLocal = 61;
  const KVTOrderRequest order = buyOpen(target, kLocal);
  ASSERT_EQ(api->insertOrder(order), 0);
  // The mirror knows the order as the trading system's answer would leave it: queuing, with
  // its system and exchange ids.
  constexpr int system = 4242;
  constexpr int exchangeId = 704'242;
  KvtOrderContainer& orders = api->mirror()->orders();
  KvtOrderHandle* handle = orders.addOrder(1, order);
  ASSERT_NE(handle, nullptr);
  handle->record()->sysOrderID = system;
  handle->record()->exchangeOrderID = exchangeId;
  handle->record()->orderStatus = KVT_ORDER_STATUS_QUEUING;
  orders.indexBySysID(system, handle);
  orders.indexByExchangeOrderID(exchangeId, handle);

  constexpr uint32_t kNone = 0;
  const bool byLocal = account.byLocalId;
  struct Row {
    Form form;
    uint8_t idType;
    uint32_t systemOrderNo;
    uint32_t localOrderNo;
    Goes goes;
  };
  const uint32_t s = static_cast<uint32_t>(system);
  const Row rows[] = {
      // A local id goes out alone where the trading system cancels by it; else it is looked up.
      {Form::ById, 0, byLocal ? kNone : s, kLocal, Goes::ToInstrumentsExchange},
      {Form::ByIdToExchange, 0, byLocal ? kNone : s, kLocal,
       byLocal ? Goes::ToGivenExchange : Goes::ToInstrumentsExchange},
      {Form::ByRequest, 0, byLocal ? kNone : s, kLocal,
       byLocal ? Goes::ToGivenExchange : Goes::ToInstrumentsExchange},
      {Form::ByList, 0, byLocal ? kNone : s, kLocal, Goes::ToInstrumentsExchange},
      // A system id with an exchange goes out without a lookup.
      {Form::ById, 1, s, kLocal, Goes::ToInstrumentsExchange},
      {Form::ByIdToExchange, 1, s, kNone, Goes::ToGivenExchange},
      {Form::ByRequest, 1, s, kNone, Goes::ToGivenExchange},
      // The record names both ids and its instrument, whose exchange replaces the one before.
      {Form::ByRecord, 0, s, kLocal, Goes::ToInstrumentsExchange},
      {Form::ByList, 1, s, kLocal, Goes::ToInstrumentsExchange},
      // An exchange id is always looked up.
      {Form::ById, 2, s, kLocal, Goes::ToInstrumentsExchange},
      {Form::ByIdToExchange, 2, s, kLocal, Goes::ToInstrumentsExchange},
      {Form::ByRequest, 2, s, kLocal, Goes::ToInstrumentsExchange},
      {Form::ByList, 2, s, kLocal, Goes::ToInstrumentsExchange},
  };
  const int idOf[] = {kLocal, system, exchangeId};
  constexpr uint8_t kRequestSeat = 14;  // fixed front 4

  size_t sent = 1;  // the insert
  for (const Row& row : rows) {
    const int id = idOf[row.idType];
    int result = 0;
    switch (row.form) {
      case Form::ById:
        result = api->cancelOrder(row.idType, id);
        break;
      case Form::ByIdToExchange:
        result = api->cancelOrder(row.idType, id, given);
        break;
      case Form::ByRequest: {
        KVTCancelRequest request{};
        request.kind = 2;
        request.channelSelectionType = 1;
        request.channelID = 4;
        request.idType = row.idType;
        request.orderID = id;
        result = api->cancelOrder(request, given);
        break;
      }
      case Form::ByList:
        result = api->cancelOrders(row.idType, &id, 1);
        break;
      case Form::ByRecord:
        result = api->cancelOrder(handle->record());
        break;
    }
    const std::string what = "form " + std::to_string(static_cast<int>(row.form)) + ", id type " +
                             std::to_string(row.idType);
    ASSERT_EQ(result, 0) << what;
    const auto messages = awaitMessages(++sent);
    ASSERT_EQ(messages.size(), sent) << what;
    const auto& cancel = std::get<KvtOrderActionMessage>(messages.back());
    EXPECT_EQ(valueOf(cancel.systemOrderNo), row.systemOrderNo) << what;
    EXPECT_EQ(valueOf(cancel.localOrderNo), row.localOrderNo) << what;
    EXPECT_EQ(valueOf(cancel.exchangeFront), row.form == Form::ByRequest ? kRequestSeat : 0)
        << what;
    const bool toSecond = two && row.goes == Goes::ToInstrumentsExchange;
    EXPECT_EQ(valueOf(cancel.head.clientIndex), toSecond ? kCffexClient : kShfeClient) << what;
    EXPECT_EQ(valueOf(cancel.head.token), toSecond ? kCffexToken : kShfeToken) << what;
  }
}

TEST_F(FastApiAgainstStandIn, AReleasedOrderIsNotFound) {
  loggedIn();
  KVTOrderRequest order{};
  order.localOrderID = 62;
  order.instrument = instrument("cu2606");
  ASSERT_NE(valueOf(order.instrument), nullptr);
  KvtOrderContainer& orders = api->mirror()->orders();
  KvtOrderHandle* handle = orders.addOrder(1, order);
  ASSERT_NE(handle, nullptr);
  handle->record()->sysOrderID = 4343;
  handle->record()->orderStatus = KVT_ORDER_STATUS_QUEUING;
  orders.indexBySysID(4343, handle);
  ASSERT_EQ(orders.releaseOrder(handle), 0);
  EXPECT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 4343), -21004);
  const int ids[] = {4343};
  EXPECT_EQ(api->cancelOrders(KVT_ORDER_ID_TYPE_SYSTEM, ids, 1), -21004);
  EXPECT_EQ(api->cancelExecOrder(KVT_ORDER_ID_TYPE_SYSTEM, 4343), -21004);
}

INSTANTIATE_TEST_SUITE_P(Accounts, CancelForms,
                         ::testing::Values(Account{true, 1}, Account{true, 2}, Account{false, 1},
                                           Account{false, 2}),
                         [](const auto& info) {
                           return std::string(info.param.byLocalId ? "ByLocalId" : "Looked") +
                                  "Up" + std::to_string(info.param.exchanges) + "Exchanges";
                         });

}  // namespace
}  // namespace kvt::testing_support
