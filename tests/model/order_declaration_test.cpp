// An order's messages counted towards its instrument's declaration fee: normal orders with an
// instrument only, each kind once, the insert before the cancel.
#include <gtest/gtest.h>

#include <memory>

#include "model/declaration_counter.h"
#include "model/order_commission.h"
#include "order_builders.h"

namespace kvt {
namespace {

/// Counts as the fee does: once per order and kind, by the order's own flag bits.
class CountingFee : public KvtDeclarationCounter {
 public:
  void countInsert(uint16_t& flags) override { once(flags, kCalcDeclarationInsert, inserts); }
  void countCancel(uint16_t& flags) override { once(flags, kCalcDeclarationCancel, cancels); }
  void countTrade(uint16_t& flags) override { once(flags, kCalcDeclarationTrade, trades); }
  int inserts = 0;
  int cancels = 0;
  int trades = 0;

 private:
  static void once(uint16_t& flags, uint16_t bit, int& counter) {
    if (flags & bit) return;
    flags |= bit;
    ++counter;
  }
};

TEST(OrderDeclaration, NormalOrdersCountEachKindOnceAndTheInsertBeforeTheCancel) {
  model_test::TradingDay day;
  auto fee = std::make_unique<CountingFee>();
  CountingFee* counted = fee.get();
  day.copper->declarationFee = std::move(fee);

  KvtOrderHandle* order = day.orders.addOrder(0, model_test::orderReport(1, 1, "cu2603"));
  order->countCancelDeclaration();
  order->countInsertDeclaration();
  order->countCancelDeclaration();
  order->countTradeDeclaration();
  order->countTradeDeclaration();
  EXPECT_EQ(counted->inserts, 1);
  EXPECT_EQ(counted->cancels, 1);
  EXPECT_EQ(counted->trades, 1);

  FtdOrder legReport = model_test::orderReport(2, 2, "cu2603");
  legReport.OrderType = '1';
  day.orders.addOrder(0, legReport)->countInsertDeclaration();
  day.orders.addOrder(0, model_test::orderReport(3, 3, "zz0000"))->countInsertDeclaration();
  KvtOrderHandle* released = day.orders.addOrder(0, model_test::orderReport(4, 4, "cu2603"));
  day.orders.releaseOrder(released);
  released->countInsertDeclaration();
  EXPECT_EQ(counted->inserts, 1);
}

TEST(OrderDeclaration, TheInstrumentsOwnFeeCountsItsOrders) {
  model_test::TradingDay day;
  const KvtOrderCommission* fee = orderCommissionOf(day.copper);
  ASSERT_NE(fee, nullptr);
  KvtOrderHandle* order = day.orders.addOrder(0, model_test::orderReport(1, 1, "cu2603"));
  order->countInsertDeclaration();
  order->countCancelDeclaration();
  order->countTradeDeclaration();
  order->countTradeDeclaration();
  // An insert and a cancel are two messages; the order traded once however many fills.
  EXPECT_EQ(fee->messageAmount(), 2u);
  EXPECT_EQ(fee->tradeAmount(), 1u);
}

}  // namespace
}  // namespace kvt
