/*
 * Drives the tracker that decides when a phase of the initial data is complete. Each pair holds an
 * expected and a highest received sequence number; the tests set the first by announcing a topic
 * and the second by receiving it, then ask whether a phase is ready. A pair is complete once the
 * received number reaches the expected one, so a tracker that was told nothing is ready at once.
 * One topic may feed two pairs, and some topics have none.
 */
#include "mirror/data_ready_tracker.h"

#include <gtest/gtest.h>

namespace kvt {
namespace {

// The topics of the static phase, with the last sequence number each announces.
constexpr struct {
  // The last numbers all differ, so a number stored under the wrong topic shows up as a phase that
  // is ready too early or not at all.
  uint32_t topic;
  uint32_t last;
} kStaticTopics[] = {{0, 3},   {8, 4},   {1, 5},   {4, 6},   {2, 7},   {3, 40}, {11, 9},
                     {12, 10}, {14, 11}, {15, 12}, {17, 13}, {16, 14}, {13, 15}};

KvtDataReadyTracker announced() {
  KvtDataReadyTracker tracker;
  for (const auto& t : kStaticTopics) tracker.setExpectedSeqNo(t.topic, t.last);
  return tracker;
}

TEST(DataReadyTracker, NothingSubscribedIsReadyInEveryPhase) {
  const KvtDataReadyTracker tracker;
  EXPECT_TRUE(tracker.isStaticDataReady());
  EXPECT_TRUE(tracker.isNonStaticDataReady());
  EXPECT_TRUE(tracker.isPrivateDataReady());
}

TEST(DataReadyTracker, StaticPhaseWaitsForEveryTopicButErrorTextsAndDeclarationRates) {
  KvtDataReadyTracker tracker = announced();
  for (const auto& t : kStaticTopics) {
    // Topics 16 and 13 stay announced but not received, and the static phase must be ready all the
    // same.
    if (t.topic != 16 && t.topic != 13) tracker.setMaxSeqNo(t.topic, t.last);
  }
  EXPECT_TRUE(tracker.isStaticDataReady());

  // Instruments fill both the instrument and the price pair; a price short of its number
  // holds the phase back.
  tracker.pair(KvtDataReadyTracker::kPrice).maxSeqNo = 6;
  EXPECT_FALSE(tracker.isStaticDataReady());
  tracker.setMaxSeqNo(2, 7);
  EXPECT_TRUE(tracker.isStaticDataReady());
}

TEST(DataReadyTracker, RatioPacketCompletesMarginAndCommissionRatios) {
  KvtDataReadyTracker tracker;
  // Topic 3 feeds two pairs at once, for both the announced number and the received one.
  tracker.setExpectedSeqNo(3, 40);
  tracker.setMaxSeqNo(3, 40);
  EXPECT_TRUE(tracker.pair(KvtDataReadyTracker::kMarginRatio).complete());
  EXPECT_TRUE(tracker.pair(KvtDataReadyTracker::kCommissionRatio).complete());
}

TEST(DataReadyTracker, IsReceivedLooksAtTheTopicsFirstPair) {
  KvtDataReadyTracker tracker;
  tracker.pair(KvtDataReadyTracker::kMarginRatio).maxSeqNo = 5;
  tracker.pair(KvtDataReadyTracker::kCommissionRatio).maxSeqNo = 1;
  // The margin pair comes first and has 5, so 5 counts as received and 6 does not. The commission
  // pair's 1 plays no part.
  EXPECT_TRUE(tracker.isReceived(3, 5));
  EXPECT_FALSE(tracker.isReceived(3, 6));
  // Even number 0 is not received for a topic without a pair, though it would pass a plain
  // comparison with 0.
  EXPECT_FALSE(tracker.isReceived(9, 0));  // topic 9 has no pair
  EXPECT_FALSE(tracker.isReceived(18, 0));
}

TEST(DataReadyTracker, NonStaticAndPrivatePhasesAndReset) {
  KvtDataReadyTracker tracker;
  tracker.setExpectedSeqNo(6, 2);
  tracker.setExpectedSeqNo(5, 3);
  tracker.setExpectedSeqNo(7, 90);
  tracker.setMaxSeqNo(6, 2);
  // Topic 6 is complete but topic 5 is not, and the non-static phase needs both.
  EXPECT_FALSE(tracker.isNonStaticDataReady());
  tracker.setMaxSeqNo(5, 3);
  EXPECT_TRUE(tracker.isNonStaticDataReady());
  EXPECT_FALSE(tracker.isPrivateDataReady());
  tracker.setMaxSeqNo(7, 90);
  EXPECT_TRUE(tracker.isPrivateDataReady());
  EXPECT_EQ(tracker.privateExpectedSeqNo(), 90u);

  tracker.setExpectedSeqNo(10, 5);  // no pair: nothing changes
  tracker.reset();
  for (int p = 0; p < KvtDataReadyTracker::kPairCount; ++p) {
    const auto& pair = tracker.pair(KvtDataReadyTracker::Pair(p));
    EXPECT_EQ(pair.maxSeqNo, 0u);
    EXPECT_EQ(pair.expectedSeqNo, 0u);
  }
}

}  // namespace
}  // namespace kvt
