// The minimal run mode's API object: the forms that need a stored order, exec order or quote are
// refused before anything else, and the cancels that remain send the id they are given without
// looking it up, on one exchange and on two, with and without cancels by local id.
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "api/fast_fixture.h"
#include "api/objects_fixture.h"

namespace kvt::testing_support {
namespace {

// --- What the factory makes for each run mode ---

struct RunModeCase {
  const char* config;
  bool minimal;
};

class RunModeObjects : public ApiAgainstStandIn,
                       public ::testing::WithParamInterface<RunModeCase> {};

TEST_P(RunModeObjects, TheMinimalObjectRefusesTheStoredRecordFormsBeforeAnyStateCheck) {
  make(GetParam().config);
  const KVTOrderFilter orderFilter{};
  const KVTTradeFilter tradeFilter{};
  const KVTQuoteFilter quoteFilter{};
  const int ids[] = {1};
  const KVTOrder* const noOrders[] = {nullptr};
  KVTCancelRequest request{};
  request.kind = 2;
  request.idType = KVT_ORDER_ID_TYPE_SYSTEM;
  request.orderID = 1;
  struct Row {
    const char* what;
    std::function<int()> call;
  };
  // Before a start: the minimal object refuses these at once, the normal one with -20004.
  const Row storedForms[] = {
      {"cancel by order", [&] { return api->cancelOrder(nullptr); }},
      {"cancel by id", [&] { return api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 1); }},
      {"list of orders", [&] { return api->cancelOrders(noOrders, 1); }},
      {"list of ids", [&] { return api->cancelOrders(KVT_ORDER_ID_TYPE_SYSTEM, ids, 1); }},
      {"exec by order", [&] { return api->cancelExecOrder(nullptr); }},
      {"exec by id", [&] { return api->cancelExecOrder(KVT_ORDER_ID_TYPE_LOCAL, 1); }},
      {"quote by record", [&] { return api->cancelQuote(nullptr); }},
      {"quote by id", [&] { return api->cancelQuote(KVT_ORDER_ID_TYPE_LOCAL, 1); }},
      {"find orders", [&] { return api->findOrders(orderFilter, 0, nullptr); }},
      {"find trades", [&] { return api->findTrades(tradeFilter, 0, nullptr); }},
      {"find quotes", [&] { return api->findQuotes(quoteFilter, 0, nullptr); }},
  };
  for (const Row& row : storedForms) {
    EXPECT_EQ(row.call(), GetParam().minimal ? -10002 : -20004) << row.what;
  }
  // These remain in both and check the state first.
  const Row remaining[] = {
      {"cancel by id to an exchange",
       [&] { return api->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, 7, nullptr); }},
      {"cancel by request", [&] { return api->cancelOrder(request, nullptr); }},
      {"list of requests", [&] { return api->cancelOrders(&request, 1, nullptr); }},
      {"exec by id to an exchange",
       [&] { return api->cancelExecOrder(KVT_ORDER_ID_TYPE_SYSTEM, 1, nullptr); }},
      {"quote by id to an exchange",
       [&] { return api->cancelQuote(KVT_ORDER_ID_TYPE_EXCHANGE, 1, nullptr); }},
      {"quote by request", [&] { return api->cancelQuote(request, nullptr); }},
      {"insert", [&] { return api->insertOrder(KVTOrderRequest{}); }},
  };
  for (const Row& row : remaining) EXPECT_EQ(row.call(), -20004) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Factory, RunModeObjects,
                         ::testing::Values(RunModeCase{"RUN_MODE=0\n", false},
                                           RunModeCase{"RUN_MODE=1\n", true},
                                           RunModeCase{"RUN_MODE=2\n", false}),
                         [](const auto& info) {
                           // The value after "RUN_MODE=".
                           return std::string("RunMode") + info.param.config[9];
                         });

// --- The cancels by id ---

struct Account {
  bool byLocalId;
  size_t exchanges;
};

constexpr int32_t kHighestLocalId = 5'000'000;

standin::TradingDay dayOf(const Account& account) {
  standin::TradingDay day = standin::TradingDay::sample();
  day.investorFeatures.cancelOrderByLocalID = account.byLocalId ? 1 : 0;
  day.investorFeatures.maxAllowedLocalOrderID = kHighestLocalId;
  day.exchanges.resize(account.exchanges);
  return day;
}

