/*
 * Checks how prices reach an instrument and what they set off. Book updates and receiver fields
 * are posted to the storage as queued tasks, and `host.runPosted` then runs them on the test's own
 * thread and gives one result for each. A task writes the instrument's market data, picks the
 * reference price and has the positions revalued, which a recording calculator notes down; a
 * subscribed instrument's book update also reaches the user. Results may therefore be read only
 * after the queue has run.
 */
#include "mirror/market_data_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/exchange.h"
#include "storage_fixture.h"

namespace kvt {
namespace {

namespace ev = storage_event;
using mirror_test::RecordingMoneyCalculator;
using mirror_test::setText;
using mirror_test::StorageFixture;
using mirror_test::val;

class MarketDataTest : public ::testing::Test, public StorageFixture {
 protected:
  // The order matters: the login creates the exchange, the calculators are placed on it, and the
  // instruments follow, the option after the cu2505 it refers to. The plain `calculator` pointer
  // is kept because ownership moves to the exchange.
  void SetUp() override {
    login({1});
    KVTExchangeInternal* exchange = storage.exchanges().findByDescriptor(1);
    exchange->setPositionCalculator(std::make_unique<KvtPositionCalculator>());
    auto money = std::make_unique<RecordingMoneyCalculator>();
    calculator = money.get();
    exchange->setMoneyCalculator(std::move(money));
    sync(ev::kInstrument, instrument(1, 1, "cu2505", "cu", "cu"));
    sync(ev::kInstrument, option(1, 2, "cu2505C70000", "cu", "cu_o", "cu2505"));
  }

  KVTInstrumentInternal* find(const char* id) { return storage.instruments().find(id); }

  // Bid and ask lie 1 either side of the last price, so 70,100 gives 70,099 and 70,101. The local
  // record is gone by the time the queue runs, so the tests rely on its bytes being taken at the
  // call.
  void postBook(const KVTInstrument* instrument, double last) {
    KvtBookUpdate update{};
    update.instrument = instrument;
    update.lastPrice = last;
    update.bidPrice = last - 1;
    update.bidVolume = 3;
    update.askPrice = last + 1;
    update.askVolume = 4;
    storage.storeAsync(ev::kBookUpdate, reinterpret_cast<const uint8_t*>(&update), sizeof update, 0,
                       0);
  }

  // What isn't set here stays zero, including the options flag and the update time.
  static FtdMarketData field(const char* id, double last, double preSettlement, int32_t traded) {
    FtdMarketData f{};
    setText(f.InstrumentID, id);
    f.prices[FtdMarketData::kLastPrice] = last;
    f.prices[FtdMarketData::kPreSettlementPrice] = preSettlement;
    f.tradedVolume = traded;
    return f;
  }
  // Gives the result of the first task run, so the queue must be empty before the call; otherwise
  // an earlier task's result would come back.
  int receive(const FtdMarketData& f) {
    storage.storeAsync(ev::kMarketData, reinterpret_cast<const uint8_t*>(&f), sizeof f, 0, 0);
    return host.runPosted().at(0);
  }

