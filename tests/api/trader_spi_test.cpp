// The door to the program's callbacks: a detach returns only once no callback is in the
// program, however many detaches wait at once, and never waits for the thread it runs on.
#include "api/trader_spi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace kvt {
namespace {

using namespace std::chrono_literals;

/// Holds its onOrder until released, and notes whether a detach had returned meanwhile.
class HeldOrder : public KVTSpi {
 public:
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released{release.get_future().share()};
  std::atomic<int> detachesDone{0};
  std::atomic<bool> detachedWhileInside{false};
  std::atomic<int> orders{0};

  void onOrder(int, const KVTOrder*) override {
    if (orders.fetch_add(1) == 0) {
      entered.set_value();
      released.wait();
      detachedWhileInside = detachesDone.load() != 0;
    }
  }
};

TEST(TraderSpi, DetachesWaitForTheCallbackInFlightAndAreAllWokenByIt) {
  HeldOrder user;
  KVTMMTraderSpi door;
  door.attach(&user);
  std::thread worker([&] { door.onOrder(0, nullptr); });
  user.entered.get_future().wait();

  std::vector<std::future<void>> detaches;
  for (int i = 0; i < 3; ++i) {
    detaches.push_back(std::async(std::launch::async, [&] {
      door.detach();
      ++user.detachesDone;
    }));
  }
  // Callbacks that start and end meanwhile do not wake the detaches early.
  for (int i = 0; i < 100; ++i) door.onOrder(0, nullptr);
  // Time for the detaches to stop spinning and sleep in the kernel, where only a wake reaches
  // them: sound code passes with or without it, a lost wake only with it.
  std::this_thread::sleep_for(20ms);
  user.release.set_value();
  for (std::future<void>& detach : detaches) {
    ASSERT_EQ(detach.wait_for(30s), std::future_status::ready) << "a detach was never woken";
  }
  worker.join();
  EXPECT_FALSE(user.detachedWhileInside);

  // Once every detach is done, no callback reaches the program, and a later detach finds
  // nothing in flight.
  const int before = user.orders.load();
  door.onOrder(0, nullptr);
  door.detach();
  EXPECT_EQ(user.orders, before);
}

/// Detaches its own door from inside a callback.
class DetachingUser : public KVTSpi {
 public:
  KVTMMTraderSpi* door = nullptr;
  bool returned = false;
  void onOrder(int, const KVTOrder*) override {
    door->detach();
    returned = true;
  }
};

TEST(TraderSpi, ADetachFromInsideACallbackDoesNotWaitForItself) {
  DetachingUser user;
  KVTMMTraderSpi door;
  user.door = &door;
  door.attach(&user);
  auto call = std::async(std::launch::async, [&] { door.onOrder(0, nullptr); });
  ASSERT_EQ(call.wait_for(30s), std::future_status::ready);
  EXPECT_TRUE(user.returned);
  EXPECT_FALSE(KVTMMTraderSpi::insideCallback());
}

}  // namespace
}  // namespace kvt
