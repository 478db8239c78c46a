// The declaration fee of an instrument: published bands loaded from the wire, messages and
// traded orders counted once per order, the fee charged to the account as it grows.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "model/order_commission.h"
#include "model_fixture.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using testing_support::logCount;

struct Row {
  uint32_t amountLower, amountUpper;
  double otrLower, otrUpper;
  uint32_t rateDigits;
  uint8_t rateDecimals;
  uint32_t skip = 0;
};

FtdInstrumentDeclarationRate rateField(uint32_t capacity, const std::vector<Row>& rows) {
  FtdInstrumentDeclarationRate field{};
  model_test::setText(field.instrumentID, "cu2603");
  field.levelCapacity = capacity;
  field.rowCount = static_cast<uint32_t>(rows.size());
  for (size_t i = 0; i < rows.size() && i < FtdInstrumentDeclarationRate::kMaxRows; ++i) {
    FtdDeclarationRateRow row{};
    row.amountLowerBound = rows[i].amountLower;
    row.amountUpperBound = rows[i].amountUpper;
    row.ratioLowerBound = rows[i].otrLower;
    row.ratioUpperBound = rows[i].otrUpper;
    row.rateDigits = rows[i].rateDigits;
    row.rateDecimals = rows[i].rateDecimals;
    row.skip = rows[i].skip;
    std::memcpy(&field.rows[i], &row, sizeof row);
  }
  return field;
}

// Two amount bands of one ratio band: 0.1 a message up to 100, 0.2 from 100 to 200.
const std::vector<Row> kTwoBands = {{1, 100, 0, 1000, 1, 1}, {100, 200, 0, 1000, 2, 1}};

class DeclarationFee : public ::testing::Test {
 protected:
  void SetUp() override {
    instrument = mirror.instrument("cu2603", mirror.login({kExchangeShfe}));
    fee = orderCommissionOf(instrument);
    ASSERT_NE(fee, nullptr);
  }

  /// Counts the insert of `n` new orders.
  void insertOrders(int n) {
    for (int i = 0; i < n; ++i) {
      uint16_t flags = 0;
      fee->countInsert(flags);
    }
  }

  model_test::Mirror mirror;
  KVTInstrumentInternal* instrument = nullptr;
  KvtOrderCommission* fee = nullptr;
};

