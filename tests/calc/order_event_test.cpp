/*
 * Replays short event sequences through lotsToBook, carrying one flags word from step to step, and
 * checks what each step books, the flags left behind and the net of frozen and released lots.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "calc/common/order_event.h"

namespace kvt {
namespace {

// In the sequences below the first bit appears once lots are frozen and the second once releases
// are over, so 0x0C is a closed order.
constexpr FreezeBits kBits{0x04, 0x08};

struct Step {
  OrderEvent event;
  int32_t tradedVolume;  // the order's, as the event sees it
  // Lots of the one trade behind a kReleaseTrade event, and 0 for the other events.
  uint32_t tradeVolume;
  // Positive lots freeze and negative ones release; an empty value means the event books nothing.
  std::optional<int64_t> lots;
};

struct Sequence {
  const char* name;
  std::vector<Step> steps;
  uint16_t flagsAfter;
  int64_t netLots;  // frozen minus released at the end
};

// An order of 5 lots through the orderings the executors produce.
const Sequence kSequences[] = {
    {"repeated reports freeze once",
     {{OrderEvent::kFreeze, 0, 0, 5},
      {OrderEvent::kFreeze, 0, 0, {}},
      {OrderEvent::kFreeze, 0, 0, {}}},
     0x04,
     5},
    {"cancel without trades releases all and closes the order",
     {{OrderEvent::kFreeze, 0, 0, 5},
      {OrderEvent::kReleaseRemain, 0, 0, -5},
      {OrderEvent::kReleaseRemain, 0, 0, {}},
      {OrderEvent::kReleaseTrade, 0, 1, {}}},
     0x0C,
     0},
    {"a trade reported after its order's cancel still releases its lots",
     {{OrderEvent::kFreeze, 0, 0, 5},
      {OrderEvent::kReleaseTrade, 1, 1, -1},
      {OrderEvent::kReleaseRemain, 3, 0, -2},
      {OrderEvent::kReleaseTrade, 3, 2, -2}},
     0x04,
     0},
    {"a full release runs once and ends trade releases",
     {{OrderEvent::kFreeze, 0, 0, 5},
      {OrderEvent::kRelease, 0, 0, -5},
      {OrderEvent::kRelease, 0, 0, {}},
      {OrderEvent::kReleaseTrade, 1, 1, {}}},
     0x0C,
     0},
    {"nothing frozen, nothing released",
     {{OrderEvent::kRelease, 0, 0, {}},
      {OrderEvent::kReleaseRemain, 0, 0, {}},
      {OrderEvent::kReleaseTrade, 1, 1, {}}},
     0x00,
     0},
};

TEST(FreezeProtocol, EveryOrderingBooksEachLotOnce) {
  for (const Sequence& sequence : kSequences) {
    SCOPED_TRACE(sequence.name);
    uint16_t flags = 0x30;  // the other quantities' bits stay as they are
    int64_t net = 0;
    for (const Step& step : sequence.steps) {
      const OrderLots lots{5, step.tradedVolume, step.tradeVolume};
      // The call reads and updates flags, so steps must run in order. In the late-trade sequence
      // the cancel sees 3 of 5 lots traded and releases only 2, leaving the last trade's 2: 5 - 1
      // - 2 - 2 = 0.
      const std::optional<int64_t> booked = lotsToBook(flags, kBits, step.event, lots);
      EXPECT_EQ(booked, step.lots);
      net += booked.value_or(0);
    }
    EXPECT_EQ(flags, sequence.flagsAfter | 0x30);
    EXPECT_EQ(net, sequence.netLots);
  }
}

}  // namespace
}  // namespace kvt
