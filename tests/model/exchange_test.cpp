/*
 * Plays login answers, feature records and front lists into an exchange list and checks what each
 * exchange then holds: identity, calculators, margin price types and channels. Most tests start
 * with a Mirror login, because features and fronts sent through the list are matched to a
 * logged-in exchange by descriptor and refused with kErrExchangeNotFound otherwise. Pointers taken
 * before a second login or front list are kept on purpose, since records are refilled in place and
 * holders must be able to go on reading. The last test covers the system's feature bytes and needs
 * no login.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/model_results.h"
#include "model_fixture.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using model_test::Mirror;
using model_test::RecordingMoneyCalculator;
using testing_support::logCount;

TEST(Exchanges, LoginAnswerGivesIdentityAndATrailingExchangeLeavesTheListOnly) {
  Mirror mirror;
  mirror.login({kExchangeShfe, kExchangeCffex});
  ASSERT_EQ(mirror.exchanges.count(), 2u);
  KVTExchangeInternal* second = mirror.exchanges.getByIndex(1);
  EXPECT_STREQ(second->exchangeID, "CFFEX");
  // The unary plus hands the macro a promoted copy of the value instead of a reference to the
  // member.
  EXPECT_EQ(+second->clientIndex, 8);
  EXPECT_EQ(+second->token, 101u);
  EXPECT_STREQ(second->tradingDay, "20250314");
  EXPECT_EQ(second->account, &mirror.account);

  // Taken before the second login, so that the comparison below proves the record was refilled at
  // the same address: its token becomes 500 while the pointer stays good.
  KVTExchangeInternal* first = mirror.exchanges.getByIndex(0);
  mirror.login({kExchangeShfe}, 500);
  EXPECT_EQ(mirror.exchanges.count(), 1u);
  EXPECT_TRUE(mirror.exchanges.isSingleExchange());
  EXPECT_EQ(mirror.exchanges.getByIndex(0), first);  // reused
  EXPECT_EQ(+first->token, 500u);
  EXPECT_EQ(mirror.exchanges.findByDescriptor(kExchangeCffex), nullptr);
  // The dropped record is still readable by whoever holds it, until the reset.
  EXPECT_STREQ(second->exchangeID, "CFFEX");
}

TEST(Exchanges, AtMostTwoExchangesAreTakenFromALoginAnswer) {
  Mirror mirror;
  FtdRspUserLogin answer{};
  // The answer claims nine exchanges but fills two descriptors. The count is cut to two and the
  // login still succeeds, rather than being refused.
  answer.ExchangeNum = 9;
  answer.exchangeDescriptor[0] = kExchangeDce;
  answer.exchangeDescriptor[1] = kExchangeCzce;
  EXPECT_EQ(mirror.exchanges.initExchanges(answer), kModelOk);
  EXPECT_EQ(mirror.exchanges.count(), 2u);
}

TEST(Exchanges, CalculatorsFollowTheSwitchesAndTheCode) {
  struct Case {
    const char* what;
    bool positionCalc;
    bool moneyCalc;
    int factoryCalls;  // position, money and combinator factories asked
    size_t errorLines;
  };
  // The combinator is asked for even with both switches off, which gives the 1 in the last row.
  // Money alone costs as many calls as both together, so the position switch adds nothing once
  // money is on. Code 7 has no calculators, so each factory call ends in one error line and the
  // two numbers agree in every row.
  const Case cases[] = {
      {"both on", true, true, 3, 3},
      {"position only", true, false, 2, 2},
      {"money only", false, true, 3, 3},
      {"both off", false, false, 1, 1},
  };
  for (const Case& c : cases) {
    Mirror mirror;
    mirror.context.positionCalc = c.positionCalc;
    mirror.context.moneyCalc = c.moneyCalc;
    // The cases share one process log, so only the difference from this count belongs to the login
    // below.
    const size_t before = logCount("calculator init failed") + logCount("combinator init failed");
    KVTExchangeInternal* unknown = mirror.login({7});
    EXPECT_STREQ(unknown->exchangeID, "UNKNOWN") << c.what;
    EXPECT_EQ(mirror.context.positionCalculatorsMade + mirror.context.moneyCalculatorsMade +
                  mirror.context.combinatorsMade,
              c.factoryCalls)
        << c.what;
    EXPECT_EQ(logCount("calculator init failed") + logCount("combinator init failed") - before,
              c.errorLines)
        << c.what;
  }
}

TEST(Exchanges, ANewMoneyCalculatorStartsWithTheExchangesFeatures) {
  Mirror mirror;
  mirror.context.moneyCalc = true;
  KVTExchangeInternal* exchange = mirror.login({kExchangeShfe});
  FtdExchangeFeatures features{};
  features.descriptor = kExchangeShfe;
  // Wire value 2 becomes kOrderPrice and 7 becomes kPreSettlementPrice. The exchange keeps both,
  // which is what lets a later calculator start with them.
  features.optionsPositionMarginPriceType = 2;
  features.optionsFrozenMarginPriceType = 7;
  EXPECT_EQ(mirror.exchanges.setExchangeFeatures(features), kModelOk);
  EXPECT_EQ(exchange->optionsPositionMarginPriceType, kOrderPrice);
  EXPECT_EQ(exchange->optionsFrozenMarginPriceType, kPreSettlementPrice);
  EXPECT_EQ(exchange->futuresMarginFeature, kFuturesMarginFeature);

  mirror.login({kExchangeShfe});  // a re-login replaces the calculators
  // The cast is unchecked and relies on the test context making RecordingMoneyCalculator objects.
  // This one was made after the features arrived, so its price types can only have come from the
  // exchange.
  auto* calculator = static_cast<RecordingMoneyCalculator*>(exchange->moneyCalculator());
  ASSERT_NE(calculator, nullptr);
  EXPECT_TRUE(calculator->isOptionsPositionMarginPriceType(kOrderPrice));
  EXPECT_TRUE(calculator->isOptionsFrozenMarginPriceType(kPreSettlementPrice));
  EXPECT_EQ(calculator->closeCommissionEnabled(), 1);
  EXPECT_EQ(calculator->closeCommissionHookCalls, 1);
  // The combinator works with the calculator now held, never with the deleted one.
  EXPECT_EQ(exchange->positionCombinator()->getMoneyCalculator(), calculator);

  features.descriptor = kExchangeDce;
  EXPECT_EQ(mirror.exchanges.setExchangeFeatures(features), kErrExchangeNotFound);
}

TEST(Exchanges, AMoneyCalculatorSetAfterTheCombinatorReachesIt) {
  KVTExchangeInternal exchange;
  // The combinator goes in while there is no calculator to give it, so the link can only come from
  // the setMoneyCalculator calls that follow.
  exchange.setPositionCombinator(std::make_unique<KvtPositionCombinator>());
  exchange.setMoneyCalculator(std::make_unique<RecordingMoneyCalculator>());
  exchange.setMoneyCalculator(std::make_unique<RecordingMoneyCalculator>());
  // The combinator never holds the calculator the second one replaced and deleted.
  EXPECT_EQ(exchange.positionCombinator()->getMoneyCalculator(), exchange.moneyCalculator());
}

TEST(Exchanges, FeatureSettersCallTheHookEvenWithoutAChange) {
  RecordingMoneyCalculator calculator;
  calculator.setOptionsFrozenMarginPriceType(kPreSettlementPrice);
  // Repeats the value already set. A setter that returned early on an equal value would leave the
  // hook count at 1.
  calculator.setOptionsFrozenMarginPriceType(kPreSettlementPrice);
  EXPECT_EQ(calculator.optionsHookCalls, 2);
}

// Builds a front list whose addresses are all empty; a test fills in those it needs. The loop does
// not check the seat count, so pass at most the sixteen that seatID holds.
FtdExchangeFrontList fronts(uint32_t code, std::initializer_list<uint8_t> seats) {
  FtdExchangeFrontList list{};
  list.descriptor = code;
  list.frontCount = static_cast<uint16_t>(seats.size());
  size_t i = 0;
  for (uint8_t seat : seats) list.seatID[i++] = seat;
  return list;
}

TEST(Exchanges, FrontsGiveChannelsAndAddressesBySeat) {
  Mirror mirror;
  KVTExchangeInternal* exchange = mirror.login({kExchangeShfe});
  // A channel's ID is its seat less ten, and the ID also picks the address entry: seat 12 gives
  // channel 2 and entry 2, while seat 40 would need entry 30.
  FtdExchangeFrontList list = fronts(kExchangeShfe, {10, 12, 40});
  model_test::setText(list.frontIP[0], "10.0.0.1");
  EXPECT_EQ(mirror.exchanges.setExchangeFronts(list), kModelOk);
  const KVTExchange* pub = exchange->publicPart();
  ASSERT_EQ(pub->getChannelCount(), 3);
  EXPECT_EQ(pub->getChannel(1), 2);
  EXPECT_STREQ(pub->getChannelIP(0), "10.0.0.1");
  EXPECT_EQ(pub->getChannelIP(1), nullptr);  // entry 2 is empty
  EXPECT_EQ(pub->getChannelIP(2), nullptr);  // seat 40 has no entry
  EXPECT_EQ(pub->getChannelIP(3), nullptr);
  // An index past the end answers 0, which is also the ID that seat 10 gives, so callers have to
  // bound the index by getChannelCount.
  EXPECT_EQ(pub->getChannel(3), 0);
  EXPECT_EQ(+pub->hasChannelIP, 1);

  const char* handedOut = pub->getChannelIP(0);
  // Channel 2 exists and only gains an address; channel 5 is new and raises the count from 3 to 4.
  // The empty text after it is ignored, so channel 5 keeps its address.
  exchange->setChannelIP(2, "10.0.0.3");
  exchange->setChannelIP(5, "10.0.0.6");
  exchange->setChannelIP(5, "");
  EXPECT_STREQ(pub->getChannelIPByID(2), "10.0.0.3");
  EXPECT_STREQ(pub->getChannelIPByID(5), "10.0.0.6");
  EXPECT_EQ(pub->getChannelCount(), 4);

  // A new front list refills the channels in place: what the user holds stays readable.
  EXPECT_EQ(mirror.exchanges.setExchangeFronts(fronts(kExchangeShfe, {11})), kModelOk);
  EXPECT_EQ(pub->getChannelCount(), 1);
  EXPECT_EQ(+pub->hasChannelIP, 0);
  EXPECT_EQ(pub->getChannelIPByID(1), nullptr);
  // The old pointer now reads an empty text: the refill blanked the buffer without moving or
  // freeing it.
  EXPECT_STREQ(handedOut, "");

  EXPECT_EQ(mirror.exchanges.setExchangeFronts(fronts(kExchangeGfex, {10})), kErrExchangeNotFound);
}

TEST(Exchanges, AnExchangeOfACodeBeyondTheSixTakesItsFeaturesAndFronts) {
  constexpr uint8_t kUnknownCode = 7;
  Mirror mirror;
  KVTExchangeInternal* exchange = mirror.login({kUnknownCode});
  FtdExchangeFeatures features{};
  features.descriptor = kUnknownCode;
  features.optionsFrozenMarginPriceType = 7;
  // Counted before both calls, because a fallback that logged the miss and then succeeded would
  // still return kModelOk.
  const size_t before = logCount("not found exchange, descriptor: 7");
  EXPECT_EQ(mirror.exchanges.setExchangeFeatures(features), kModelOk);
  EXPECT_EQ(exchange->optionsFrozenMarginPriceType, kPreSettlementPrice);
  EXPECT_EQ(mirror.exchanges.setExchangeFronts(fronts(kUnknownCode, {10, 12})), kModelOk);
  EXPECT_EQ(exchange->publicPart()->getChannelCount(), 2);
  EXPECT_EQ(logCount("not found exchange, descriptor: 7"), before);
  // Lookups by code still know only the six.
  EXPECT_EQ(mirror.exchanges.findByDescriptor(kUnknownCode), nullptr);
}

TEST(Exchanges, AFrontListNeverReachesPastItsSixteenSeats) {
  Mirror mirror;
  KVTExchangeInternal* exchange = mirror.login({kExchangeShfe});
  FtdExchangeFrontList list = fronts(kExchangeShfe, {});
  // Claims 65535 fronts. Each of the sixteen seats is 25, hence channel 15, so all of them read
  // the last address entry.
  list.frontCount = 0xFFFF;
  for (uint8_t& seat : list.seatID) seat = 25;
  model_test::setText(list.frontIP[15], "0123456789abcdef");  // all 16 bytes used
  // Called on the exchange itself, without the list's lookup by descriptor. The address fills its
  // wire member with no terminator, so the record needs a seventeenth byte for one.
  exchange->setFronts(list);
  EXPECT_EQ(exchange->channelCount(), 16);
  EXPECT_STREQ(exchange->publicPart()->getChannelIP(15), "0123456789abcdef");
}

TEST(SystemInfo, FeatureBytesBecomeFlags) {
  KvtSystemInfo info;
  FtdSystemFeatures features{};
  // The bytes are not simply tested for nonzero: 2 here leaves the flag at 0, while 3 in
  // errorMessages sets its flag to 1. The combined margin type is kept as a number.
  features.marketMaker = 2;
  features.errorMessages = 3;
  features.combMarginType = 4;
  features.positionComb = 1;
  features.cancelMassOrder = 1;
  features.channelFlags = FtdSystemFeatures::kCancelChannel | FtdSystemFeatures::kTcpMarketData;
  EXPECT_EQ(info.setFeatures(features), 0);
  EXPECT_EQ(info.marketMakerEnabled, 0);
  EXPECT_EQ(info.errorMessageEnabled, 1);
  EXPECT_EQ(info.getCombMarginType(), 4);
  EXPECT_EQ(info.quoteReplaceEnabled, 0);
  EXPECT_EQ(info.cancelChannelEnabled, 1);
  EXPECT_EQ(info.tcpMdEnabled, 1);
  EXPECT_EQ(testing_support::logCount("combMarginType=4"), 1u);
}

}  // namespace
}  // namespace kvt