  RecordingMoneyCalculator* calculator = nullptr;
};

TEST_F(MarketDataTest, BookUpdateOfUnsubscribedInstrumentRevaluesAndCallsNobody) {
  KVTInstrumentInternal* copper = find("cu2505");
  postBook(copper->publicPart(), 70'100.0);
  EXPECT_TRUE(calculator->profitPrices.empty());  // nothing runs before the worker takes it
  EXPECT_EQ(host.runPosted(), std::vector<int>{0});
  EXPECT_EQ(val(copper->marketData.lastPrice), 70'100.0);
  EXPECT_EQ(val(copper->marketData.bidPrice), 70'099.0);
  EXPECT_EQ(val(copper->marketData.askVolume), 4u);
  EXPECT_EQ(val(copper->marketData.referencePrice), 70'100.0);
  EXPECT_EQ(calculator->profitPrices, std::vector<double>{70'100.0});
  EXPECT_EQ(calculator->marginPrices, std::vector<double>{70'100.0});
  EXPECT_TRUE(spi.books.empty());

  // The flag is set directly on the instrument. Only the second update then reaches the user, with
  // the address of the instrument's own market data.
  copper->marketData.subscribed = 1;
  postBook(copper->publicPart(), 70'200.0);
  host.runPosted();
  ASSERT_EQ(spi.books.size(), 1u);
  EXPECT_EQ(spi.books[0], copper->marketData.publicPart());
}

TEST_F(MarketDataTest, PriceThatIsNoNumberIsNotUsedForRevaluation) {
  KVTInstrumentInternal* copper = find("cu2505");
  postBook(copper->publicPart(), 70'100.0);
  // All three updates wait in the queue and run together. The NaN and the infinity cause no
  // revaluation, so the single entry of 70,100 and the reference price both stay.
  postBook(copper->publicPart(), std::numeric_limits<double>::quiet_NaN());
  postBook(copper->publicPart(), std::numeric_limits<double>::infinity());
  host.runPosted();
  EXPECT_EQ(calculator->profitPrices, std::vector<double>{70'100.0});
  EXPECT_EQ(val(copper->marketData.referencePrice), 70'100.0);
}

TEST_F(MarketDataTest, PreSettlementPriceThatIsNoNumberKeepsTheLastGoodOne) {
  const KVTMarketDataInternal& data = find("cu2505")->marketData;
  EXPECT_EQ(receive(field("cu2505", 70'500, 70'000, 10)), 0);
  for (const double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    // Only the bad field is passed over: the pre-settlement price stays at 70,000 while the last
    // price of the same record moves to 70,600.
    EXPECT_EQ(receive(field("cu2505", 70'600, bad, 11)), 0);
    EXPECT_EQ(val(data.preSettlementPrice), 70'000.0);
    EXPECT_EQ(val(data.lastPrice), 70'600.0);
  }
}

TEST_F(MarketDataTest, ReceiverFieldPricesByTradedVolumeAndOptionsByTheirLastPrice) {
  struct Case {
    const char* instrument;
    double last;
    int32_t traded;
    uint8_t optionsFlag;
    double expected;
  };
  // The future takes its last price only once it has traded, and the pre-settlement price before
  // that. The option ignores the volume: a last price of 520 counts even with nothing traded, and
  // 0 falls back to 70,000. With flag 1 the option uses the pre-settlement price in spite of its
  // 520; with flag 2 it follows the last price again.
  const Case cases[] = {
      {"cu2505", 70'500, 0, 0, 70'000},   {"cu2505", 70'500, 10, 0, 70'500},
      {"cu2505C70000", 0, 10, 0, 70'000}, {"cu2505C70000", 0, 0, 0, 70'000},
      {"cu2505C70000", 520, 0, 0, 520},   {"cu2505C70000", 520, 0, 1, 70'000},
      {"cu2505C70000", 520, 3, 2, 520},   {"cu2505C70000", 0, 3, 2, 70'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.instrument << " last " << c.last << " traded " << c.traded
                                    << " flag " << int(c.optionsFlag));
    FtdMarketData f = field(c.instrument, c.last, 70'000, c.traded);
    f.optionsFlag = c.optionsFlag;
    EXPECT_EQ(receive(f), 0);
    EXPECT_EQ(val(find(c.instrument)->marketData.referencePrice), c.expected);
    // The calculator keeps the prices of all cases so far, so the newest entry belongs to this
    // one.
    EXPECT_EQ(calculator->profitPrices.back(), c.expected);
  }
}

TEST_F(MarketDataTest, ReceiverFieldIsCopiedWithItsTimeAndDay) {
  FtdMarketData f = field("cu2505", 70'500, 70'000, 10);
  // Each price is 100 plus its slot, so a value read below names the slot it came from: 103 is
  // slot 3 and 106 is slot 6.
  for (size_t i = 0; i < FtdMarketData::kPriceCount; ++i) f.prices[i] = 100.0 + i;
  f.bidVolume = 7;
  f.askPrice = 99.5;
  f.askVolume = 8;
  f.furtherValues[0] = 1.25;
  f.furtherValues[1] = 2.5;
  // Single digits are accepted: 9 * 10,000,000 + 30 * 100,000 + 5 * 1,000 + 250 = 93,005,250.
  setText(f.updateTime, "9:30:5");
  f.updateMillisec = 250;
  setText(f.dayText, "20250314");
  EXPECT_EQ(receive(f), 0);

  const KVTMarketDataInternal& data = find("cu2505")->marketData;
  EXPECT_EQ(val(data.updateTime), 93'005'250u);
  EXPECT_EQ(val(data.day), 20'250'314u);
  EXPECT_EQ(val(data.preSettlementPrice), 100.0);
  EXPECT_EQ(val(data.upperLimitPrice), 103.0);
  EXPECT_EQ(val(data.lastPrice), 106.0);
  EXPECT_EQ(val(data.bidPrice), 107.0);
  EXPECT_EQ(val(data.bidVolume), 7u);
  EXPECT_EQ(val(data.askPrice), 99.5);
  EXPECT_EQ(val(data.askVolume), 8u);
  EXPECT_EQ(val(data.tradedVolume), 10u);
  EXPECT_EQ(val(data.furtherValues[1]), 2.5);

  // An empty time gives 0 even though the record still carries 250 milliseconds.
  setText(f.updateTime, "");
  receive(f);
  EXPECT_EQ(val(data.updateTime), 0u);

  // So many hours do not fit: the time wraps to 32 bits, 999,990,000,000 mod 2^32.
  setText(f.updateTime, "99999:0:0");
  // Cleared so that the hours alone make up the expected number.
  f.updateMillisec = 0;
  receive(f);
  EXPECT_EQ(val(data.updateTime), 3'557'587'328u);
}

TEST_F(MarketDataTest, RefusedRecords) {
  EXPECT_EQ(receive(field("zz9999", 1, 1, 1)), -23004);
  // Too short to be a book update, and the record after it is whole but names no instrument. Both
  // give the same result and neither revalues anything.
  const uint8_t shortRecord[40] = {};
  storage.storeAsync(ev::kBookUpdate, shortRecord, sizeof shortRecord, 0, 0);
  const KvtBookUpdate noInstrument{};
  storage.storeAsync(ev::kBookUpdate, reinterpret_cast<const uint8_t*>(&noInstrument),
                     sizeof noInstrument, 0, 0);
  EXPECT_EQ(host.runPosted(), (std::vector<int>{kErrTaskNoData, kErrTaskNoData}));
  EXPECT_TRUE(calculator->profitPrices.empty());
}

TEST_F(MarketDataTest, ResetWithQueuedWorkDropsTheBookUpdatesItOutlived) {
  KVTInstrumentInternal* copper = find("cu2505");
  copper->marketData.subscribed = 1;
  // The queued update holds a pointer to the instrument, while the receiver field queued after it
  // holds only the ID as text.
  postBook(copper->publicPart(), 70'100.0);
  const FtdMarketData f = field("cu2505", 70'500, 70'000, 10);
  storage.storeAsync(ev::kMarketData, reinterpret_cast<const uint8_t*>(&f), sizeof f, 0, 0);

  storage.clear();  // the instrument the update names is freed here
  // The book update is dropped with 0 and its old pointer is not followed. The receiver field is
  // looked up by ID when it runs and finds no instrument, hence -23004.
  EXPECT_EQ(host.runPosted(), (std::vector<int>{0, -23004}));
  EXPECT_TRUE(spi.books.empty());

  // Updates posted after the reset apply to the new day's instruments.
  login({1});
  // The instrument is made anew, so its address has to be looked up again and not taken from
  // `copper`.
  sync(ev::kInstrument, instrument(1, 1, "cu2505", "cu", "cu"));
  postBook(find("cu2505")->publicPart(), 70'300.0);
  EXPECT_EQ(host.runPosted(), std::vector<int>{0});
  EXPECT_EQ(val(find("cu2505")->marketData.lastPrice), 70'300.0);
}

}  // namespace
}  // namespace kvt
