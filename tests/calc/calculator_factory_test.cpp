/*
 * Checks which calculator classes belong to an exchange code, first by calling the factory
 * functions directly and then by reading them off an exchange after a login. A dynamic_cast names
 * the concrete class, so a null cast means another class or no object.
 */
#include <gtest/gtest.h>

#include "calc/calculator_factory.h"
#include "calc/shfe/shfe_position_calculator.h"
#include "calc/shfe/shfe_position_combinator.h"
#include "calc_fixture.h"
#include "model/exchange.h"
#include "model/model_results.h"

namespace kvt {
namespace {

TEST(CalculatorFactory, ShfeAndIneShareTheirClassesAndUnknownCodesGetNone) {
  for (uint8_t code : {uint8_t{kExchangeShfe}, uint8_t{kExchangeIne}}) {
    SCOPED_TRACE(int(code));
    // The calculator is a temporary that dies with this statement, so its pointer is compared here
    // and not kept.
    EXPECT_NE(
        dynamic_cast<KvtShfePositionCalculator*>(createPositionCalculator(code, nullptr).get()),
        nullptr);
    const auto combinator = createPositionCombinator(code, nullptr);
    ASSERT_NE(dynamic_cast<KvtShfePositionCombinator*>(combinator.get()), nullptr);
    EXPECT_EQ(combinator->combinePositions(), kErrNotSupported);
    EXPECT_EQ(combinator->combinePositions(1, nullptr, 0), kErrNotSupported);
    EXPECT_EQ(combinator->uncombinePositions(1, nullptr, 0), kErrNotSupported);
    EXPECT_EQ(combinator->uncombinePosition(nullptr, 1), kErrNotSupported);
    EXPECT_EQ(combinator->combinePosition(1, nullptr), kErrNotSupported);
  }
  // 0 and 255 are the ends of the uint8_t range; an unlisted code gives null instead of a default
  // class.
  for (uint8_t code : {0, 7, 255}) {
    SCOPED_TRACE(int(code));
    EXPECT_EQ(createPositionCalculator(code, nullptr), nullptr);
    EXPECT_EQ(createMoneyCalculator(code, nullptr), nullptr);
    EXPECT_EQ(createPositionCombinator(code, nullptr), nullptr);
  }
}

TEST(CalculatorFactory, ALoginInstallsTheExchangesCalculators) {
  calc_test::TradingDay day(kExchangeIne);
  EXPECT_NE(dynamic_cast<KvtShfePositionCalculator*>(day.exchange->positionCalculator()), nullptr);
  EXPECT_NE(dynamic_cast<KvtShfePositionCombinator*>(day.exchange->positionCombinator()), nullptr);
  // Comparing addresses shows that the calculator works on the day's own context, not on a copy.
  EXPECT_EQ(day.exchange->positionCalculator()->context(), &day.context);
}

}  // namespace
}  // namespace kvt