TEST_F(DeclarationFee, RunsOnFromOneAmountBandToTheNextAndChargesTheAccount) {
  ASSERT_EQ(fee->addDeclarationRate(rateField(4, kTwoBands)), 0);
  const KVTInstrument* record = instrument->publicPart();
  const KVTOrderCommissionRatio* second = record->getOrderCommissionRatio(1, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_NEAR(second->baseFee, 9.9, 1e-12);
  EXPECT_NEAR(second->rate, 0.2, 1e-12);

  // messages -> fee: the first band holds its lower bound, a band's upper edge is its own.
  const struct {
    uint32_t messages;
    double fee;
  } steps[] = {{1, 0.0}, {2, 0.1}, {100, 9.9}, {101, 10.1}, {150, 19.9}};
  uint32_t sent = 0;
  for (const auto& step : steps) {
    insertOrders(static_cast<int>(step.messages - sent));
    sent = step.messages;
    SCOPED_TRACE(step.messages);
    EXPECT_NEAR(record->getOrderCommission(), step.fee, 1e-9);
    EXPECT_NEAR(mirror.account.declarationFee, step.fee, 1e-9);
  }
  EXPECT_NEAR(mirror.account.balance, -19.9, 1e-9);
  uint32_t amount = 0, trades = 7;
  EXPECT_EQ(record->getMessageAmount(amount, trades), 0);
  EXPECT_EQ(amount, 150u);
  EXPECT_EQ(trades, 0u);
}

TEST_F(DeclarationFee, CountsEachOrderOncePerKind) {
  ASSERT_EQ(fee->addDeclarationRate(rateField(4, kTwoBands)), 0);
  uint16_t order = 0x0001;  // another calculator's bit stays
  fee->countInsert(order);
  fee->countInsert(order);
  fee->countCancel(order);
  fee->countCancel(order);
  fee->countTrade(order);
  fee->countTrade(order);
  EXPECT_EQ(order,
            0x0001 | kCalcDeclarationInsert | kCalcDeclarationCancel | kCalcDeclarationTrade);
  fee->countQuoteDemand();
  fee->countQuoteDemand();
  EXPECT_EQ(fee->messageAmount(), 4u);  // insert, cancel, two quote demands
  EXPECT_EQ(fee->tradeAmount(), 1u);
  // 4 messages over 1 traded order: ratio 3, still the first amount band.
  EXPECT_DOUBLE_EQ(fee->orderToTradeRatio(), 3.0);
  EXPECT_NEAR(fee->fee(), 0.3, 1e-12);
}

TEST_F(DeclarationFee, PricesTheOrderToTradeRatioBands) {
  // One amount band, two ratio bands: up to 2 messages per traded order, and above.
  ASSERT_EQ(fee->addDeclarationRate(rateField(2, {{1, 1000, 0, 2, 1, 2}, {1, 1000, 2, 100, 5, 2}})),
            0);
  uint16_t first = 0, second = 0, third = 0;
  fee->countInsert(first);
  EXPECT_DOUBLE_EQ(fee->orderToTradeRatio(), 0.0);  // one message, no trade
  fee->countTrade(first);
  fee->countInsert(second);
  fee->countInsert(third);
  // 3 messages over 1 traded order: ratio 2, the upper edge of the first ratio band.
  EXPECT_DOUBLE_EQ(fee->orderToTradeRatio(), 2.0);
  EXPECT_NEAR(fee->fee(), 2 * 0.01, 1e-12);
  fee->countCancel(second);
  EXPECT_DOUBLE_EQ(fee->orderToTradeRatio(), 3.0);
  EXPECT_NEAR(fee->fee(), 3 * 0.05, 1e-12);
}

TEST_F(DeclarationFee, MoreTradedOrdersThanMessagesPriceInTheLowestRatioBand) {
  ASSERT_EQ(fee->addDeclarationRate(rateField(2, {{1, 1000, 0, 2, 1, 2}})), 0);
  uint16_t first = 0, second = 0;
  fee->countTrade(first);
  fee->countTrade(second);  // 1 message (none counts as one) over 2 trades: ratio -0.5
  EXPECT_DOUBLE_EQ(fee->orderToTradeRatio(), -0.5);
  EXPECT_EQ(logCount("declaration rate not found"), 0u);
  EXPECT_DOUBLE_EQ(fee->fee(), 0.0);
}

TEST_F(DeclarationFee, AnAmountBeyondEveryBandKeepsTheFee) {
  ASSERT_EQ(fee->addDeclarationRate(rateField(4, kTwoBands)), 0);
  insertOrders(200);
  EXPECT_NEAR(fee->fee(), 29.9, 1e-9);  // 100 x 0.2 + 9.9
  insertOrders(1);
  EXPECT_NEAR(fee->fee(), 29.9, 1e-9);
  EXPECT_NEAR(mirror.account.declarationFee, 29.9, 1e-9);
  EXPECT_EQ(logCount("amount or otr invalid: 201, 200.00"), 1u);
  EXPECT_EQ(logCount("declaration rate not found: 201, 200.00"), 1u);
}

TEST_F(DeclarationFee, AnInstrumentWithoutTheFeeIsNotCharged) {
  ASSERT_EQ(fee->addDeclarationRate(rateField(4, kTwoBands)), 0);
  instrument->declarationFeeEnabled = 0;
  insertOrders(150);
  EXPECT_EQ(fee->messageAmount(), 150u);
  EXPECT_DOUBLE_EQ(fee->fee(), 0.0);
  EXPECT_DOUBLE_EQ(mirror.account.declarationFee, 0.0);
  // The next rate does not ask whether the fee applies.
  EXPECT_DOUBLE_EQ(instrument->publicPart()->getNextOrderCommissionRate(), 0.2);
}

TEST_F(DeclarationFee, NextRateIsThatOfOneMoreMessage) {
  const KVTInstrument* record = instrument->publicPart();
  EXPECT_EQ(record->getNextOrderCommissionRate(), 1.7976931348623157e308);
  ASSERT_EQ(fee->addDeclarationRate(rateField(4, kTwoBands)), 0);
  insertOrders(99);
  EXPECT_DOUBLE_EQ(record->getNextOrderCommissionRate(), 0.1);
  insertOrders(1);
  EXPECT_DOUBLE_EQ(record->getNextOrderCommissionRate(), 0.2);
  insertOrders(100);
  EXPECT_EQ(record->getNextOrderCommissionRate(), std::numeric_limits<double>::max());
}

TEST_F(DeclarationFee, LoadsCellsAsPublished) {
  ASSERT_EQ(fee->addDeclarationRate(rateField(
                3, {{1, 50, 0.5, 1.5, 25, 3}, {1, 50, 1.5, 9, 7, 0}, {50, 80, 9, 20, 1, 0, 1}})),
            0);
  const KVTInstrument* record = instrument->publicPart();
  EXPECT_EQ(record->getOrderCommissionRatioAmountLevelCount(), 1);  // the third row is skipped
  EXPECT_EQ(record->getOrderCommissionRatioOTRLevelCount(), 2);
  const KVTOrderCommissionRatio* cell = record->getOrderCommissionRatio(0, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->amountLower, 1u);
  EXPECT_EQ(cell->amountUpper, 50u);
  EXPECT_EQ(cell->otrLower, 0.5);
  EXPECT_EQ(cell->otrUpper, 1.5);
  EXPECT_DOUBLE_EQ(cell->rate, 0.025);
  EXPECT_EQ(cell->baseFee, 0.0);
  EXPECT_DOUBLE_EQ(record->getOrderCommissionRatio(0, 1)->rate, 7.0);
  EXPECT_EQ(record->getOrderCommissionRatio(2, 2), nullptr);  // inside the table, no rate
  EXPECT_EQ(record->getOrderCommissionRatio(-1, 0), nullptr);
  EXPECT_EQ(record->getOrderCommissionRatio(0, 3), nullptr);
  EXPECT_EQ(logCount("parameter amount or otr invalid: 4294967295, 0"), 1u);
  EXPECT_EQ(logCount("parameter amount or otr invalid: 0, 3"), 1u);
}

TEST_F(DeclarationFee, ARowWithoutTheBandBelowStartsFromNothing) {
  // The second amount band arrives only for a ratio column whose first band never came.
  ASSERT_EQ(
      fee->addDeclarationRate(rateField(2, {{1, 100, 0, 10, 1, 1}, {100, 200, 10, 20, 2, 1}})), 0);
  const KVTOrderCommissionRatio* cell = instrument->publicPart()->getOrderCommissionRatio(1, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->baseFee, 0.0);
}

TEST_F(DeclarationFee, ALargerCapacityDropsTheRowsLoadedBefore) {
  ASSERT_EQ(fee->addDeclarationRate(rateField(2, kTwoBands)), 0);
  const KVTInstrument* record = instrument->publicPart();
  const KVTOrderCommissionRatio* before = record->getOrderCommissionRatio(1, 0);
  ASSERT_NE(before, nullptr);
  // Same capacity: the rows add to the table.
  ASSERT_EQ(fee->addDeclarationRate(rateField(2, {{1, 100, 1000, 2000, 3, 1}})), 0);
  EXPECT_EQ(record->getOrderCommissionRatioOTRLevelCount(), 2);
  // Larger: a fresh table holding only the new row.
  ASSERT_EQ(fee->addDeclarationRate(rateField(3, {{1, 10, 0, 1, 5, 1}})), 0);
  EXPECT_EQ(record->getOrderCommissionRatioAmountLevelCount(), 1);
  EXPECT_EQ(record->getOrderCommissionRatioOTRLevelCount(), 1);
  EXPECT_EQ(record->getOrderCommissionRatio(1, 0), nullptr);
  // A cell handed out before still reads.
  EXPECT_EQ(before->amountUpper, 200u);
}

TEST_F(DeclarationFee, RefusesFieldsOfTooManyRowsAndSkipsRowsThatFindNoLevel) {
  const struct {
    uint32_t capacity;
    uint32_t rowCount;
    int32_t result;
    const char* line;
  } cases[] = {
      {4, 13, -10001, "declaration rate rows too many: rows=13"},
      {4, 0xFFFFFFFF, -10001, "declaration rate rows too many: rows=4294967295"},
      // A capacity the table cannot take leaves it unsized: its rows find no cell to go to.
      {0, 2, 0, "declaration rate row skipped, more bands than levels: amount=1-100"},
      {101, 2, 0, "amount or otr level too many: amoutLevel=101, otrLevel=101"},
      {0xFFFFFFFF, 2, 0, "declaration rate row skipped, more bands than levels: amount=100-200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const testing_support::LogWatch watch;
    FtdInstrumentDeclarationRate field = rateField(c.capacity, kTwoBands);
    field.rowCount = c.rowCount;
    EXPECT_EQ(fee->addDeclarationRate(field), c.result);
    EXPECT_EQ(watch.count(c.line), 1u);
    EXPECT_TRUE(fee->rateTable().isEmpty());
    EXPECT_EQ(watch.count("amount or otr level invalid"), 0u);
  }

  // Sized for two bands: a third finds no level.
  ASSERT_EQ(fee->addDeclarationRate(rateField(
                2, {{1, 100, 0, 10, 1, 1}, {100, 200, 0, 10, 2, 1}, {200, 300, 0, 10, 3, 1}})),
            0);
  EXPECT_EQ(fee->rateTable().amountLevelCount(), 2);
  EXPECT_EQ(logCount("declaration rate row skipped, more bands than levels: amount=200-300"), 1u);
}

// A later field only adds to a table at least as large as it asks for, whatever capacity it
// gives: 0, or one above 100, keeps the table and its rows.
TEST_F(DeclarationFee, AFieldOfASmallerOrRefusedCapacityAddsToTheTable) {
  ASSERT_EQ(fee->addDeclarationRate(rateField(2, {{1, 100, 0, 10, 1, 1}})), 0);
  ASSERT_EQ(fee->addDeclarationRate(rateField(0, {{100, 200, 0, 10, 2, 1}})), 0);
  EXPECT_EQ(fee->rateTable().amountLevelCount(), 2);
  ASSERT_EQ(fee->addDeclarationRate(rateField(101, {{1, 100, 10, 20, 3, 1}})), 0);
  EXPECT_EQ(logCount("amount or otr level too many: amoutLevel=101, otrLevel=101"), 1u);
  EXPECT_EQ(fee->rateTable().otrLevelCount(), 2);
  const KVTOrderCommissionRatio* second = fee->rateTable().getDeclarationRateByPos(1, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_DOUBLE_EQ(second->baseFee, 9.9);  // (100 - 1) x 0.1
}

// Bands published upside down, or with a ratio that is no number, are loaded as they stand: a
// band that holds no value prices nothing, and the fee above it runs on by its signed width.
TEST_F(DeclarationFee, RowsAreLoadedAsPublishedEvenWithBandsThatHoldNothing) {
  const double nan = std::nan("");
  ASSERT_EQ(fee->addDeclarationRate(rateField(4, {{1, 100, 0, 10, 1, 1},
                                                  {300, 200, 0, 10, 4, 1},
                                                  {400, 500, 0, 10, 1, 0},
                                                  {1, 100, nan, 30, 5, 1},
                                                  {1, 100, 20, 10, 6, 1}})),
            0);
  const KvtDeclarationRateTable& table = fee->rateTable();
  EXPECT_EQ(table.amountLevelCount(), 3);
  EXPECT_EQ(table.otrLevelCount(), 3);
  const KVTOrderCommissionRatio* upsideDown = table.getDeclarationRateByPos(1, 0);
  ASSERT_NE(upsideDown, nullptr);
  EXPECT_EQ(upsideDown->amountLower, 300u);
  EXPECT_EQ(upsideDown->amountUpper, 200u);
  EXPECT_DOUBLE_EQ(upsideDown->baseFee, 9.9);
  // (200 - 300) x 0.4 + 9.9
  EXPECT_DOUBLE_EQ(table.getDeclarationRateByPos(2, 0)->baseFee, -30.1);
  EXPECT_TRUE(std::isnan(table.getDeclarationRateByPos(0, 1)->otrLower));
  EXPECT_DOUBLE_EQ(table.getDeclarationRateByPos(0, 2)->rate, 0.6);
  EXPECT_EQ(table.getDeclarationRate(250, 0.5), nullptr);  // no band holds 250
}

TEST_F(DeclarationFee, AReaderWalksTheTableWhileRatesAndCountsArrive) {
  const KVTInstrument* record = instrument->publicPart();
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done.load()) {
      for (int a = 0; a < record->getOrderCommissionRatioAmountLevelCount(); ++a) {
        for (int o = 0; o < record->getOrderCommissionRatioOTRLevelCount(); ++o) {
          if (const KVTOrderCommissionRatio* cell = record->getOrderCommissionRatio(a, o)) {
            const double rate = cell->rate;
            EXPECT_GE(rate, 0.0);
          }
        }
      }
      uint32_t amount = 0, trades = 0;
      record->getMessageAmount(amount, trades);
      record->getOrderCommission();
      record->getNextOrderCommissionRate();
    }
  });
  for (uint32_t capacity = 2; capacity <= 40; ++capacity) {
    fee->addDeclarationRate(rateField(capacity, kTwoBands));
    insertOrders(5);
  }
  done = true;
  reader.join();
  EXPECT_EQ(fee->messageAmount(), 195u);
}

