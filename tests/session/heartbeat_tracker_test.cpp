/*
 * Checks when heartbeats, receive timeouts and reconnect attempts fall due, on a clock that moves
 * only when a test advances it. Sending drives the heartbeat and receiving drives the timeout, and
 * both start over with a new connection. The backoff doubles its wait after each attempt, and a
 * link that came up and was lost starts it again from the shortest wait.
 */
#include "session/heartbeat_tracker.h"

#include <gtest/gtest.h>

#include "support/manual_clock.h"

namespace kvt {
namespace {

using testing_support::ManualClock;

// One tracker is set up only to send heartbeats and the other only to notice silence, both on the
// same clock, so a test can show that neither reacts to the other's traffic.
class Heartbeat : public testing::Test {
 protected:
  Heartbeat() : active(clock), passive(clock) {
    active.setActive(true);
    active.setInterval(6000 * kNanosPerMilli);
    passive.setTimeout(60000 * kNanosPerMilli);
    active.onConnected();
    passive.onConnected();
  }
  ManualClock clock;
  HeartbeatTracker active;
  HeartbeatTracker passive;
};

TEST_F(Heartbeat, NoHeartbeatIsDueBeforeTheFirstSend) {
  clock.advanceMs(100000);
  EXPECT_FALSE(active.isHeartbeatDue());
  active.onSend(HeartbeatTracker::kSentMessage, nullptr, 6);
  clock.advanceMs(5999);
  EXPECT_FALSE(active.isHeartbeatDue());
  clock.advanceMs(1);
  EXPECT_TRUE(active.isHeartbeatDue());
  // The report restarts the interval, sent or not.
  EXPECT_FALSE(active.isHeartbeatDue());
  clock.advanceMs(5999);
  EXPECT_FALSE(active.isHeartbeatDue());
  clock.advanceMs(1);
  EXPECT_TRUE(active.isHeartbeatDue());
  // A reconnect disarms it again.
  active.onConnected();
  clock.advanceMs(7000);
  EXPECT_FALSE(active.isHeartbeatDue());
}

TEST_F(Heartbeat, SilenceTimesOutUntilSomethingArrivesOrTheTrackerIsDisabled) {
  clock.advanceMs(59999);
  EXPECT_FALSE(passive.isTimeout());
  clock.advanceMs(1);
  EXPECT_TRUE(passive.isTimeout());
  // Asking does not restart the wait, unlike isHeartbeatDue(): the timeout holds until something
  // arrives.
  EXPECT_TRUE(passive.isTimeout());
  passive.onReceive(HeartbeatTracker::kReceivedChunk, nullptr, 10);
  EXPECT_FALSE(passive.isTimeout());
  clock.advanceMs(60000);
  passive.onDisconnected();
  EXPECT_FALSE(passive.isTimeout());
}

TEST_F(Heartbeat, EachTrackerCountsOnlyItsOwnDirection) {
  passive.onSend(HeartbeatTracker::kSentMessage, nullptr, 6);
  active.onReceive(HeartbeatTracker::kReceivedChunk, nullptr, 6);
  clock.advanceMs(60000);
  EXPECT_TRUE(passive.isTimeout());
  EXPECT_FALSE(active.isTimeout());
  // Ten intervals have passed, but this tracker has only received, and just a send arms the
  // heartbeat.
  EXPECT_FALSE(active.isHeartbeatDue());
  EXPECT_FALSE(passive.isHeartbeatDue());
}

TEST(ReconnectBackoff, DoublesFromTheMinimumUpToTheMaximum) {
  ManualClock clock;
  ReconnectBackoff backoff(clock);
  backoff.setRetryInterval(100, 32000);
  EXPECT_EQ(backoff.minInterval(), 100'000'000u);
  EXPECT_EQ(backoff.maxInterval(), 32'000'000'000u);
  backoff.setEnabled(true);
  // Eight doublings take 100 to 25600. The next would be 51200, which is cut to the maximum of
  // 32000 and stays there.
  const uint64_t expectedMs[] = {100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 32000, 32000};
  for (uint64_t ms : expectedMs) {
    backoff.backoff();
    EXPECT_EQ(backoff.currentInterval(), ms * kNanosPerMilli);
    EXPECT_EQ(backoff.deadline(), clock.realtimeNs() + ms * kNanosPerMilli);
  }
}

TEST(ReconnectBackoff, AttemptsArePacedAndCountedUntilALinkOrALossResets) {
  ManualClock clock;
  ReconnectBackoff backoff(clock);
  backoff.setRetryInterval(100, 32000);
  backoff.setRetryCount(2);
  EXPECT_FALSE(backoff.isRetryDue());  // disabled
  backoff.setEnabled(true);
  backoff.onConnected();
  EXPECT_FALSE(backoff.isRetryDue());  // connected
  backoff.onDisconnected();
  EXPECT_EQ(backoff.deadline(), clock.realtimeNs() + 100 * kNanosPerMilli);
  clock.advanceMs(99);
  EXPECT_FALSE(backoff.isRetryDue());
  clock.advanceMs(1);
  EXPECT_TRUE(backoff.isRetryDue());
  backoff.backoff();  // 200 ms
  clock.advanceMs(199);
  EXPECT_FALSE(backoff.isRetryDue());
  clock.advanceMs(1);
  EXPECT_TRUE(backoff.isRetryDue());
  backoff.backoff();
  clock.advanceMs(100000);
  // Two attempts were allowed and both are spent, so even a wait far beyond the deadline brings no
  // third.
  EXPECT_FALSE(backoff.isRetryDue());  // used up
  EXPECT_EQ(backoff.retryCount(), 2u);
  backoff.onConnected();
  backoff.onDisconnected();
  clock.advanceMs(100);
  EXPECT_TRUE(backoff.isRetryDue());
}

}  // namespace
}  // namespace kvt
