// The trade session over the real mirror, as the session manager builds it.
#include <gtest/gtest.h>

#include "mirror/session_storage.h"
#include "protocol/mirror_trade_storage.h"
#include "protocol/trade_session_fixture.h"
#include "session/session_manager.h"

namespace kvt::testing_support {
namespace {

class TradeSessionOverTheMirror : public TradeSessionAgainstStandIn {};

TEST_F(TradeSessionOverTheMirror, TheManagerBuildsItAndTheDayFillsTheMirror) {
  std::unique_ptr<TradeSessionImp> built(
      SessionManager::getInstance()->createSessionImp(kTradeSessionTypeName));
  auto* trade = dynamic_cast<KvtTradeSessionImp*>(built.get());
  ASSERT_NE(trade, nullptr);
  SessionConfig values = config();
  values.setBinaryValue(kSpiPointerName, &user, sizeof(void*));
  ASSERT_EQ(trade->init(values), 0);
  EXPECT_EQ(trade->udpChannel().runnerName(),
            "udp-channel-kvt-runner-remote-127.0.0.1-" + std::to_string(standIn.udpPort()));
  ASSERT_EQ(trade->open(), 0);
  ASSERT_EQ(trade->login("880001", "Trade1234", 1), 0);
  ASSERT_TRUE(user.await("ready"));

  const standin::TradingDay day = standIn.day();
  EXPECT_EQ(trade->storage().facts().getTradingDay(), day.tradingDay);
  EXPECT_EQ(trade->storage().count(LocalRecord::Exchange), 2u);
  EXPECT_EQ(trade->storage().count(LocalRecord::Instrument), day.topics.at(2).size());
  const KVTExchange* shfe = trade->storage().exchangeByDescriptor(standin::kExchangeShfe);
  ASSERT_NE(shfe, nullptr);
  EXPECT_EQ(uint32_t{shfe->token}, 0x51000001u);
  EXPECT_EQ(user.calls(), (std::vector<std::string>{"login 0 2", "static", "ready"}));
}

TEST_F(TradeSessionOverTheMirror, TheDaysOrdersAndTradesFitTheirListsWithoutGrowing) {
  std::unique_ptr<TradeSessionImp> built(
      SessionManager::getInstance()->createSessionImp(kTradeSessionTypeName));
  auto* trade = dynamic_cast<KvtTradeSessionImp*>(built.get());
  ASSERT_NE(trade, nullptr);
  KvtSessionStorage& mirror = *trade->storage().sessionMirror();
  for (const char* when : {"built", "after a reset"}) {
    EXPECT_GE(mirror.orders().capacity(), 131'072u) << when;
    EXPECT_GE(mirror.trades().capacity(), 524'288u) << when;
    mirror.orders().clear();
    mirror.trades().clear();
  }
}

}  // namespace
}  // namespace kvt::testing_support
