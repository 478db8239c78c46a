#include "foundation/latency_tracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/log.h"
#include "support/manual_clock.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using testing::HasSubstr;
using testing::Not;

class LatencyTrackerTest : public testing::Test {
 protected:
  void SetUp() override { setLogLevel("info"); }

  /// One row through `labels`: each stamp 1 ms after the one before.
  void runRow(std::initializer_list<const char*> labels) {
    const char* const* label = labels.begin();
    tracker.startRow(*label);
    for (++label; label + 1 < labels.end(); ++label) {
      clock.advanceMs(1);
      tracker.addCheckpoint(*label);
    }
    clock.advanceMs(1);
    tracker.finishRow(*label);
  }

  testing_support::ManualClock clock;
  LatencyTracker tracker{clock};
  testing_support::LogWatch log;
};

TEST_F(LatencyTrackerTest, BeforeSetUpNothingIsStampedOrPrinted) {
  tracker.startRow("begin");
  tracker.addCheckpoint("middle");
  tracker.finishRow("end");
  tracker.tryPrint();
  tracker.resetTracker();
  EXPECT_EQ(tracker.currentRow(), -1);
  EXPECT_EQ(tracker.stamp(0, 0), 0u);
  EXPECT_EQ(log.text(), "");
}

TEST_F(LatencyTrackerTest, RowsAreARing) {
  tracker.initTracker("ring", 2, 3);
  tracker.startRow("a");
  EXPECT_EQ(tracker.currentRow(), 0);
  tracker.startRow("a");
  EXPECT_EQ(tracker.currentRow(), 1);
  tracker.startRow("a");
  EXPECT_EQ(tracker.currentRow(), 0);
  tracker.resetTracker();
  EXPECT_EQ(tracker.stamp(0, 0), 0u);
  EXPECT_EQ(tracker.stamp(1, 0), 0u);
  tracker.startRow("a");
  EXPECT_EQ(tracker.currentRow(), 0);
}

TEST_F(LatencyTrackerTest, CheckpointsPastTheLastColumnStampNothing) {
  tracker.initTracker("full", 2, 3);
  tracker.startRow("a");
  for (const char* label : {"b", "c", "d", "e"}) tracker.addCheckpoint(label);
  EXPECT_STREQ(tracker.label(0, 0), "a");
  EXPECT_STREQ(tracker.label(0, 1), "b");
  EXPECT_STREQ(tracker.label(0, 2), "c");
  EXPECT_NE(tracker.stamp(0, 2), 0u);
  EXPECT_EQ(tracker.stamp(1, 0), 0u);  // the next row stays empty
  EXPECT_EQ(tracker.label(1, 0), nullptr);
}

// Rows 0 and 1 are full when row 0 is printed again: the print must end at row 0's last
// column rather than read on into row 1.
TEST_F(LatencyTrackerTest, APrintOfAFullRowEndsAtItsLastColumn) {
  tracker.initTracker("full", 2, 3, 2, 1, true);
  runRow({"a", "b", "c"});
  runRow({"x", "y", "z"});
  const testing_support::LogWatch print;
  runRow({"a", "b", "c"});
  const std::string text = print.text();
  EXPECT_EQ(print.count(" info ["), 5u) << text;  // row line, three columns, total
  EXPECT_THAT(text, HasSubstr("]: name=full, seq=0\n\n"));
  EXPECT_THAT(text, HasSubstr("]:        0:                                a, "));
  EXPECT_THAT(text, HasSubstr("]:        1:                                b, "));
  EXPECT_THAT(text, HasSubstr("]:        2:                                c, "));
  EXPECT_THAT(text, HasSubstr(", time elapsed= 1000000 ns\n\n"));
  EXPECT_THAT(text, HasSubstr("]: name=full, total=2000000 ns\n\n\n"));
  EXPECT_THAT(text, Not(HasSubstr(" x, ")));
}

TEST_F(LatencyTrackerTest, AShorterPassOfARowPrintsOnlyItsOwnCheckpoints) {
  tracker.initTracker("short", 1, 4);
  runRow({"a", "b", "c", "d"});
  const testing_support::LogWatch print;
  runRow({"p", "q"});
  EXPECT_EQ(tracker.stamp(0, 2), 0u);
  EXPECT_NE(tracker.stamp(0, 3), 0u);
  EXPECT_EQ(print.count(" info ["), 4u) << print.text();
  EXPECT_THAT(print.text(), HasSubstr("]: name=short, total=1000000 ns\n"));
}

TEST_F(LatencyTrackerTest, PrintsEveryIntervalTheRequestedRowsButNeverBelowRowZero) {
  tracker.initTracker("lat", 20, 2, 10, 3, true);
  for (int row = 0; row < 20; ++row) runRow({"in", "out"});
  EXPECT_EQ(log.count("name=lat, seq="), 4u) << log.text();
  for (const char* seq : {"seq=0\n", "seq=10\n", "seq=9\n", "seq=8\n"}) {
    EXPECT_EQ(log.count(std::string("name=lat, ") + seq), 1u) << seq;
  }
}

TEST_F(LatencyTrackerTest, ADisabledTrackerStampsButDoesNotPrint) {
  tracker.initTracker("off", 2, 2, 1, 1, false);
  runRow({"in", "out"});
  EXPECT_NE(tracker.stamp(0, 1), 0u);
  EXPECT_EQ(log.text(), "");
  tracker.setPrintOptions(1, 1, true);
  tracker.tryPrint();
  EXPECT_EQ(log.count("name=off, seq=0"), 1u);
}

TEST_F(LatencyTrackerTest, SetUpRefusesEmptyAndTooLargeTables) {
  struct Case {
    int32_t rows;
    int32_t columns;
    bool accepted;
    const char* errorLine;
  };
  const Case cases[] = {
      {10'000, 10'001, false, "parameter invalid, row * column = 100010000 which is too large.\n"},
      {10'000, 10'000, true, nullptr},
      {0, 5, false, nullptr},
      {5, 0, false, nullptr},
      {-1, 5, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    const testing_support::LogWatch watch;
    LatencyTracker table(clock);
    table.initTracker("size", c.rows, c.columns);
    table.startRow("a");
    EXPECT_EQ(table.rows(), c.accepted ? c.rows : 0);
    EXPECT_EQ(table.currentRow(), c.accepted ? 0 : -1);
    EXPECT_EQ(watch.count(" info ["), 0u);
    if (c.errorLine != nullptr) {
      EXPECT_EQ(watch.count(std::string("error [")), 1u);
      EXPECT_THAT(watch.text(), HasSubstr(c.errorLine));
    } else {
      EXPECT_EQ(watch.text(), "");
    }
  }
}

}  // namespace
}  // namespace kvt
