// The C accessors walk the same links as the records' member functions, the index before the
// record, on records made by the model's containers.
#include <gtest/gtest.h>
#include <kvt/kvt_c_api.h>

#include <cstring>

#include "model/comb_instrument_container.h"
#include "model/model_fixture.h"
#include "model/order.h"

namespace kvt {
namespace {

using model_test::Mirror;

bool isZeroed(const void* record, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(CRecordAccessors, TheLinksFromExchangeToPositionAndBack) {
  Mirror mirror;
  KVTExchangeInternal* exchangeRecord = mirror.login({kExchangeShfe});
  KVTInstrumentInternal* instrumentRecord = mirror.instrument("cu2506", exchangeRecord);
  mirror.instrument("cu2507", exchangeRecord);
  const KVTExchange* exchange = exchangeRecord->publicPart();
  const KVTInstrument* instrument = instrumentRecord->publicPart();

  ASSERT_EQ(CKVTGetProductGroupCount(exchange), 1);
  const KVTProductGroup* group = CKVTGetProductGroupByExchange(0, exchange);
  EXPECT_EQ(group, mirror.groups.find("default")->publicPart());
  EXPECT_EQ(CKVTGetProductGroupByExchange(1, exchange), nullptr);
  EXPECT_EQ(CKVTGetExchangeByProductGroup(group), exchange);
  ASSERT_EQ(CKVTGetProductCountByProductGroup(group), 1);
  const KVTProduct* product = CKVTGetProductByProductGroup(0, group);
  EXPECT_EQ(product, mirror.products.find("cu")->publicPart());
  EXPECT_EQ(CKVTGetProductGroupByProduct(product), group);
  ASSERT_EQ(CKVTGetInstrumentCountByProduct(product), 2);
  EXPECT_EQ(CKVTGetInstrumentByProduct(0, product), instrument);
  EXPECT_EQ(CKVTGetInstrumentByProduct(2, product), nullptr);

  EXPECT_EQ(CKVTGetExchangeByInstrument(instrument), exchange);
  EXPECT_EQ(CKVTGetProductByInstrument(instrument), product);
  EXPECT_EQ(CKVTGetUnderlyingInstrument(instrument), nullptr);
  const KVTMarketData* marketData = CKVTGetMarketData(instrument);
  EXPECT_EQ(marketData, instrumentRecord->marketData.publicPart());
  EXPECT_EQ(CKVTGetInstrumentByMarketData(marketData), instrument);
  for (uint8_t hedge = 0; hedge < 4; ++hedge) {
    EXPECT_EQ(CKVTGetMarginRatio(hedge, instrument),
              instrumentRecord->marginRatios[hedge].publicPart());
    EXPECT_EQ(CKVTGetCommissionRatio(hedge, instrument),
              instrumentRecord->commissionRatios[hedge].publicPart());
  }
  EXPECT_EQ(CKVTGetMarginRatio(4, instrument), nullptr);
  EXPECT_EQ(CKVTGetInstrumentByMarginRatio(CKVTGetMarginRatio(1, instrument)), instrument);
  EXPECT_EQ(CKVTGetInstrumentByCommissionRatio(CKVTGetCommissionRatio(2, instrument)), instrument);
  EXPECT_EQ(CKVTGetPrePositionByInstrument(0, instrument), nullptr);

  const KVTPosition* longSide = CKVTGetLongPosition(instrument);
  const KVTPosition* shortSide = CKVTGetShortPosition(instrument);
  EXPECT_EQ(longSide, instrumentRecord->longPosition->publicPart());
  EXPECT_EQ(shortSide, instrumentRecord->shortPosition->publicPart());
  EXPECT_EQ(CKVTGetInstrumentByPosition(shortSide), instrument);

  // An exchange without fronts has no channels.
  EXPECT_EQ(CKVTGetChannelCount(exchange), 0);
  EXPECT_EQ(CKVTGetChannel(0, exchange), 0);
  EXPECT_EQ(CKVTGetChannelIP(0, exchange), nullptr);
  EXPECT_EQ(CKVTGetChannelIPByID(1, exchange), nullptr);
}

TEST(CRecordAccessors, TheAccountsListsByIndex) {
  Mirror mirror;
  KVTOrderInternal orders[2];
  for (KVTOrderInternal& order : orders) mirror.account.addOrder(&order);
  KVTPositionInternal positions[2];
  for (KVTPositionInternal& position : positions) mirror.account.addPosition(&position);
  KVTPrePosition pre{};
  mirror.account.addPrePosition(1, &pre);
  const KVTAccount* account = mirror.account.publicPart();

  EXPECT_EQ(CKVTGetOrderCount(account), 2);
  EXPECT_EQ(CKVTGetOrder(0, account), orders[0].publicPart());
  EXPECT_EQ(CKVTGetOrder(1, account), orders[1].publicPart());
  EXPECT_EQ(CKVTGetOrder(2, account), nullptr);
  EXPECT_EQ(CKVTGetPositionCount(account), 2);
  EXPECT_EQ(CKVTGetPosition(1, account), positions[1].publicPart());
  EXPECT_EQ(CKVTGetPrePositionCount(account), 1);
  EXPECT_EQ(CKVTGetPrePositionByAccount(0, account), &pre);
  EXPECT_EQ(CKVTGetTradeCountByAccount(account), 0);
  EXPECT_EQ(CKVTGetTradeByAccount(0, account), nullptr);
  EXPECT_EQ(CKVTGetCashInOutCount(account), 0);
  EXPECT_EQ(CKVTGetCashInOut(0, account), nullptr);
  EXPECT_EQ(CKVTGetCombPositionCount(account), 0);
  EXPECT_EQ(CKVTGetCombPositionByAccount(0, account), nullptr);
  EXPECT_EQ(CKVTGetMarginType(account), 0);
}

TEST(CRecordAccessors, PositionDetailsOfYesterdayAndOfTheDay) {
  KVTPositionInternal position;
  KVTTrade opening{};
  opening.tradeID = 77;
  opening.price = 3500;
  opening.volume = 2;
  position.addHistoryPositionDetail(5, 3400);
  position.addTradePositionDetail(&opening);
  position.position = 7;
  position.positionCost = 7 * 3450.0;
  position.frozenCloseVolume = 3;
  const KVTPosition* pub = position.publicPart();

  EXPECT_DOUBLE_EQ(CKVTGetOpenPrice(pub), 3450.0);
  EXPECT_EQ(CKVTGetAvailablePosition(pub), 4);
  EXPECT_EQ(CKVTGetYesterdayPosition(pub), 5);
  ASSERT_EQ(CKVTGetPositionDetailCount(pub), 2);
  const KVTPositionDetail* yesterday = CKVTGetPositionDetail(0, pub);
  const KVTPositionDetail* today = CKVTGetPositionDetail(1, pub);
  EXPECT_TRUE(CKVTIsHistory(yesterday));
  EXPECT_FALSE(CKVTIsHistory(today));
  EXPECT_EQ(+today->tradeID, 77);

  KVTTrade closing{};
  position.detail(1)->addCloseTrade(&closing, 1);
  ASSERT_EQ(CKVTGetCloseTradeCount(today), 1);
  const KVTCloseTradeDetail closed = CKVTGetCloseTradeDetail(0, today);
  EXPECT_EQ(closed.trade, &closing);
  EXPECT_EQ(+closed.volume, 1u);
  // Beyond the list the copy is a zeroed record.
  const KVTCloseTradeDetail none = CKVTGetCloseTradeDetail(1, today);
  EXPECT_TRUE(isZeroed(&none, sizeof none));
  EXPECT_EQ(CKVTGetCloseTradeCount(yesterday), 0);
}

TEST(CRecordAccessors, CombinedPositionsAndTheirDetailsCopiedOut) {
  Mirror mirror;
  KVTExchangeInternal* exchange = mirror.login({kExchangeDce});
  KVTInstrumentInternal* left = mirror.instrument("m2509", exchange, "m");
  KVTInstrumentInternal* right = mirror.instrument("m2601", exchange, "m");
  KvtCombInstrumentContainer combs;
  KvtCombInstrument* comb = combs.create("SP m2509&m2601");
  comb->setLeftInstrument(left);
  comb->setRightInstrument(right);
  comb->combPriority[2] = 9;
  comb->initCombPosition(2);
  KVTCombPositionInternal* combPosition = comb->combPositionOf(2);
  ASSERT_NE(combPosition, nullptr);

  auto detail = std::make_unique<KVTCombPositionDetailInternal>();
  detail->combinedVolume = 3;
  detail->legMargin = 1200;
  detail->combMargin = 800;
  detail->leftTradeID = 11;
  detail->rightTradeID = -1;
  KVTCombPositionDetailInternal* listed = combPosition->addCombPositionDetail(std::move(detail));

  // The position detail of a leg lists the same comb detail.
  KVTPositionDetailInternal* legDetail = left->longPosition->addHistoryPositionDetail(3, 3000);
  legDetail->combineVolume(3);
  legDetail->addCombPositionDetail(listed);

  const KVTCombInstrument* pub = comb->publicPart();
  EXPECT_EQ(CKVTGetLeftInstrument(pub), left->publicPart());
  EXPECT_EQ(CKVTGetRightInstrument(pub), right->publicPart());
  EXPECT_EQ(CKVTGetCombPriority(2, pub), 9u);
  EXPECT_EQ(CKVTGetCombPriority(3, pub), 0u);
  EXPECT_EQ(CKVTGetExchangeByCombInstrument(pub), nullptr);  // no comb product linked
  const KVTCombPosition* position = CKVTGetCombPositionByCombInstrument(2, pub);
  EXPECT_EQ(position, combPosition->publicPart());
  EXPECT_EQ(CKVTGetCombPositionByCombInstrument(0, pub), nullptr);
  EXPECT_EQ(CKVTGetCombInstrumentByCombPosition(position), pub);

  for (const KVTCombPositionDetail& copy :
       {CKVTGetCombPositionDetailByCombPosition(0, position),
        CKVTGetCombPositionDetailByPositionDetail(0, legDetail->publicPart())}) {
    EXPECT_EQ(+copy.combinedVolume, 3u);
    EXPECT_DOUBLE_EQ(copy.legMargin, 1200);
    EXPECT_DOUBLE_EQ(copy.combMargin, 800);
    EXPECT_EQ(+copy.leftTradeID, 11);
    EXPECT_EQ(+copy.rightTradeID, -1);
  }
  EXPECT_EQ(CKVTGetCombPositionDetailCountByCombPosition(position), 1);
  EXPECT_EQ(CKVTGetCombPositionDetailCountByPositionDetail(legDetail->publicPart()), 1);
  EXPECT_EQ(CKVTGetCombinedVolume(legDetail->publicPart()), 3u);

  // Where the member function points nowhere, the copy is a zeroed record.
  const KVTCombPositionDetail beyond = CKVTGetCombPositionDetailByCombPosition(1, position);
  EXPECT_TRUE(isZeroed(&beyond, sizeof beyond));
  const KVTCombPositionDetail never = CKVTGetCombPositionDetailByPositionDetail(
      0, right->shortPosition->addHistoryPositionDetail(1, 1)->publicPart());
  EXPECT_TRUE(isZeroed(&never, sizeof never));
}

TEST(CRecordAccessors, ASelfTradeIsOneWhoseOtherSideIsLinked) {
  KVTTrade buy{}, sell{}, alone{};
  buy.matchedTrade = &sell;
  sell.matchedTrade = &buy;
  EXPECT_TRUE(CKVTTradeIsSelfTraded(&buy));
  EXPECT_TRUE(CKVTTradeIsSelfTraded(&sell));
  EXPECT_FALSE(CKVTTradeIsSelfTraded(&alone));
}

}  // namespace
}  // namespace kvt
