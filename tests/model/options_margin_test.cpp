#include <gtest/gtest.h>

#include "model_fixture.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using model_test::Mirror;
using testing_support::logCount;

FtdInstrumentRatio ratioRecord(char productClass, char hedgeFlag, double shortByMoney,
                               double exchangeShortByMoney) {
  FtdInstrumentRatio ratio{};
  ratio.productClass = productClass;
  ratio.hedgeFlag = hedgeFlag;
  ratio.longMarginRatioByMoney = 0.07;
  ratio.shortMarginRatioByMoney = shortByMoney;
  ratio.secondShortMarginRatioByMoney = exchangeShortByMoney;
  ratio.openRatioByVolume = 3;
  ratio.execRatioByMoney = 0.0001;
  return ratio;
}

/// An option on a futures underlying: strike 110, both multiples 10, underlying
/// pre-settlement 100, the option's own pre-settlement 3.
struct FuturesOption : ::testing::Test {
  void SetUp() override {
    KVTExchangeInternal* exchange = mirror.login({kExchangeShfe});
    underlying = mirror.instrument("cu2506", exchange, "cu");
    underlying->volumeMultiple = 10;
    underlying->marketData.preSettlementPrice = 100;
    option = mirror.instrument("cu2506C110", exchange, "cu_o", KVT_PRODUCT_CLASS_OPTIONS);
    option->volumeMultiple = 10;
    option->strike = 110;
    option->marketData.preSettlementPrice = 3;
    option->setUnderlyingInstrument(underlying);
  }
  Mirror mirror;
  KVTInstrumentInternal* underlying = nullptr;
  KVTInstrumentInternal* option = nullptr;
};

TEST_F(FuturesOption, ACallOutOfTheMoneyIsChargedHalfTheFuturesMarginAtLeast) {
  option->optionsType = KVT_OPTIONS_TYPE_CALL;
  option->setRatios(ratioRecord('2', '1', 0.1, 0.2));
  const OptionsMarginPerLot& m = option->optionsMargin;
  // A = 10 x 100 x 0.1 = 100, OTM = (110 - 100) x 10 = 100.
  EXPECT_DOUBLE_EQ(m.shortMarginFixed[1], 50);
  EXPECT_DOUBLE_EQ(m.shortMarginPlusOtm[1], 200);
  EXPECT_DOUBLE_EQ(m.shortMarginCapped[1], 30);  // 10 x 3
  // The exchange form with B = 200: max(100, 200 - 50).
  EXPECT_DOUBLE_EQ(m.shortMarginFixed2[1], 150);
  EXPECT_DOUBLE_EQ(m.shortMarginPlusOtm2[1], 300);
  EXPECT_DOUBLE_EQ(m.shortMarginCapped2[1], 30);
  EXPECT_DOUBLE_EQ(m.shortMarginFixed[0], 0);  // other hedge indexes untouched
}

TEST_F(FuturesOption, APutInTheMoneyHasNoOutOfTheMoneyAmount) {
  option->optionsType = KVT_OPTIONS_TYPE_PUT;
  option->marketData.preSettlementPrice = 20;
  option->setRatios(ratioRecord('2', '1', 0.1, 0.1));
  EXPECT_DOUBLE_EQ(option->optionsMargin.shortMarginFixed[1], 100);
  EXPECT_DOUBLE_EQ(option->optionsMargin.shortMarginPlusOtm[1], 100);
  EXPECT_DOUBLE_EQ(option->optionsMargin.shortMarginCapped[1], 100);
}

TEST_F(FuturesOption, RatiosAreStoredAndOnlyOptionsComputeMargins) {
  option->optionsType = KVT_OPTIONS_TYPE_CALL;
  underlying->setRatios(ratioRecord('1', '3', 0.1, 0.1));
  EXPECT_DOUBLE_EQ(underlying->publicPart()->getMarginRatio(3)->shortMarginRatioByMoney, 0.1);
  EXPECT_DOUBLE_EQ(underlying->publicPart()->getCommissionRatio(3)->openRatioByVolume, 3);
  EXPECT_DOUBLE_EQ(underlying->commissionRatios[3].execRatioByMoney, 0.0001);
  EXPECT_DOUBLE_EQ(underlying->optionsMargin.shortMarginFixed[3], 0);
  EXPECT_EQ(underlying->publicPart()->getMarginRatio(4), nullptr);
  EXPECT_EQ(underlying->publicPart()->getMarginRatio(0)->getInstrument(), underlying->publicPart());

  option->setRatios(ratioRecord('2', '4', 0.1, 0.1));
  EXPECT_EQ(logCount("hedge flag invalid."), 1u);
  option->setUnderlyingInstrument(nullptr);
  option->setRatios(ratioRecord('2', '0', 0.1, 0.1));
  EXPECT_EQ(logCount("underlying instrument invalid."), 1u);
  EXPECT_DOUBLE_EQ(option->marginRatios[0].shortMarginRatioByMoney, 0.1);
  EXPECT_DOUBLE_EQ(option->optionsMargin.shortMarginFixed[0], 0);
}

