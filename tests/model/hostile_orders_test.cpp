// Order, trade and quote records as a broken or hostile trading system may send them: random
// bytes through every filler, answer and search, then the reset (run under the address
// sanitizer). Codes that index tables stay inside them; a hedge flag is kept as it came, and the
// tables kept by hedge flag check it themselves.
#include <gtest/gtest.h>

#include <random>

#include "order_builders.h"
#include "support/test_seed.h"

namespace kvt {
namespace {

using testing_support::randomRecord;

// Passes an offset code up to close-yesterday or the invalid mark; a raw wire byte kept as it came
// would fall outside both.
void expectCodesInRange(const KVTOrderInternal& order) {
  EXPECT_TRUE(order.offsetFlag <= KVT_OFFSET_FLAG_CLOSE_YESTERDAY ||
              order.offsetFlag == KVT_OFFSET_FLAG_INVALID);
}

TEST(HostileOrders, RandomBytesThroughEveryFillerAnswerAndSearchThenTheReset) {
  std::mt19937 random(testing_support::testSeed());
  model_test::TradingDay day;
  // Yields 0 to 7, so IDs soon repeat over 300 rounds and zero is among them.
  const auto smallID = [&random] { return static_cast<uint32_t>(random() % 8); };

  for (int round = 0; round < 300; ++round) {
    auto input = randomRecord<FtdInputOrder>(random);
    auto report = randomRecord<FtdOrder>(random);
    auto execInput = randomRecord<FtdInputExecOrder>(random);
    auto execReport = randomRecord<FtdExecOrder>(random);
    auto trade = randomRecord<FtdTrade>(random);
    auto quote = randomRecord<FtdQuote>(random);
    auto quoteInput = randomRecord<FtdInputQuote>(random);
    // A few IDs reused, so that lookups, pairings and updates meet earlier records.
    input.OrderSystemNo.value = report.OrderSystemNo.value = smallID();
    execInput.systemOrderNo = execReport.systemOrderNo = smallID();
    trade.OrderSystemNo.value = smallID();
    trade.TradeID.setDecimal(smallID());
    quote.systemOrderNo = quoteInput.systemOrderNo = smallID();
    if (round % 3 == 0) model_test::setText(report.InstrumentID, "cu2603");

    auto execRequest = randomRecord<KVTExecOrderRequest>(random);
    // Random bytes would make a wild pointer here, so it is replaced by a real instrument or null
    // in turn.
    execRequest.instrument = round % 2 ? day.copper->publicPart() : nullptr;
    // Braced initialisers run left to right, so the orders are added in this sequence. The indexes
    // used below depend on it: 1 comes from an order report, 3 from an exec report, 4 from a
    // request.
    KvtOrderHandle* handles[] = {
        day.orders.addOrder(0, input),       day.orders.addOrder(0, report),
        day.orders.addOrder(0, execInput),   day.orders.addOrder(0, execReport),
        day.orders.addOrder(0, execRequest),
    };
    for (KvtOrderHandle* handle : handles) {
      ASSERT_NE(handle, nullptr);
      // Every handle takes every kind of update, including kinds it was not created from, and the
      // code check follows once all have run.
      handle->updateFromOrder(report)->updateFromInputOrder(input);
      handle->updateFromExecOrder(execReport)->refreshFromInputExecOrder(execInput);
      handle->setExchangeOrderIDFromTrade(trade);
      expectCodesInRange(*handle->record());
    }
    day.orders.applyInputOrderSysRsp(handles[0], input, static_cast<int32_t>(random()));
    day.orders.applyInputOrderRsp(handles[1], input, 0);
    day.orders.applyInputExecOrderSysRsp(handles[2], execInput, 0);
    day.orders.applyInputExecOrderRsp(handles[3], execInput, 0);
    day.orders.applyOrderReport(handles[4], report, 0);
    day.orders.applyExecOrderReport(handles[4], execReport);
    // No handle is passed, so the container has to find the order from the record alone, or cope
    // with finding none.
    day.orders.applyInputOrderErrorReport(input, -1);
    day.orders.applyInputExecOrderErrorReport(execInput, -1);

    KVTTradeInternal* added = day.trades.addTrade(trade);
    // The flag is the wire byte less '0', wrapped to eight bits: '1' gives 1, and byte 32 gives
    // 240.
    EXPECT_EQ(+added->hedgeFlag, static_cast<uint8_t>(trade.HedgeFlag - '0'));
    // The random ID may match no order. When it does, both sides are linked, the trade to its
    // order and the order to its trade.
    if (KvtOrderHandle* order = day.orders.findBySysID(static_cast<int32_t>(added->sysOrderID))) {
      added->setOrder(order);
      order->addTrade(added);
    }
    day.trades.parkTrade(trade, 2, round, 0);

    KVTQuoteInternal* fromReport = day.quotes.addQuoteFromReport(0, quote);
    KVTQuoteInternal* fromInput = day.quotes.addQuote(0, quoteInput);
    day.quotes.updateQuoteReport(fromReport, quote);
    day.quotes.updateInputQuoteRsp(fromInput, quoteInput, 0);
    day.quotes.updateInputQuoteError(quoteInput, -1);
    // Quote and orders are linked in both directions, so that releasing an order below has a quote
    // to detach from.
    fromReport->setBidOrder(handles[1])->setAskOrder(handles[3]);
    handles[1]->setQuote(fromReport);
    handles[3]->setQuote(fromReport);
    fromReport->updateQuoteStatus();
    // Over ten rounds the even ones release each of the five handles once: round 6 takes the bid
    // order, round 8 the ask order.
    if (round % 2 == 0) day.orders.releaseOrder(handles[round % 5]);
    // The quote's ask order must be null exactly when handle 3 has lost its record; a pointer left
    // behind after the release would fail here.
    EXPECT_NE(+fromReport->getAskOrder() == nullptr, handles[3]->hasRecord());

    auto orderFilter = randomRecord<KVTOrderFilter>(random);
    // Pointers in a filter come from the caller, not the wire, so random ones are replaced by null
    // or real records before each search.
    orderFilter.instrument = nullptr;
    orderFilter.product = nullptr;
    orderFilter.exchange = round % 4 == 0 ? day.exchange->publicPart() : nullptr;
    const KVTOrder* orders[4];
    day.orders.findOrders(orderFilter, 4, orders);
    auto tradeFilter = randomRecord<KVTTradeFilter>(random);
    tradeFilter.instrument = round % 2 ? day.copper->publicPart() : nullptr;
    tradeFilter.product = nullptr;
    tradeFilter.exchange = nullptr;
    // With room for zero results the null array must not be written to.
    day.trades.findTrades(tradeFilter, 0, nullptr);
    auto quoteFilter = randomRecord<KVTQuoteFilter>(random);
    quoteFilter.instrument = nullptr;
    quoteFilter.product = nullptr;
    quoteFilter.exchange = nullptr;
    const KVTQuote* quotes[2];
    day.quotes.findQuotes(quoteFilter, 2, quotes);

    // The bid order may have been released above, so its record is fetched only while the handle
    // still has one.
    const KVTOrder* order = handles[1]->hasRecord() ? handles[1]->record()->publicPart() : nullptr;
    if (order != nullptr) {
      EXPECT_EQ(order->getTrade(static_cast<int>(random())), nullptr);
      // The count is the first index past the end, so this must be null even for an order without
      // trades, where it is 0.
      EXPECT_EQ(order->getTrade(order->getTradeCount()), nullptr);
    }
    if (round % 100 == 99) {
      // Quotes and trades point to orders, so they are cleared first. None of this round's handles
      // is used afterwards.
      day.quotes.clear();
      day.trades.clear();
      day.orders.clear();
    }
  }
  // Round 299 has just cleared everything, so these calls also check that clearing empty
  // containers does no harm.
  day.quotes.clear();
  day.trades.clear();
  day.orders.clear();
  EXPECT_TRUE(day.orders.isEmpty());
}

}  // namespace
}  // namespace kvt
