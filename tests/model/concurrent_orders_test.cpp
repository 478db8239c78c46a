// A user thread walks the orders, trades and quotes while the storage thread adds, updates,
// links and releases them: every list, map and searched field it reads is guarded for the
// step (run under the thread sanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "order_builders.h"

namespace kvt {
namespace {

// Runs two races between one reader thread and the main thread, which plays the storage role. The
// first grows linked orders, trades and quotes for 3000 rounds while the reader loops over lists
// and filtered searches; atomic walk counters make the two overlap at the start and the end. The
// second publishes one order at a time, waits until the reader has looked at it, then answers it,
// and counts looks that found fields from two different states.
TEST(ConcurrentOrders, ReadersWalkAndSearchWhileTheDayGrows) {
  model_test::TradingDay day;
  constexpr uint32_t kRounds = 3000;
  std::atomic<bool> done{false};
  std::atomic<int> walks{0};

  std::thread reader([&] {
    const KVTAccount* account = day.mirror.account.publicPart();
    KVTOrderFilter orderFilter{};
    orderFilter.offsetFlag = orderFilter.orderCategory = orderFilter.orderType = 255;
    // 255 in every status slot leaves the status open: the closing check uses the same fill and
    // expects all 3000 quotes.
    std::memset(orderFilter.statuses, 255, sizeof orderFilter.statuses);
    orderFilter.product = day.copper->publicPart()->getProduct();
    std::memcpy(orderFilter.insertTimeFrom, "21:00:00", 8);
    KVTTradeFilter tradeFilter{};
    tradeFilter.offsetFlag = 255;
    tradeFilter.instrument = day.copper->publicPart();
    KVTQuoteFilter quoteFilter{};
    std::memset(quoteFilter.statuses, 255, sizeof quoteFilter.statuses);
    // Narrowing to one status makes the search depend on a field the writer changes on quotes that
    // are already listed.
    quoteFilter.statuses[0] = KVT_ORDER_STATUS_PART_TRADED;
    const KVTOrder* orders[8];
    const KVTTrade* trades[8];
    const KVTQuote* quotes[8];
    while (!done.load(std::memory_order_acquire)) {
      for (int i = 0; i < account->getOrderCount(); ++i) {
        const KVTOrder* order = account->getOrder(i);
        // The count in the loop condition can be stale by now, since every fifth round takes an
        // order off the account, so a null entry is skipped.
        if (order == nullptr) continue;
        for (int t = 0; t < order->getTradeCount(); ++t) (void)order->getTrade(t);
      }
      for (int i = 0; i < account->getTradeCount(); ++i) (void)account->getTrade(i);
      (void)day.orders.findOrders(orderFilter, 8, orders);
      (void)day.trades.findTrades(tradeFilter, 8, trades);
      (void)day.quotes.findQuotes(quoteFilter, 8, quotes);
      const size_t quoteCount = day.quotes.count();
      // Covers the newest 16 quotes, whose links are still being set. With 40 quotes it starts at
      // 24; with 5 it starts at 0, because the unsigned subtraction would wrap.
      for (size_t q = quoteCount > 16 ? quoteCount - 16 : 0; q < quoteCount; ++q) {
        const KVTQuoteInternal* quote = day.quotes.getByIndex(q);
        (void)quote->getBidOrder();
        (void)quote->getAskOrder();
        (void)quote->getInstrument();
      }
      (void)day.orders.findBySysID(static_cast<int32_t>(day.orders.count() / 2));
      (void)day.trades.findByTradeID(7);
      // Counted at the end of the pass, so a changed value means a complete walk.
      walks.fetch_add(1, std::memory_order_release);
    }
  });

  while (walks.load(std::memory_order_acquire) == 0) std::this_thread::yield();
  for (uint32_t i = 1; i <= kRounds; ++i) {
    // Odd rounds carry the evening time and even rounds the morning one, so the reader's time
    // bound meets both.
    FtdOrder report = model_test::orderReport(i, i, "cu2603", i % 2 ? "21:30:00" : "09:30:00");
    KvtOrderHandle* order = day.orders.addOrder(0, report);
    day.mirror.account.addOrder(order->record());

    KVTTradeInternal* trade = day.trades.addTrade(model_test::tradeReport(i, i, "21:31:00"));
    trade->setOrder(order);
    order->addTrade(trade);
    day.mirror.account.addTrade(trade->publicPart());
    // The same report is altered and applied again, so an order already listed and linked changes
    // under the reader's search.
    report.OrderStatus = '1';
    report.VolumeTotal = 1;
    order->updateFromOrder(report);

    // Legs take first numbers 3001 to 6000, clear of the 1 to 3000 used by the plain orders.
    FtdOrder legReport = model_test::orderReport(kRounds + i, i, "cu2603");
    legReport.OrderType = '1';
    KvtOrderHandle* leg = day.orders.addOrder(0, legReport);
    KVTQuoteInternal* quote =
        day.quotes.addQuoteFromReport(0, model_test::quoteReport(i, i, "cu2603"));
    quote->setBidOrder(leg);
    leg->setQuote(quote);
    leg->setStatus(KVT_ORDER_STATUS_PART_TRADED);
    quote->updateQuoteStatus();
    if (i % 3 == 0) day.orders.releaseOrder(leg);
    if (i % 5 == 0) {
      // Taken off the account before the release, so the account's list no longer hands out the
      // record once it is released.
      day.mirror.account.removeOrder(order->record());
      day.orders.releaseOrder(order);
    }
  }
  // Holds the writer until one more walk completes, so at least one ends after the last change.
  const int walkedBeforeEnd = walks.load(std::memory_order_acquire);
  while (walks.load(std::memory_order_acquire) == walkedBeforeEnd) std::this_thread::yield();
  done.store(true, std::memory_order_release);
  reader.join();

  KVTQuoteFilter all{};
  std::memset(all.statuses, 255, sizeof all.statuses);
  // With no room for results and a null array, the call still returns the number of matches.
  EXPECT_EQ(day.quotes.findQuotes(all, 0, nullptr), kRounds);
  // 1000 legs and 600 plain orders were released, yet the count stays at 6000: a release does not
  // lower it.
  EXPECT_EQ(day.orders.count(), 2 * kRounds);
}

TEST(ConcurrentOrders, AReaderUnderTheGuardSeesAnAnswerWholeOrNotAtAll) {
  model_test::TradingDay day;
  constexpr uint32_t kRounds = 20000;
  std::atomic<KVTOrderInternal*> answered{nullptr};
  std::atomic<const KVTOrderInternal*> lookedAt{nullptr};  // the order of the reader's last look
  std::atomic<bool> done{false};
  std::atomic<int> halves{0};
  const FtdInputOrder answer = model_test::inputOrder(1, 1, "cu2603");

  // The request asks 70,000 for three lots; the answer the system keeps says 69,990 for two.
  // An accepted order that still shows the request's price was caught between the status and
  // the answer's fields, and a queuing one without the report's history flag between the
  // report and its flow.
  std::thread reader([&] {
    while (!done.load(std::memory_order_acquire)) {
      const KVTOrderInternal* order = answered.load(std::memory_order_acquire);
      if (order == nullptr) continue;
      // Held to the end of the loop body, so all fields compared below belong to one moment; the
      // writer can get in only between two passes.
      SpinGuard hold(order->guard);
      const bool accepted = order->orderStatus == KVT_ORDER_STATUS_ACCEPTED;
      const bool received = order->orderStatus == KVT_ORDER_STATUS_RECEIVED;
      const bool queuing = order->orderStatus == KVT_ORDER_STATUS_QUEUING;
      if (queuing && order->historyFlag != 1) halves.fetch_add(1, std::memory_order_relaxed);
      // The loop writes the same number i as system and local number, so in an answered order the
      // two must agree along with price and volume.
      if ((accepted || received) &&
          (order->price != answer.LimitPrice || order->volume != 2 ||
           order->sysOrderID != static_cast<int32_t>(order->localOrderID))) {
        halves.fetch_add(1, std::memory_order_relaxed);
      }
      // Tells the writer that this order is being watched; the writer waits for this address
      // before it answers.
      lookedAt.store(order, std::memory_order_release);
    }
  });

  KVTOrderRequest request{};
  request.direction = KVT_DIRECTION_BUY;
  request.offsetFlag = KVT_OFFSET_FLAG_OPEN;
  request.orderType = KVT_ORDER_TYPE_LIMIT;
  request.price = 70'000.0;
  request.volume = 3;
  request.instrument = day.copper->publicPart();
  for (uint32_t i = 1; i <= kRounds; ++i) {
    request.localOrderID = static_cast<int32_t>(i);
    KvtOrderHandle* order = day.orders.addOrder(0, request);
    // The reader has looked at this order, and looks on, before it is answered.
    answered.store(order->record(), std::memory_order_release);
    while (lookedAt.load(std::memory_order_acquire) != order->record()) std::this_thread::yield();
    FtdInputOrder field = answer;
    field.OrderSystemNo.value = i;
    field.OrderLocalNo.value = i;
    // Even rounds take the system response alone; odd rounds take the other response and then a
    // report, so both answer paths and the step into the queue are raced.
    if (i % 2 == 0) {
      day.orders.applyInputOrderSysRsp(order, field, 0);
    } else {
      day.orders.applyInputOrderRsp(order, field, 0);
      FtdOrder report = model_test::orderReport(i, i, "cu2603");
      // The report repeats the answer's price and its volume of 2, so it does not bring back the
      // request's 70,000 for three.
      report.LimitPrice = answer.LimitPrice;
      report.VolumeTotalOriginal = report.VolumeTotal = 2;
      day.orders.applyOrderReport(order, report, 1);
    }
  }
  done.store(true, std::memory_order_release);
  reader.join();
  // Relaxed increments are enough, because the join makes them all visible here.
  EXPECT_EQ(halves.load(), 0);
}

}  // namespace
}  // namespace kvt
