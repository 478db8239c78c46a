#include <gtest/gtest.h>
#include <kvt/kvt_api.h>
#include <chrono>

#include "foundation/log.h"

namespace {

TEST(GlobalFunctions, VersionAndErrorTexts) {
  EXPECT_STREQ(getKVTVersion(), "Lnx64 Orvik-Trade VovariDOZ-EZ v4.1.1360-c492dfca");
  EXPECT_EQ(getKVTVersion(), getKVTVersion());
  EXPECT_STREQ(getKVTErrorMessage(-20004, 1),
               "Unknown error, please contact the futures company or developer to check the "
               "latest error message");
  EXPECT_STREQ(getKVTErrorMessage(1227, 1),
               "The password does not meet the complexity requirements");
  EXPECT_STREQ(getKVTErrorMessage(0, 1), "True");
  EXPECT_STREQ(getKVTErrorMessage(0, 0), "\xd5\xfd\xc8\xb7");
}

TEST(GlobalFunctions, TheLogSwitchRestoresTheThresholdBeforeIt) {
  kvt::setLogLevel("warn");
  setKVTLogEnabled(false);
  EXPECT_STREQ(kvt::getLogLevel(), "none");
  setKVTLogEnabled(true);
  EXPECT_STREQ(kvt::getLogLevel(), "warn");
  kvt::setLogLevel("info");
}

TEST(GlobalFunctions, TimeStampsMoveForwardInNanoseconds) {
  const auto wallStart = std::chrono::steady_clock::now();
  const uint64_t first = getKVTNanoTimestamp();
  while (std::chrono::steady_clock::now() - wallStart < std::chrono::milliseconds(20)) {
  }
  const uint64_t elapsed = getKVTNanoTimestamp() - first;
  // The wall time around both stamps, however long a busy machine held the thread off its core.
  const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now() - wallStart)
                        .count();
  // At least 20 ms of waiting, measured within a generous band: the counter's rate is estimated
  // over a tenth of a millisecond, which a busy machine can throw off by a third. A stamp in
  // microseconds or cycles lies far outside either bound.
  EXPECT_GT(elapsed, 5'000'000u);
  EXPECT_LT(elapsed, 10 * static_cast<uint64_t>(wall));
}

class Quiet : public KVTSpi {};

TEST(CallbackDefaults, AnUnoverriddenCallbackDoesNothingAndReportsTheLibraryVersion) {
  Quiet spi;
  KVTSpi& base = spi;
  EXPECT_STREQ(base.getVersion(), "4.1.1360-c492dfca");
  base.onOrder(0, nullptr);
  base.onError(-1, nullptr, 0);
}

}  // namespace
