// A hedge flag outside 0 to 3, as an order or trade keeps it from a wire digit it does not
// know: every exchange's calculators find no rates for it, book nothing and read nothing beside
// their tables of four flags (the address sanitizer watches).
#include <gtest/gtest.h>

#include "money_day.h"

namespace kvt::calc_test {
namespace {

TEST(HedgeFlags, AFlagOutsideTheTablesBooksNoMoneyOnAnyExchange) {
  for (const uint8_t code :
       {kExchangeShfe, kExchangeIne, kExchangeDce, kExchangeCzce, kExchangeCffex, kExchangeGfex}) {
    for (const uint8_t hedge : {uint8_t{1}, uint8_t{4}, uint8_t{208}, uint8_t{255}}) {
      SCOPED_TRACE(testing::Message() << "exchange " << +code << ", hedge flag " << +hedge);
      MoneyDay d(code);
      KVTInstrumentInternal* future = d.futures("x2609", "x", 10, 0.1, 0.1, 1000);
      OrderTerms terms;
      terms.volume = 2;
      terms.price = 1000;
      terms.hedgeFlag = hedge;
      KvtOrderHandle* order = d.order(future, terms);
      d.report(order);
      d.trade(order, 2, 1000);
      EXPECT_EQ(+future->longPosition->position, 2);
      EXPECT_DOUBLE_EQ(+d.account().frozenMargin, 0);
      if (hedge == 1) {
        EXPECT_GT(+d.account().margin, 0);  // the flag the rates were given for
      } else {
        EXPECT_DOUBLE_EQ(+d.account().margin, 0);
        EXPECT_DOUBLE_EQ(+d.account().commission, 0);
      }
    }
  }
}

}  // namespace
}  // namespace kvt::calc_test
