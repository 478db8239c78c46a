#include "foundation/cpu_frequency.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/platform/cpu.h"
#include "support/process_log.h"

namespace kvt {
namespace {

/// A machine whose counter runs at `ghz` and on which every clock or counter reading takes
/// `readNanos` of its time.
class ScriptedMachine final : public CycleClockReadings {
 public:
  ScriptedMachine(double ghz, int64_t readNanos, bool invariant = true)
      : ghz_(ghz), readNanos_(readNanos), invariant_(invariant) {}

  bool hasInvariantCounter() override { return invariant_; }
  int64_t wallMicros() override { return advance() / 1000; }
  int64_t wallNanos() override { return advance(); }
  uint64_t cycles() override { return static_cast<uint64_t>(std::llround(advance() * ghz_)); }
  int64_t reads() const { return reads_; }

 private:
  int64_t advance() {
    ++reads_;
    now_ += readNanos_;
    return now_;
  }

  double ghz_;
  int64_t readNanos_;
  bool invariant_;
  int64_t now_ = 7'123'456'789;  // not on a microsecond edge; small enough for exact doubles
  int64_t reads_ = 0;
};

TEST(CpuFrequency, MeasuresTheCounterRateBetweenConfirmedClockEdges) {
  struct Row {
    double ghz;
    int64_t readNanos;
  };
  // Reads slower than half a microsecond could never confirm an edge.
  const Row rows[] = {{3.0, 10}, {2.2, 250}, {4.7, 333}};
  for (const Row& row : rows) {
    // Each edge is found within a few readings, so the error stays below three readings'
    // worth of the measured span.
    ScriptedMachine forGHz(row.ghz, row.readNanos);
    const float ghz = measureCpuFrequencyGHz(forGHz);
    EXPECT_NEAR(ghz, row.ghz, row.ghz * 3.0 * row.readNanos / 100'000.0) << row.readNanos;

    ScriptedMachine forMHz(row.ghz, row.readNanos);
    const float mhz = measureCpuFrequencyMHz(forMHz);
    EXPECT_NEAR(mhz, row.ghz * 1000.0, row.ghz * 1000.0 * 3.0 * row.readNanos / 1'000'000.0);
    // The MHz measurement spans one millisecond, no more than a few readings beyond it.
    EXPECT_LE(forMHz.reads() * row.readNanos, 1'000'000 + 4 * row.readNanos);
  }
}

TEST(CpuFrequency, WithoutAnInvariantCounterBothMeasurementsWarnAndGiveZero) {
  testing_support::LogWatch log;
  ScriptedMachine machine(3.0, 10, false);
  EXPECT_EQ(measureCpuFrequencyGHz(machine), 0.0f);
  EXPECT_EQ(measureCpuFrequencyMHz(machine), 0.0f);
  EXPECT_EQ(machine.reads(), 0);
  EXPECT_EQ(log.count(" warn ["), 2u);
  EXPECT_EQ(log.count("WARNING: Cannot produce reliable results on machines without an "
                      "invariant Time Stamp Counter."),
            2u);
}

TEST(CpuFrequency, ThisMachineGivesAPlausibleRate) {
  if (!platform::hasInvariantCycleCounter()) GTEST_SKIP() << "no invariant counter";
  const float ghz = getCpuFrequencyGHz();
  EXPECT_GT(ghz, 0.1f);
  EXPECT_LT(ghz, 10.0f);
  const uint64_t first = platform::readCycleCounter();
  EXPECT_GT(platform::readCycleCounter(), first);
}

}  // namespace
}  // namespace kvt
