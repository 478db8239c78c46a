#pragma once

// The benchmarks' one table: each row is a measured figure beside its baseline from the same
// run, as a ratio, with the goal it is held to. A program registers its rows, runs Google
// Benchmark through `runBenchmarks`, and the rows are appended to the file named by
// KVT_BENCH_ROWS (tab-separated, for scripts/run-bench.sh to print) or printed when it is unset.

#include <string>
#include <vector>

namespace kvt::bench {

/// Where a figure comes from: a benchmark's median time per iteration (counter empty) or the
/// median of one of its counters.
struct Figure {
  std::string benchmark;
  std::string counter;
};

/// A row's goal when it has none: it shows the figure and is neither met nor missed.
inline constexpr double kNoGoal = -1;

struct Row {
  std::string what;
  Figure figure;
  /// Empty benchmark: the figure stands alone and is held to the goal as it is.
  Figure baseline;
  double goal;
  std::string goalText;
  /// When not empty, the row is the spread of these figures: the largest over the smallest,
  /// with a line under it that gives every figure after `spreadText`; `figure` and `baseline`
  /// are not read.
  std::vector<Figure> spread = {};
  std::string spreadText = {};
};

void addRow(Row row);

/// Google Benchmark with repetitions, random interleaving and medians (unless the command line
/// says otherwise), the rows filled from the medians. BENCH_QUICK=1 runs few repetitions.
/// Before it runs, the rows are listed in the file named by KVT_BENCH_PLANNED (the program's
/// name, the row and its goal, tab-separated), so that a run that dies can say what it lost.
/// Returns the program's exit status.
int runBenchmarks(int argc, char** argv);

/// True under BENCH_QUICK=1: benchmarks shrink their days and iteration counts.
bool quick();

/// Adds a row from figures measured outside Google Benchmark.
void writeMeasuredRow(const std::string& what, double figure, double baseline,
                      const std::string& goalText, double goal);

}  // namespace kvt::bench