TEST(DeclarationRateTable, SetCapacityRefusesOrKeeps) {
  KvtDeclarationRateTable table;
  EXPECT_EQ(table.setCapacity(0, 5), -10001);
  EXPECT_EQ(table.setCapacity(5, -1), -10001);
  EXPECT_EQ(table.setCapacity(5, 101), -23031);
  EXPECT_EQ(table.setCapacity(100, 100), 0);
  ASSERT_EQ(table.addRates(rateField(2, kTwoBands)), 0);
  EXPECT_EQ(table.setCapacity(100, 100), 0);  // unchanged: the rows stay
  EXPECT_EQ(table.amountLevelCount(), 2);
  EXPECT_EQ(table.setCapacity(100, 99), 0);
  EXPECT_TRUE(table.isEmpty());
}

TEST(DeclarationRateTable, RatioKeysNeverCastWhatDoesNotFit) {
  const struct {
    double ratio;
    uint64_t key;
  } cases[] = {
      {0.0, 0},
      {1.5, 150000000},
      {-0.5, 0},
      {std::nan(""), 0},
      {184467440737.09552, 18446744073709551615ull},
      {1e300, 18446744073709551615ull},
      {std::numeric_limits<double>::infinity(), 18446744073709551615ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    EXPECT_EQ(ratioKey(c.ratio), c.key);
  }
}

}  // namespace
}  // namespace kvt
