// Every fast-path message kind byte by byte, with its counters, as the stand-in receives it.
#include "api/fast_fixture.h"
#include "model/comb_instrument.h"
#include "model/instrument.h"
#include "model/public_part.h"

namespace kvt::testing_support {
namespace {

using Messages = FastApiAgainstStandIn;

KVTOrderRequest orderOf(const KVTInstrument* instrument, int32_t localID, uint8_t direction,
                        uint8_t offset, uint8_t type, double price, uint32_t volume,
                        uint32_t minVolume) {
  KVTOrderRequest order{};
  order.localOrderID = localID;
  order.direction = direction;
  order.offsetFlag = offset;
  order.orderType = type;
  order.price = price;
  order.volume = volume;
  order.minVolume = minVolume;
  order.instrument = instrument;
  return order;
}

TEST_F(Messages, EachKindCarriesItsFieldsAndCounters) {
  loggedIn();
  const KVTInstrument* copper = instrument("cu2606");
  const KVTInstrument* call = instrument("cu2606C72000");
  const KVTInstrument* index = instrument("IF2606");
  const KVTExchange* shfe = exchange(0);
  const KVTExchange* cffex = exchange(1);
  ASSERT_TRUE(copper && call && index && shfe && cffex);

  // Inserts: buy open limit 3 lots on front 2 (seat 12); then a batch of a sell close-today fak
  // with minimum 2 on the index future and a buy close fok on copper.
  KVTOrderRequest single = orderOf(copper, 11, 1, 0, 0, 70'010.0, 3, 1);
  single.channelSelectionType = 1;
  single.channelID = 2;
  single.userRef = 77;
  ASSERT_EQ(api->insertOrder(single), 0);
  const KVTOrderRequest batch[] = {orderOf(index, 12, 2, 3, 1, 3'901.2, 5, 2),
                                   orderOf(copper, 13, 1, 1, 2, 70'000.0, 1, 1)};
  ASSERT_EQ(api->insertOrders(batch, 2), 0);
  ASSERT_EQ(api->cancelOrder(KVT_ORDER_ID_TYPE_SYSTEM, 5555, cffex), 0);

  KVTExecOrderRequest exec{};
  exec.localOrderID = 21;
  exec.orderFlag = 3;
  exec.orderType = 32;
  exec.offsetFlag = 1;
  exec.direction = 2;
  exec.hedgeFlag = 1;
  exec.minProfit = 1.5;
  exec.volume = 4;
  exec.channelSelectionType = 2;
  exec.channelID = 1;
  exec.userRef = 5;
  exec.instrument = call;
  ASSERT_EQ(api->insertExecOrder(exec), 0);
  ASSERT_EQ(api->cancelExecOrder(KVT_ORDER_ID_TYPE_LOCAL, 21), 0);

  KVTQuoteRequest quote{};
  quote.quoteDemandID = 9;
  quote.localOrderID = 31;
  quote.orderType = 4;
  quote.bidOffsetFlag = 0;
  quote.bidPrice = 69'990.0;
  quote.bidVolume = 2;
  quote.askOffsetFlag = 1;
  quote.askPrice = 70'020.0;
  quote.askVolume = 3;
  quote.replaceType = 1;
  quote.replaceOrderId = 8;
  quote.userRef = 6;
  quote.instrument = copper;
  ASSERT_EQ(api->insertQuote(quote), 0);
  ASSERT_EQ(api->cancelQuote(KVT_ORDER_ID_TYPE_SYSTEM, 777, shfe), 0);
  ASSERT_EQ(api->demandQuote(index, 41), 0);
  ASSERT_EQ(api->cancelOrders("cu", 65535), 0);
  const uint32_t massIds[] = {9, 8, 7};
  ASSERT_EQ(api->cancelMassOrders(KVT_ORDER_ID_TYPE_SYSTEM, massIds, 3, cffex), 0);
  const uint32_t quoteIds[] = {5};
  ASSERT_EQ(api->cancelMassQuotes(KVT_ORDER_ID_TYPE_LOCAL, quoteIds, 1, shfe), 0);

  const auto messages = awaitMessages(12);
  ASSERT_EQ(messages.size(), 12u);
  // The request ids run on from a random base of k << 16, k in 0 to 1024.
  const uint32_t base = standin::headOf(messages[0]).requestID - 1;
  EXPECT_EQ(base & 0xFFFF, 0u);
  EXPECT_LE(base >> 16, 1024u);

  const std::vector<Image> expected = {
      Image(64)
          .head('e', kShfeClient, kShfeToken, 1, base + 1)
          .u32(14, 11)
          .f64(18, 70'010.0)
          .text(26, "cu2606")
          .u16(42, 3)
          .u8(44, 1)
          .u16(45, 1)
          .u8(47, 12)
          .u32(48, 101)
          .u32(52, 77),
      Image(64)
          .head('e', kCffexClient, kCffexToken, 2, base + 2)
          .u32(14, 12)
          .f64(18, 3'901.2)
          .text(26, "IF2606")
          .u16(42, 5)
          .u8(44, 25)
          .u16(45, 2)
          .u32(48, 501),
      Image(64)
          .head('e', kShfeClient, kShfeToken, 3, base + 3)
          .u32(14, 13)
          .f64(18, 70'000.0)
          .text(26, "cu2606")
          .u16(42, 1)
          .u8(44, 17)
          .u16(45, 1)
          .u32(48, 101),
      Image(64)
          .head('g', kCffexClient, kCffexToken, 1, base + 4)
          .u32(14, 0xF0000001)
          .u32(18, 5555)
          .u8(22, '0'),
      Image(64)
          .head('k', kShfeClient, kShfeToken, 4, base + 5)
          .u32(14, 21)
          .text(18, "cu2606C72000")
          .u32(34, 102)
          .u16(38, 4)
          .f64(40, 1.5)
          .u8(48, 4)
          .u8(49, '1')
          .u8(50, '1')
          .u8(51, 2)
          .u8(52, 11)
          .u32(53, 5)
          .u8(57, 1),
      // By local id: the exchange of the instrument the id was inserted on, the exec flag of
      // that insert, no instrument written.
      Image(64)
          .head('m', kShfeClient, kShfeToken, 2, base + 6)
          .u32(14, 0xF0000002)
          .u8(42, 4)
          .u8(43, '0')
          .u32(44, 21),
      Image(64)
          .head('o', kShfeClient, kShfeToken, 5, base + 7)
          .u32(14, 31)
          .u32(18, 101)
          .u8(22, '0')
          .u8(23, '1')
          .u16(24, 2)
          .f64(26, 69'990.0)
          .u8(34, '1')
          .u8(35, '1')
          .u16(36, 3)
          .f64(38, 70'020.0)
          .u32(55, 6)
          .u8(60, 3),
      Image(64)
          .head('q', kShfeClient, kShfeToken, 3, base + 8)
          .u32(14, 0xF0000003)
          .u32(18, 777)
          .u8(22, '0'),
      Image(64)
          .head('s', kCffexClient, kCffexToken, 6, base + 9)
          .u32(14, 41)
          .text(18, "IF2606")
          .u32(34, 501),
      Image(64)
          .head('u', kShfeClient, kShfeToken, 4, base + 10)
          .u32(14, 0xF0000004)
          .u8(18, '1')
          .u16(19, 0xFFFF)
          .text(21, "cu"),
      Image(1280)
          .head('w', kCffexClient, kCffexToken, 5, base + 11)
          .u8(14, 1)
          .u16(15, 3)
          .u32(17, 0xF0000005)
          .u32(64, 9)
          .u32(68, 8)
          .u32(72, 7),
      Image(1280)
          .head('y', kShfeClient, kShfeToken, 6, base + 12)
          .u8(14, 0)
          .u16(15, 1)
          .u32(17, 0xF0000006)
          .u32(64, 5),
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(bytesOf(messages[i]), expected[i].bytes()) << "message " << i;
  }
}

}  // namespace
}  // namespace kvt::testing_support

namespace kvt::testing_support {
namespace {

/// The sample day on a trading system that replaces quotes and combines positions, with one
/// combination of the copper future and its call.
standin::TradingDay replacingAndCombining() {
  standin::TradingDay day = standin::TradingDay::sample();
  day.systemFeatures.channelFlags |= FtdSystemFeatures::kQuoteReplace;
  day.systemFeatures.positionComb = 1;
  FtdPreCombInstrument comb{};
  comb.exchangeDescriptor = standin::kExchangeShfe;
  comb.combInstrumentIndex = 901;
  std::memcpy(comb.combInstrumentID, "cu2606&C72000", 13);
  comb.combHedgeFlag = '1';
  comb.combFlag = '0';
  comb.combType = '0';
  std::memcpy(comb.combProductID, "cu_sp", 5);
  comb.leftInstrumentIndex = 101;
  std::memcpy(comb.leftInstrumentID, "cu2606", 6);
  comb.leftDirection = '0';
  comb.rightInstrumentIndex = 102;
  std::memcpy(comb.rightInstrumentID, "cu2606C72000", 12);
  comb.rightDirection = '1';
  day.add(comb);
  return day;
}

class ReplacingAndCombining : public FastApiAgainstStandIn {
 protected:
  ReplacingAndCombining() : FastApiAgainstStandIn(replacingAndCombining()) {}
};

TEST_F(ReplacingAndCombining, ExtendedQuoteAndCombinationCarryTheirFields) {
  loggedIn();
  const KVTInstrument* copper = instrument("cu2606");
  ASSERT_NE(copper, nullptr);
  // The combination, as the mirror links it to its first leg.
  const auto* leg = internalOf<KVTInstrumentInternal>(copper);
  ASSERT_EQ(leg->combInstrumentCount(), 1u);
  const KVTCombInstrument* comb = leg->combInstrument(0)->publicPart();

  KVTQuoteRequest quote{};
  quote.localOrderID = 32;
  quote.bidOffsetFlag = 3;
  quote.bidPrice = 69'980.0;
  quote.bidVolume = 1;
  quote.askOffsetFlag = 0;
  quote.askPrice = 70'030.0;
  quote.askVolume = 65'535;
  quote.channelSelectionType = 1;
  quote.channelID = 0;
  quote.replaceType = 2;
  quote.replaceOrderId = -3;
  quote.userRef = 0x80000001u;
  quote.instrument = copper;
  ASSERT_EQ(api->insertQuote(quote), 0);

  KVTCombPositionRequest combine{};
  combine.localOrderID = 51;
  combine.combHedgeFlag = 1;
  combine.combAction = 0;
  combine.volume = 2;
  combine.channelSelectionType = 1;
  combine.channelID = 3;
  combine.userRef = -7;
  combine.combInstrument = comb;
  ASSERT_EQ(api->combinePositions(combine), 0);

  const auto messages = awaitMessages(2);
  ASSERT_EQ(messages.size(), 2u);
  const uint32_t base = standin::headOf(messages[0]).requestID - 1;
  const Image extended = Image(96)
                             .head('{', kShfeClient, kShfeToken, 1, base + 1)
                             .u32(14, 32)
                             .u32(18, 101)
                             .u8(22, '3')
                             .u8(23, '1')
                             .u16(24, 1)
                             .f64(26, 69'980.0)
                             .u8(34, '0')
                             .u8(35, '1')
                             .u16(36, 65'535)
                             .f64(38, 70'030.0)
                             .u8(54, 10)
                             .u32(55, 0x80000001u)
                             .u8(61, 2)
                             .u32(62, 0xFFFFFFFD);
  const Image combination = Image(64)
                                .head('i', kShfeClient, kShfeToken, 2, base + 2)
                                .u32(14, 51)
                                .u32(18, 901)
                                .u8(22, '1')
                                .u8(23, '0')
                                .u16(24, 2)
                                .u8(26, 13)
                                .u32(28, 0xFFFFFFF9);
  EXPECT_EQ(bytesOf(messages[0]), extended.bytes());
  EXPECT_EQ(bytesOf(messages[1]), combination.bytes());
}

}  // namespace
}  // namespace kvt::testing_support
