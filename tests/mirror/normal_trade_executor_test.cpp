#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/log.h"
#include "normal_fixture.h"

namespace kvt::normal_test {
namespace {

namespace ev = storage_event;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr uint32_t kSys = 51;

Log closingTrade(const Log& uncombine, uint64_t tradeID) {
  return join({{"unfreezePosition(trade)"},
               uncombine,
               {"closePosition", "closePositionDetail", "unfreezeCommission(trade)",
                "updateCommission", "unfreezeMargin(trade)", "updateMargin",
                "updatePositionProfit(70010)", "onTrade(" + std::to_string(tradeID) + ")"}});
}

class TradeDay : public NormalDay {
 protected:
  KVTPositionInternal* shortPosition() {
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
  shortPosition()->combinedVolume = 0;
  EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9002, 2, '0', '3')), 0);
  EXPECT_THAT(log, ElementsAreArray(closingTrade({}, 9002)));
}

TEST_F(TradeDay, ThePositionLeavesTheAccountWhenItsLastLotIsClosedAndComesBackOnTheNextOpen) {
  send(ev::kOrderReport, report(kSys, '3'));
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
  EXPECT_EQ(send(ev::kTradeReport, trade(kSys, 9001), 0, kLive, 1), -22005);
  EXPECT_THAT(log, ElementsAre("onError(-22005)"));
  EXPECT_EQ(storage.trades().parkedCount(kSys), 0u);
  EXPECT_EQ(storage.trades().count(), 0u);
}

TEST_F(TradeDay, ATradeOfAnInstrumentNotInTheMirrorIsStoredAndReportedUncalculated) {
  FtdOrder unknown = report(kSys, '3');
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
  EXPECT_THAT(log, ElementsAre("onOrder(0) queuing kind 9", "onTrade(9001)"));
  EXPECT_EQ(storage.trades().count(), 1u);
}

}  // namespace
}  // namespace kvt::normal_test