/// What a cancel message names: its kind, ids, exchange connection and front.
struct Sent {
  char kind;
  uint32_t systemOrderNo;
  uint32_t localOrderNo;
  uint8_t clientIndex;
  uint8_t exchangeFront = 0;
  bool operator==(const Sent&) const = default;
};

void PrintTo(const Sent& sent, std::ostream* out) {
  *out << sent.kind << " system " << sent.systemOrderNo << " local " << sent.localOrderNo
       << " client " << int{sent.clientIndex} << " front " << int{sent.exchangeFront};
}

Sent sentOf(const standin::FastMessage& message) {
  return std::visit(
      [](const auto& m) {
        using Message = std::decay_t<decltype(m)>;
        Sent sent{static_cast<char>(m.head.messageId), 0, 0, m.head.clientIndex};
        if constexpr (std::is_same_v<Message, KvtOrderActionMessage> ||
                      std::is_same_v<Message, KvtQuoteActionMessage>) {
          sent.exchangeFront = m.exchangeFront;
        }
        if constexpr (std::is_same_v<Message, KvtOrderActionMessage> ||
                      std::is_same_v<Message, KvtQuoteActionMessage> ||
                      std::is_same_v<Message, KvtExecOrderActionMessage>) {
          sent.systemOrderNo = m.systemOrderNo;
          sent.localOrderNo = m.localOrderNo;
        }
        return sent;
      },
      message);
}

KVTCancelRequest cancelRequest(uint8_t kind, uint8_t idType, int32_t id, uint8_t selection = 0,
                               uint8_t channelID = 0) {
  KVTCancelRequest request{};
  request.kind = kind;
  request.idType = idType;
  request.orderID = id;
  request.channelSelectionType = selection;
  request.channelID = channelID;
  return request;
}

class MinimalCancels : public ApiAgainstStandIn, public ::testing::WithParamInterface<Account> {
 protected:
  MinimalCancels() : ApiAgainstStandIn(dayOf(GetParam())) {}
};

