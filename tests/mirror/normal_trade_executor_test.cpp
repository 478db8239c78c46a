/*
 * Sends trades through the storage and checks what each one changes: the calls it makes, the
 * position volumes, the account's list of positions and the links between trade and order. The
 * order report usually comes first, because a trade without an order is parked and not booked.
 * Positions move only through the recording calculator, so tests that need a closable or combined
 * position write its fields directly. The last tests cover a trade that is refused for lack of
 * memory and trades that are stored without calculation.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "allocation_count.h"
#include "foundation/log.h"
#include "model/trade_container.h"
#include "normal_fixture.h"
#include "support/process_log.h"

namespace kvt::normal_test {
namespace {

namespace ev = storage_event;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Also written as 51 in the log message that the memory test looks for; change both together.
constexpr uint32_t kSys = 51;

Log closingTrade(const Log& uncombine, uint64_t tradeID) {
  // The split, if there is one, has its place between the release of the frozen volume and the
  // close. An empty uncombine stands for a trade that needs none.
  return join({{"unfreezePosition(trade)"},
               uncombine,
               {"closePosition", "closePositionDetail", "unfreezeCommission(trade)",
                "updateCommission", "unfreezeMargin(trade)", "updateMargin",
                "updatePositionProfit(70010)", "onTrade(" + std::to_string(tradeID) + ")"}});
}

class TradeDay : public NormalDay {
 protected:
  KVTPositionInternal* shortPosition() {
    // Relies on SetUp having stored the instrument. The pointer is writable, and tests use it to
    // set up volumes without sending trades.
    return storage.instruments().find(kInstrument)->shortPosition;
  }
};

TEST_F(TradeDay, AClosingTradeSplitsOnlyTheCombinedVolumeItNeeds) {
  send(ev::kOrderReport, report(kSys, '3'));
  shortPosition()->position = 8;
  shortPosition()->combinedVolume = 6;
  log.clear();
  // A buy closes the short position: 2 lots are free, so 3 of the 5 are split out first.
  EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9001, 5, '0', '1')), 0);
  EXPECT_THAT(log, ElementsAreArray(closingTrade({"uncombinePosition(3)"}, 9001)));

  log.clear();
  // The close moved the position from 8 to 3, but the recorder left combinedVolume at 6, so it is
  // cleared by hand. All 3 lots are then free, and closing 2 needs no split. Offset '3' is treated
  // as a close just like '1'.
  shortPosition()->combinedVolume = 0;
  EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9002, 2, '0', '3')), 0);
  EXPECT_THAT(log, ElementsAreArray(closingTrade({}, 9002)));
}

TEST_F(TradeDay, ThePositionLeavesTheAccountWhenItsLastLotIsClosedAndComesBackOnTheNextOpen) {
  send(ev::kOrderReport, report(kSys, '3'));
  // A sell that opens adds 2 to the short side, so the position enters the account's list; the buy
  // that closes 2 brings it to 0 and takes it out.
  send(ev::kTradeReport, trade(kSys, 9001, 2, '1', '0'));
  EXPECT_EQ(storage.accountRecord().positionCount(), 1);
  EXPECT_EQ(storage.accountRecord().position(0), shortPosition()->publicPart());
  send(ev::kTradeReport, trade(kSys, 9002, 2, '0', '1'));
  EXPECT_EQ(storage.accountRecord().positionCount(), 0);
  send(ev::kTradeReport, trade(kSys, 9003, 1, '1', '0'));
  EXPECT_EQ(storage.accountRecord().positionCount(), 1);
}

TEST_F(TradeDay, ATradeIsLinkedToItsOrderAndTakesItsExchangeOrderID) {
  send(ev::kOrderReport, report(kSys, '3'));
  FtdTrade fill = trade(kSys, 9001);
  // The order report carried no exchange number, so the 777 found in the order can only come from
  // the trade.
  fill.ExchangeOrderSysID.setDecimal(777);
  send(ev::kTradeReport, fill);
  const KVTOrderInternal* record = order(kSys)->record();
  EXPECT_EQ(val(record->exchangeOrderID), 777);
  ASSERT_EQ(record->tradeCount(), 1);
  EXPECT_EQ(record->trade(0), spi.trades[0]);
  EXPECT_EQ(val(spi.trades[0]->order), record->publicPart());
  EXPECT_EQ(val(spi.trades[0]->historyFlag), 0);
}

TEST_F(TradeDay, ARunAgainTradeThatStillFindsNoOrderIsDropped) {
  // A replay count of 1 marks an event that is being run again. With a count of 0 the same trade
  // would be parked and answered with 0; a second wait is not granted, and nothing is stored.
  EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9001), 0, kLive, 1), -22005);
  EXPECT_THAT(log, ElementsAre("onError(-22005)"));
  EXPECT_EQ(storage.trades().parkedCount(kSys), 0u);
  EXPECT_EQ(storage.trades().count(), 0u);
}

// The day's trade records come in chunks; when the next chunk cannot be had, the trade is
// refused with -10004 and the report's worker goes on, and a later trade that finds memory is
// booked as usual.
TEST_F(TradeDay, ATradeThatFindsNoMemoryIsRefusedAndLeavesTheDayAsItWas) {
  if (!testing_support::AllocationCount::available()) GTEST_SKIP() << "no allocation hook";
  send(ev::kOrderReport, report(kSys, '3'));
  // Fills the chunk the container starts with, so that the next trade needs a new one.
  KvtTradeContainer& trades = storage.trades();
  // Adds straight to the container, so no order or position is touched. The ids start at 1,000,000
  // to stay clear of 9001 and 9002, which are used below.
  for (uint64_t id = 1'000'000; trades.count() < KvtTradeContainer::kTradesPerChunk; ++id) {
    ASSERT_NE(trades.addTrade(trade(kSys + 1, id)), nullptr);
  }
  const size_t stored = trades.count();
  const int accountTrades = storage.accountRecord().tradeCount();
  const KvtOrderHandle* handle = order(kSys);
  const int32_t tradedBefore = val(handle->record()->volumeTraded);
  const uint16_t flagsBefore = handle->record()->calcFlags;
  log.clear();
  // Done before memory is refused, so that the log's own vector does not have to grow while the
  // error is being written.
  log.reserve(16);

  {
    // Refusal ends with this block, so the later trade finds memory again.
    const testing_support::AllocationRefusal noMemory(sizeof(KVTTradeInternal));
    EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9001, 2)), -10004);
    // Shows that the failure really came from a refused allocation and that the chunk was in fact
    // full.
    EXPECT_GE(noMemory.refused(), 1u);
  }
  EXPECT_THAT(log, ElementsAre("onError(-10004)"));
  EXPECT_EQ(testing_support::logCount("add trade failed, trade-id=9001, order-sys-id=51."), 1u);
  EXPECT_EQ(trades.count(), stored);
  EXPECT_EQ(trades.findByTradeID(9001), nullptr);
  EXPECT_EQ(storage.accountRecord().tradeCount(), accountTrades);
  // The order must be untouched too: a trade counted or a flag cleared before the record was
  // obtained would show here.
  const KVTOrderInternal& after = *handle->record();
  EXPECT_EQ(after.tradeCount(), 0);
  EXPECT_EQ(val(after.volumeTraded), tradedBefore);
  EXPECT_EQ(after.calcFlags, flagsBefore);
  EXPECT_EQ(val(storage.instruments().find(kInstrument)->longPosition->position), 0);
  EXPECT_EQ(storage.accountRecord().positionCount(), 0);

  log.clear();
  EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9002, 2)), 0);
  EXPECT_EQ(log.back(), "onTrade(9002)");
  EXPECT_EQ(trades.count(), stored + 1);
  EXPECT_EQ(handle->record()->tradeCount(), 1);
  // Only the 2 lots of the second trade are there; the refused one, also of 2, would have made it
  // 4.
  EXPECT_EQ(val(storage.instruments().find(kInstrument)->longPosition->position), 2);
}

TEST_F(TradeDay, ATradeOfAnInstrumentNotInTheMirrorIsStoredAndReportedUncalculated) {
  FtdOrder unknown = report(kSys, '3');
  // Only the order names the unknown instrument; the trade below still says cu2505. That nothing
  // is calculated shows that the order's instrument decides.
  setText(unknown.InstrumentID, "zz0000");
  send(ev::kOrderReport, unknown);
  log.clear();
  EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9001)), 0);
  EXPECT_THAT(log, ElementsAre("onTrade(9001)"));
}

class UncalculatedDay : public NormalDay {
  void configure() override {
    host.config().set(&SessionConfig::positionCalcEnabled, false);
    host.config().set(&SessionConfig::moneyCalcEnabled, false);
  }
};

TEST_F(UncalculatedDay, WithBothSwitchesOffATradeIsOnlyStoredAndReported) {
  send(ev::kOrderReport, report(kSys, '3'));
  EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9001)), 0);
  // The order's freezes are absent as well, so the switches cover reports and trades alike, while
  // storing and callbacks go on.
  EXPECT_THAT(log, ElementsAre("onOrder(0) queuing kind 9", "onTrade(9001)"));
  EXPECT_EQ(storage.trades().count(), 1u);
}

}  // namespace
}  // namespace kvt::normal_test
