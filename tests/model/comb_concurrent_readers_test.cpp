// A user thread reads the combined positions while the storage thread stores comb
// instruments and pairs comb details (run under the thread sanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "model/comb_instrument_container.h"
#include "model_fixture.h"

namespace kvt {
namespace {

// The test takes no lock around either side, so the reader checks pointers before using them. The
// sum is mainly there to touch the fields of each detail, which lets the sanitizer see a race with
// the writer.
TEST(CombConcurrentReaders, CombPositionsAndDetailsWalkWhileTheyGrow) {
  model_test::Mirror mirror;
  KvtCombInstrumentContainer combs;
  KvtCombInstrument* first = combs.create("SP 0");
  first->initCombPosition(1);
  KVTCombPositionInternal* combPosition = first->combPositionOf(1);
  // Asserted before the thread starts, since leaving the test with a joinable thread would end the
  // process.
  ASSERT_EQ(mirror.account.addCombPosition(combPosition->publicPart()), 0);
  constexpr int kRounds = 2000;
  std::atomic<bool> done{false};
  std::atomic<int> walks{0};

  std::thread reader([&] {
    const KVTAccount* account = mirror.account.publicPart();
    while (!done.load(std::memory_order_acquire)) {
      int64_t seen = 0;
      for (int i = 0; i < account->getCombPositionCount(); ++i) {
        const KVTCombPosition* position = account->getCombPosition(i);
        if (position == nullptr) continue;
        for (int d = 0; d < position->getCombPositionDetailCount(); ++d) {
          const KVTCombPositionDetail* detail = position->getCombPositionDetail(d);
          // A removal after the count was read can leave this index past the end, hence the null
          // check.
          if (detail != nullptr) seen += detail->leftTradeID;
        }
      }
      EXPECT_GE(seen, 0);
      (void)combs.findByRefIndex(static_cast<uint32_t>(combs.count() / 2));
      (void)combs.find(std::string("SP 7"));
      walks.fetch_add(1, std::memory_order_release);
    }
  });

  for (int n = 1; n < kRounds; ++n) {
    auto detail = std::make_unique<KVTCombPositionDetailInternal>();
    detail->leftTradeID = n;  // written before the detail is listed
    combPosition->addCombPositionDetail(std::move(detail));
    if (n % 3 == 0) combPosition->removeCombPositionDetail(combPosition->getCombPositionDetail(0));
    KvtCombInstrument* comb = combs.create("SP " + std::to_string(n));
    combs.addRefIndex(static_cast<uint32_t>(n), comb);
    // Halfway, the writer waits for one complete walk. Without this a slow-starting reader might
    // meet only the finished lists and the test would prove nothing about overlap.
    if (n == kRounds / 2) {
      while (walks.load(std::memory_order_acquire) == 0) std::this_thread::yield();
    }
  }
  done.store(true, std::memory_order_release);
  reader.join();
  EXPECT_GT(walks.load(), 0);
  // n runs from 1 to 1999 and every third round removes one detail: 1999 - 666 = 1333.
  EXPECT_EQ(combPosition->getCombPositionDetailCount(), kRounds - 1 - (kRounds - 1) / 3);
}

}  // namespace
}  // namespace kvt
