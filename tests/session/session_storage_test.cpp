/*
 * Checks the facts the storage base class keeps itself, namely trading day, run id and first
 * login, and that its storing operations answer -1 until a subclass supplies them. A change of
 * trading day calls the virtual clear, which a counting subclass makes visible.
 */
#include "session/session_storage.h"

#include <gtest/gtest.h>

namespace kvt {
namespace {

class CountingStorage : public SessionStorage {
 public:
  int clear() override {
    ++clears;
    return 0;
  }
  int clears = 0;
};

TEST(SessionStorage, ANewTradingDayClearsTheMirrorOnce) {
  CountingStorage storage;
  storage.setTradingDay("20260105");
  storage.setTradingDay("20260105");
  EXPECT_EQ(storage.clears, 1);
  storage.setTradingDay("20260106");
  EXPECT_EQ(storage.clears, 2);
  EXPECT_TRUE(storage.isSameTradingDay("20260106"));
}

TEST(SessionStorage, RunIdAndLoginFacts) {
  SessionStorage storage;
  // With no run id recorded yet, no id counts as a reboot.
  EXPECT_FALSE(storage.isServerRebooted(7));
  storage.setRuntimeId(7);
  EXPECT_FALSE(storage.isServerRebooted(7));
  EXPECT_TRUE(storage.isServerRebooted(8));
  EXPECT_FALSE(storage.hasLoggedIn());
  storage.setFirstLogin(false);
  EXPECT_TRUE(storage.hasLoggedIn());
  EXPECT_EQ(storage.init(), -1);
  EXPECT_EQ(storage.clear(), -1);
  EXPECT_EQ(storage.storeSync(1, nullptr, 0, 0, 0), -1);
  EXPECT_EQ(storage.storeAsync(1, nullptr, 0, 0, 0), -1);
}

}  // namespace
}  // namespace kvt
