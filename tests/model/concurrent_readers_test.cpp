// A user thread walks the accessors while the storage thread keeps adding: every list it
// reads is guarded for the step (run under the thread sanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "model/order.h"
#include "model_fixture.h"

namespace kvt {
namespace {

// Builds numbered names such as "i7" or "p3", with which the single test fills a mirror over 2000
// rounds. Meanwhile a reader thread goes down from the account to positions and their details, and
// from the exchange through product groups and products to instruments. The writer starts after
// the first full walk and stops the reader only after one more walk has ended, so growth and
// reading overlap.
std::string nameOf(const char* prefix, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%d", prefix, n);
  return text;
}

TEST(ConcurrentReaders, AccessorsWalkWhileTheListsGrow) {
  model_test::Mirror mirror;
  KVTExchangeInternal* exchange = mirror.login({kExchangeShfe});
  constexpr int kRounds = 2000;
  std::atomic<bool> done{false};
  std::atomic<int> walks{0};
  // Both vectors get their full size here and never grow, because the account and positions are
  // given pointers to their elements.
  std::vector<KVTTrade> trades(kRounds);
  std::vector<KVTOrderInternal> orders(kRounds);

  std::thread reader([&] {
    const KVTAccount* account = mirror.account.publicPart();
    const KVTExchange* pubExchange = exchange->publicPart();
    while (!done.load(std::memory_order_acquire)) {
      for (int i = 0; i < account->getOrderCount(); ++i) (void)account->getOrder(i);
      for (int i = 0; i < account->getTradeCount(); ++i) (void)account->getTrade(i);
      for (int i = 0; i < account->getPositionCount(); ++i) {
        const KVTPosition* position = account->getPosition(i);
        if (position == nullptr) continue;
        (void)position->getYesterdayPosition();
        for (int d = 0; d < position->getPositionDetailCount(); ++d) {
          const KVTPositionDetail* detail = position->getPositionDetail(d);
          if (detail != nullptr) (void)detail->getCloseTradeCount();
        }
      }
      for (int g = 0; g < pubExchange->getProductGroupCount(); ++g) {
        const KVTProductGroup* group = pubExchange->getProductGroup(g);
        // The null check sits in the loop condition, so a missing group just ends this level;
        // products are treated the same way below.
        for (int p = 0; group != nullptr && p < group->getProductCount(); ++p) {
          const KVTProduct* product = group->getProduct(p);
          for (int n = 0; product != nullptr && n < product->getInstrumentCount(); ++n) {
            (void)product->getInstrument(n);
          }
        }
      }
      for (int c = 0; c < pubExchange->getChannelCount(); ++c) (void)pubExchange->getChannel(c);
      (void)mirror.instruments.find("i7");
      (void)mirror.instruments.getByIndex(mirror.instruments.count() / 2);
      (void)mirror.products.find("p3");
      walks.fetch_add(1, std::memory_order_release);
    }
  });

  // Let the reader start walking before the lists grow under it.
  while (walks.load(std::memory_order_acquire) == 0) std::this_thread::yield();
  for (int i = 0; i < kRounds; ++i) {
    // Each round brings a new instrument name, while product names repeat every 50 rounds: i0, i50
    // and i100 all go with p0, which gives 40 instruments for each of 50 names.
    KVTInstrumentInternal* instrument =
        mirror.instrument(nameOf("i", i), exchange, nameOf("p", i % 50));
    KVTPositionInternal* position = instrument->longPosition;
    mirror.account.addPosition(position);
    trades[i].volume = 1;
    position->addTradePositionDetail(&trades[i]);
    // The position belongs to this round's new instrument, so index 0 is the detail added just
    // above; the same trade then serves as its close.
    position->detail(0)->addCloseTrade(&trades[i], 1);
    mirror.account.addTrade(&trades[i]);
    mirror.account.addOrder(&orders[i]);
    // The index i / 2 never exceeds i, so the order was already added: round 0 removes order 0,
    // round 3 order 1, round 6 order 3.
    if (i % 3 == 0) mirror.account.removeOrder(&orders[i / 2]);
    // Runs 20 times, for channels 0 to 19, so the channel list grows during the walk and the cast
    // loses nothing.
    if (i % 100 == 0) exchange->setChannelIP(static_cast<uint8_t>(i / 100), "10.0.0.1");
  }
  const int walkedBeforeEnd = walks.load(std::memory_order_acquire);
  while (walks.load(std::memory_order_acquire) == walkedBeforeEnd) std::this_thread::yield();
  done.store(true, std::memory_order_release);
  reader.join();
  // Trades are never removed, so their count must be exact.
  EXPECT_EQ(mirror.account.getTradeCount(), kRounds);
  EXPECT_EQ(mirror.instruments.count(), static_cast<size_t>(kRounds));
}

}  // namespace
}  // namespace kvt
