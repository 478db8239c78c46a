// Helpers of the records that the library itself does not call, for programs and tools.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "model/account.h"
#include "model/comb_instrument_container.h"
#include "model/comb_product_containers.h"
#include "model/exchange.h"
#include "model/instrument.h"
#include "model/order_commission.h"
#include "model/product.h"

namespace kvt {
namespace {

FtdPreFund preFund(double preMargin, double deliveryMargin, double preBalance) {
  FtdPreFund funds;
  // Zeroing the whole record gives the fields not set below a defined value, so they add nothing
  // to a difference.
  std::memset(&funds, 0, sizeof funds);
  funds.preMargin = preMargin;
  funds.deliveryMargin = deliveryMargin;
  funds.preBalance = preBalance;
  return funds;
}

// The difference is the first record minus the second: 150 - 100 = 50, 20 - 50 = -30 and 1000 -
// 1200 = -200. A new account has no earlier record, so its first one counts whole.
TEST(FundsSnapshot, DifferencesOfTwoStartOfDayRecordsAndTheirReset) {
  const FundsDifference difference =
      KvtAccount::diffFundsSnapshot(preFund(150, 20, 1000), preFund(100, 50, 1200));
  EXPECT_EQ(difference.preMargin, 50);
  EXPECT_EQ(difference.deliveryMargin, -30);
  EXPECT_EQ(difference.preBalance, -200);

  KvtAccount account;
  account.syncFunds(preFund(100, 50, 1200));
  EXPECT_EQ(account.preBalanceDelta, 1200);
  account.clearFundsSnapshot();
  EXPECT_EQ(account.preBalanceDelta, 0);
  EXPECT_EQ(account.preFundCopy().preBalance, 0);
  // Once cleared, the next record counts whole again.
  account.syncFunds(preFund(100, 50, 900));
  // The result is 900, not 900 - 1200 = -300: the clearing also dropped the balance that a
  // difference would be taken from.
  EXPECT_EQ(account.preBalanceDelta, 900);
}

TEST(FundsSnapshot, MarginToBalanceIsAPercentage) {
  FtdTradingAccount funds;
  std::memset(&funds, 0, sizeof funds);
  funds.CurrMargin = 250;
  funds.Balance = 1000;
  // 250 / 1000 is 0.25, returned as 25.
  EXPECT_EQ(KvtAccount::getMarginToBalance(funds), 25);
}

TEST(ExchangeName, NamesACodeWithoutARecord) {
  EXPECT_STREQ(KVTExchangeInternal::getExchangeName(1), "SHFE");
  EXPECT_STREQ(KVTExchangeInternal::getExchangeName(6), "GFEX");
  // A code with no name gives a printable text, not a null pointer.
  EXPECT_STREQ(KVTExchangeInternal::getExchangeName(7), "UNKNOWN");
}

TEST(ProductInstruments, VisitedInTheOrderTheyJoined) {
  KVTProductInternal product;
  KVTInstrumentInternal first, second;
  // `second` joins first, so the visit must follow the order of joining. Its repeated joining
  // neither adds an entry nor moves it to the end.
  product.addInstrument(&second);
  product.addInstrument(&first);
  product.addInstrument(&second);
  std::vector<KVTInstrumentInternal*> seen;
  product.forEachInstrument([&](KVTInstrumentInternal* instrument) { seen.push_back(instrument); });
  EXPECT_EQ(seen, (std::vector<KVTInstrumentInternal*>{&second, &first}));
  EXPECT_EQ(product.instrumentCount(), 2u);
  product.clearInstruments();
  EXPECT_TRUE(product.hasNoInstrument());
}

// The position lives on the stack and the container keeps its address, so clear() must forget the
// pointer without deleting it. Adding the same position twice leaves one entry.
TEST(CombPositionContainer, BorrowsItsPositions) {
  KvtCombPositionContainer container;
  KVTCombPositionInternal position;
  container.add(&position);
  container.add(&position);
  EXPECT_EQ(container.count(), 1u);
  EXPECT_EQ(container.at(0), &position);
  EXPECT_EQ(container.at(1), nullptr);
  container.clear();
  EXPECT_EQ(container.count(), 0u);
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

TEST(CombInstrumentContainer, AdoptsRecordsAndReindexes) {
  KvtCombInstrumentContainer container;
  container.create("SP cu2603&cu2604");
  // pushBack takes over the record through the unique_ptr and returns 0; a null record is refused
  // with -1 and leaves the count at 2.
  EXPECT_EQ(container.pushBack("SP cu2604&cu2605", std::make_unique<KvtCombInstrument>()), 0);
  EXPECT_EQ(container.pushBack("none", nullptr), -1);
  ASSERT_EQ(container.count(), 2u);
  KvtCombInstrument* adopted = container.find("SP cu2604&cu2605");
  ASSERT_NE(adopted, nullptr);
  EXPECT_EQ(container.getByIndex(1), adopted);
  // The key starts with SP, but the record was made empty, so the answer comes from the record and
  // not from the key it is stored under.
  EXPECT_FALSE(adopted->isCombProduct("SP"));
  container.reindex();
  // Rebuilding the index keeps each record at its place.
  EXPECT_EQ(container.getByIndex(1), adopted);
}

TEST(OrderCommission, TheRatioAloneIsRecomputed) {
  KvtOrderCommission fee;
  EXPECT_EQ(fee.updateOrderToTradeRatio(), 1u);  // no trade yet counts as one
  // Each trade brings its own counter starting at 0, and the two together raise the ratio from 1
  // to 2.
  uint16_t first = 0, second = 0;
  fee.countTrade(first);
  fee.countTrade(second);
  EXPECT_EQ(fee.updateOrderToTradeRatio(), 2u);
}

}  // namespace
}  // namespace kvt
