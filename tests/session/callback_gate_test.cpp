// The gate owns the callback objects handed to it as owned, for as long as it lives.
#include <gtest/gtest.h>

#include "session/callback_gate.h"

namespace kvt {
namespace {

class CountedSpi : public TradeSessionSpi {
 public:
  explicit CountedSpi(int& deleted) : deleted_(deleted) {}
  ~CountedSpi() override { ++deleted_; }
  void onSessionOpen(int result) override { opened = result; }
  int opened = 0;

 private:
  int& deleted_;
};

TEST(CallbackGate, AnOwnedCallbackObjectLivesUntilTheGateGoesEvenOnceReplaced) {
  int deleted = 0;
  CountedSpi borrowed(deleted);
  {
    CallbackGate gate;
    auto* first = new CountedSpi(deleted);
    gate.set(first, true);
    gate.set(first, true);  // the same object twice is still one
    gate.set(new CountedSpi(deleted), true);
    EXPECT_EQ(deleted, 0);
    gate.set(&borrowed, false);
    EXPECT_TRUE(gate.call([](TradeSessionSpi& spi) { spi.onSessionOpen(7); }));
    EXPECT_EQ(borrowed.opened, 7);
  }
  EXPECT_EQ(deleted, 2);  // the two owned ones; the borrowed one is its holder's
}

}  // namespace
}  // namespace kvt