TEST_P(MinimalCancels, SendTheIdAsGivenOrRefuse) {
  const Account account = GetParam();
  const bool byLocal = account.byLocalId;
  const bool two = account.exchanges == 2;
  make("RUN_MODE=1\n");
  ready();
  // With two exchanges the cancels name the second; on one, every message keeps the identity
  // the login wrote.
  const KVTExchange* given = api->getExchange(two ? 1 : 0);
  ASSERT_NE(given, nullptr);
  const uint8_t named = two ? kCffexClient : kShfeClient;
  const uint8_t login = kShfeClient;

  // A quote whose local id the local-ID table records with its instrument's exchange.
  constexpr int kQuotedLocal = 7;
  KVTQuoteRequest quote{};
  quote.localOrderID = kQuotedLocal;
  quote.instrument = api->getInstrumentByID(two ? "IF2606" : "cu2606");
  ASSERT_NE(valueOf(quote.instrument), nullptr);
  ASSERT_EQ(api->insertQuote(quote), 0);
  ASSERT_TRUE(standIn.await([&] { return standIn.datagramLengths().size() == 1; }));

  using G = Sent;
  const int refusedLocal = byLocal ? -21101 : -10002;
  auto localOr = [&](std::vector<Sent> sent) { return byLocal ? sent : std::vector<Sent>{}; };
  const KVTCancelRequest listMixed[] = {cancelRequest(0, KVT_ORDER_ID_TYPE_LOCAL, 51),
                                        cancelRequest(0, KVT_ORDER_ID_TYPE_EXCHANGE, 52),
                                        cancelRequest(0, KVT_ORDER_ID_TYPE_SYSTEM, 53)};
  const KVTCancelRequest listExchangeIds[] = {cancelRequest(2, KVT_ORDER_ID_TYPE_EXCHANGE, 54),
                                              cancelRequest(2, KVT_ORDER_ID_TYPE_EXCHANGE, 55)};
  const KVTCancelRequest listLocal[] = {cancelRequest(2, KVT_ORDER_ID_TYPE_LOCAL, 56)};
  // A request skipped unjudged does not refuse the list for its front; one that goes does.
  const KVTCancelRequest listSkippedOnFront3[] = {
      cancelRequest(2, KVT_ORDER_ID_TYPE_EXCHANGE, 58, 3), cancelRequest(2, 1, 59)};
  const KVTCancelRequest listLocalOnFront3[] = {cancelRequest(2, KVT_ORDER_ID_TYPE_LOCAL, 60, 3),
                                                cancelRequest(2, 1, 61)};
  KVTCancelRequest seventeen[17];
  for (KVTCancelRequest& request : seventeen) request = cancelRequest(2, 1, 57);

  struct Row {
    Row(const char* what, std::function<int()> call, int result, std::vector<Sent> sent = {})
        : what(what), call(std::move(call)), result(result), sent(std::move(sent)) {}
    const char* what;
    std::function<int()> call;
    int result;
    std::vector<Sent> sent;  // one datagram of these when the result is 0
  };
  const std::vector<Row> rows = {
      // Orders by id, to an exchange.
      {"system id", [&] { return api->cancelOrder(1, 4101, given); }, 0, {G{'g', 4101, 0, named}}},
      {"system id, no exchange",
       [&] { return api->cancelOrder(1, 4102, nullptr); },
       two ? -10001 : 0,
       {G{'g', 4102, 0, login}}},
      {"highest local id", [&] { return api->cancelOrder(0, kHighestLocalId, given); },
       byLocal ? 0 : -10002, localOr({G{'g', 0, kHighestLocalId, named}})},
      {"local id above the highest",
       [&] { return api->cancelOrder(0, kHighestLocalId + 1, given); }, refusedLocal},
      {"local id 0", [&] { return api->cancelOrder(0, 0, given); }, refusedLocal},
      {"exchange id", [&] { return api->cancelOrder(2, 4103, given); }, -10002},
      {"id type 3", [&] { return api->cancelOrder(3, 4103, given); }, -10002},
      {"local id, no exchange", [&] { return api->cancelOrder(0, 12, nullptr); },
       two ? -10001 : (byLocal ? 0 : -10002), localOr({G{'g', 0, 12, login}})},
      // Orders by request: kind 2 only, with the request's front.
      {"request, system id on front 3",
       [&] { return api->cancelOrder(cancelRequest(2, 1, 4104, 1, 3), given); },
       0,
       {G{'g', 4104, 0, named, 13}}},
      {"request of kind 1", [&] { return api->cancelOrder(cancelRequest(1, 1, 4105), given); },
       -10002},
      {"request, local id", [&] { return api->cancelOrder(cancelRequest(2, 0, 13), given); },
       byLocal ? 0 : -10002, localOr({G{'g', 0, 13, named}})},
      {"request, no exchange",
       [&] { return api->cancelOrder(cancelRequest(2, 1, 4106), nullptr); },
       two ? -10001 : 0,
       {G{'g', 4106, 0, login}}},
      {"request, front type 3",
       [&] { return api->cancelOrder(cancelRequest(2, 1, 4107, 3), given); }, -10001},
      // Exec orders: by local id only.
      {"exec, local id", [&] { return api->cancelExecOrder(0, 21, given); }, byLocal ? 0 : -10002,
       localOr({G{'m', 0, 21, named}})},
      {"exec, system id", [&] { return api->cancelExecOrder(1, 4108, given); }, -10002},
      {"exec, local id above the highest",
       [&] { return api->cancelExecOrder(0, kHighestLocalId + 1, given); }, refusedLocal},
      {"exec, no exchange", [&] { return api->cancelExecOrder(0, 22, nullptr); },
       two ? -10001 : (byLocal ? 0 : -10002), localOr({G{'m', 0, 22, login}})},
      // Quotes by id: a system id needs its exchange.
      {"quote, system id",
       [&] { return api->cancelQuote(1, 4109, given); },
       0,
       {G{'q', 4109, 0, named}}},
      {"quote, system id, no exchange", [&] { return api->cancelQuote(1, 4110, nullptr); },
       two ? -10001 : -10002},
      {"quote, local id", [&] { return api->cancelQuote(0, 31, given); }, byLocal ? 0 : -10002,
       localOr({G{'q', 0, 31, named}})},
      {"quote, exchange id", [&] { return api->cancelQuote(2, 4111, given); }, -10002},
      // Quotes by request: neither the kind nor, for a local id, the exchange is asked for.
      {"quote request of kind 1",
       [&] { return api->cancelQuote(cancelRequest(1, 1, 4112, 2, 1), given); },
       0,
       {G{'q', 4112, 0, named, 11}}},
      {"quote request, system id, no exchange",
       [&] { return api->cancelQuote(cancelRequest(2, 1, 4113), nullptr); }, -10002},
      {"quote request, quoted local id, no exchange",
       [&] { return api->cancelQuote(cancelRequest(2, 0, kQuotedLocal), nullptr); },
       byLocal ? 0 : -10002, localOr({G{'q', 0, kQuotedLocal, named}})},
      {"quote request, local id above the highest",
       [&] { return api->cancelQuote(cancelRequest(2, 0, kHighestLocalId + 1), given); },
       refusedLocal},
      // Lists of requests: whatever names an order alone goes out, the rest is skipped.
      {"list of local, exchange and system ids",
       [&] { return api->cancelOrders(listMixed, 3, given); }, 0,
       byLocal ? std::vector<Sent>{G{'g', 0, 51, named}, G{'g', 53, 0, named}}
               : std::vector<Sent>{G{'g', 53, 0, named}}},
      {"list of exchange ids", [&] { return api->cancelOrders(listExchangeIds, 2, given); },
       -21004},
      {"list of one local id", [&] { return api->cancelOrders(listLocal, 1, given); },
       byLocal ? 0 : -21004, localOr({G{'g', 0, 56, named}})},
      {"list, an exchange id on front type 3 and a system id",
       [&] { return api->cancelOrders(listSkippedOnFront3, 2, given); },
       0,
       {G{'g', 59, 0, named}}},
      {"list, a local id on front type 3 and a system id",
       [&] { return api->cancelOrders(listLocalOnFront3, 2, given); }, byLocal ? -10001 : 0,
       byLocal ? std::vector<Sent>{} : std::vector<Sent>{G{'g', 61, 0, named}}},
      {"list of 17", [&] { return api->cancelOrders(seventeen, 17, given); }, -21005},
      {"empty list", [&] { return api->cancelOrders(listLocal, 0, given); }, -21004},
      {"list, null", [&] { return api->cancelOrders(nullptr, 1, given); }, -10001},
  };

  size_t datagrams = 1;
  size_t actions = 0;
  for (const Row& row : rows) {
    ASSERT_EQ(row.call(), row.result) << row.what;
    if (row.result != 0) continue;
    ASSERT_FALSE(row.sent.empty()) << row.what;
    ++datagrams;
    ASSERT_TRUE(standIn.await([&] { return standIn.datagramLengths().size() >= datagrams; }))
        << row.what;
    const auto messages = standIn.fastMessages();
    ASSERT_EQ(standIn.datagramLengths().at(datagrams - 1), 64 * row.sent.size()) << row.what;
    ASSERT_GE(messages.size(), row.sent.size());
    for (size_t k = 0; k < row.sent.size(); ++k) {
      const auto& message = messages[messages.size() - row.sent.size() + k];
      EXPECT_EQ(sentOf(message), row.sent[k]) << row.what;
      // A refusal moves no counter: the cancels are numbered one after another.
      EXPECT_EQ(valueOf(standin::headOf(message).seqNo), ++actions) << row.what;
    }
  }
  // Nothing a refused row might have sent comes after the last one that went.
  ASSERT_EQ(api->cancelOrder(1, 4199, given), 0);
  ASSERT_TRUE(standIn.await([&] { return standIn.datagramLengths().size() > datagrams; }));
  EXPECT_EQ(standIn.datagramLengths().size(), datagrams + 1);
  EXPECT_EQ(sentOf(standIn.fastMessages().back()), (G{'g', 4199, 0, named}));
}

INSTANTIATE_TEST_SUITE_P(Accounts, MinimalCancels,
                         ::testing::Values(Account{true, 1}, Account{true, 2}, Account{false, 1},
                                           Account{false, 2}),
                         [](const auto& info) {
                           return std::string(info.param.byLocalId ? "ByLocalId" : "ById") +
                                  (info.param.exchanges == 2 ? "TwoExchanges" : "OneExchange");
                         });

}  // namespace
}  // namespace kvt::testing_support