TEST(SpotOption, APutPricedOnItsOwnSecondPriceKeepsItsFloor) {
  KVTInstrumentInternal option;
  option.optionsType = KVT_OPTIONS_TYPE_PUT;
  option.volumeMultiple = 10;
  option.strike = 90;
  option.marketData.secondPrice = 100;
  option.setRatios(ratioRecord('6', '1', 0.1, 0.1));
  // A = 100, A' = 100 - (100 - 90) x 10 = 0, floor 10 x 90 x 0.1 / 2 = 45.
  EXPECT_DOUBLE_EQ(option.optionsMargin.shortMarginFixed[1], 45);
  EXPECT_DOUBLE_EQ(option.optionsMargin.shortMarginPlusOtm[1], 0);

  option.optionsType = KVT_OPTIONS_TYPE_CALL;
  option.strike = 105;
  // A = 100, OTM 50: max(50, 50).
  EXPECT_DOUBLE_EQ(option.calcOptionsShortMarginPerLotByMarketData(1), 50);
}

FtdInstrumentCombMarginParam paramRecord(uint8_t exchange, char hedgeFlag) {
  FtdInstrumentCombMarginParam field{};
  field.exchangeDescriptor = exchange;
  field.byExchange.raw[0] = static_cast<uint8_t>(hedgeFlag);
  return field;
}

TEST(CombMarginParams, EachExchangeFillsItsBlock) {
  KVTInstrumentInternal instrument;
  FtdInstrumentCombMarginParam cffex = paramRecord(kExchangeCffex, '1');
  cffex.byExchange.cffex.enabled = 1;
  cffex.byExchange.cffex.intraInstrumentRate = 0.3;
  cffex.byExchange.cffex.optionsFloorRate = 0.4;
  cffex.byExchange.cffex.familyNumber = 7;
  cffex.byExchange.cffex.clusterNumber = 12;
  cffex.byExchange.raw[5] = 2;  // the NSP type at byte 41
  instrument.setCombMarginParam(cffex);
  const KvtCombMarginParam& c = instrument.combMarginParams[1];
  EXPECT_EQ(c.ruleFlag, 1u);
  EXPECT_EQ(+c.type, 2);
  EXPECT_DOUBLE_EQ(c.parameters[1], 0.4);
  EXPECT_STREQ(c.familyNumberText, "7");
  EXPECT_STREQ(c.clusterNumberText, "12");

  FtdInstrumentCombMarginParam dce = paramRecord(kExchangeDce, '2');
  dce.byExchange.dce.enabled = 5;
  dce.byExchange.dce.timeRange = 2;
  dce.byExchange.dce.longStandardFactor = 1.5;
  dce.byExchange.dce.shortStandardFactor = 0.5;
  dce.byExchange.dce.longLotRate = 0.1;
  dce.byExchange.dce.unitMargin = 800;
  dce.byExchange.dce.clusterNumber = 3;
  model_test::setText(dce.byExchange.dce.baseInstrumentID, "m2509");
  instrument.setCombMarginParam(dce);
  const KvtCombMarginParam& d = instrument.combMarginParams[2];
  EXPECT_EQ(d.ruleFlag, 5u);
  // The time range, then the standard factors and lot rates in record order.
  EXPECT_EQ(+d.type, 2);
  EXPECT_DOUBLE_EQ(d.parameters[0], 1.5);
  EXPECT_DOUBLE_EQ(d.parameters[1], 0.5);
  EXPECT_DOUBLE_EQ(d.parameters[2], 0.1);
  EXPECT_DOUBLE_EQ(d.tailValues[0], 800);
  EXPECT_STREQ(d.clusterNumberText, "3");
  EXPECT_STREQ(d.idText, "m2509");

  FtdInstrumentCombMarginParam shfe = paramRecord(kExchangeShfe, '3');
  model_test::setText(shfe.byExchange.shfe.clusterID, "metals");
  instrument.setCombMarginParam(shfe);
  EXPECT_EQ(instrument.combMarginParams[3].ruleFlag, 1u);
  EXPECT_STREQ(instrument.combMarginParams[3].idText, "metals");

  instrument.setCombMarginParam(paramRecord(kExchangeShfe, '9'));
  EXPECT_EQ(logCount("hedge-flag invalid: 9(57)"), 1u);
  instrument.setCombMarginParam(paramRecord(kExchangeGfex, '0'));
  EXPECT_EQ(logCount("gfex not supported."), 1u);
  instrument.setCombMarginParam(paramRecord(0, '0'));
  EXPECT_EQ(logCount("unknown exchange id: 0."), 1u);
  EXPECT_EQ(instrument.combMarginParams[0].ruleFlag, 0u);
}

TEST(CombMarginParams, AParameterDuringTheDayKeepsTheLiveSums) {
  Mirror mirror;
  KVTExchangeInternal* exchange = mirror.login({kExchangeDce});
  KVTInstrumentInternal* instrument = mirror.instrument("m2509", exchange, "m");
  instrument->setCombMarginParam(paramRecord(kExchangeDce, '1'), &mirror.context);
  auto* sums = static_cast<model_test::TestAccumulator*>(instrument->accumulator.object.get());
  KvtProductFamily* family = instrument->product->family;
  ASSERT_NE(sums, nullptr);
  ASSERT_NE(family->accumulator.object, nullptr);
  sums->sum = 42;
  instrument->setCombMarginParam(paramRecord(kExchangeDce, '2'), &mirror.context);
  EXPECT_EQ(instrument->accumulator.object.get(), sums);
  EXPECT_DOUBLE_EQ(sums->sum, 42);
  EXPECT_EQ(mirror.context.accumulatorsMade, 2);
  // A record of another exchange kind starts that kind's accumulator afresh.
  instrument->setCombMarginParam(paramRecord(kExchangeCffex, '1'), &mirror.context);
  EXPECT_EQ(instrument->accumulator.kind, kExchangeCffex);
  EXPECT_EQ(mirror.context.accumulatorsMade, 4);
}

}  // namespace
}  // namespace kvt
