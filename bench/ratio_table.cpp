#include "ratio_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace kvt::bench {
namespace {

std::vector<Row>& rows() {
  static std::vector<Row> all;
  return all;
}

/// Keeps the medians of every benchmark, and shows the console only the aggregates.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      // A single repetition has no aggregates: its one run is its median.
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (run.run_type != Run::RT_Aggregate && !single) continue;
      shown.push_back(run);
      if (!single && run.aggregate_name != "median") continue;
      const std::string& args = run.run_name.args;
      Medians& m = medians_[run.run_name.function_name + (args.empty() ? "" : "/" + args)];
      m.time = run.GetAdjustedRealTime();
      for (const auto& [name, counter] : run.counters) m.counters[name] = counter.value;
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }

  /// The median of a figure; NaN when it was not measured (a filter left it out, say).
  double value(const Figure& figure) const {
    const auto found = medians_.find(figure.benchmark);
    if (found == medians_.end()) return std::nan("");
    if (figure.counter.empty()) return found->second.time;
    const auto counter = found->second.counters.find(figure.counter);
    return counter == found->second.counters.end() ? std::nan("") : counter->second;
  }

 private:
  struct Medians {
    double time = 0;
    std::map<std::string, double> counters;
  };
  std::map<std::string, Medians> medians_;
};

/// Appends a line to the table's file, or prints it when there is none.
void writeLine(const std::string& line) {
  const char* path = std::getenv("KVT_BENCH_ROWS");
  std::FILE* out = path != nullptr && *path != '\0' ? std::fopen(path, "a") : stdout;
  if (out == nullptr) out = stdout;
  std::fputs(line.c_str(), out);
  if (out != stdout) std::fclose(out);
}

void emit(const std::string& what, double figure, double baseline, const std::string& goalText,
          double goal) {
  const double ratio = std::isnan(baseline) ? figure : figure / baseline;
  // Every figure is a cost or a size: one below zero (heap freed by another thread during the
  // count, say) or a baseline of none measured nothing.
  const bool measured = !std::isnan(ratio) && figure >= 0 && (std::isnan(baseline) || baseline > 0);
  const char* verdict = !measured         ? "not measured"
                        : goal == kNoGoal ? "measured"
                        : ratio <= goal   ? "met"
                                          : "missed";
  char line[512];
  if (std::isnan(baseline)) {
    std::snprintf(line, sizeof line, "%s\t%.4g\t\t%.4g\t%s\t%s\n", what.c_str(), figure, ratio,
                  goalText.c_str(), verdict);
  } else {
    std::snprintf(line, sizeof line, "%s\t%.4g\t%.4g\t%.3f\t%s\t%s\n", what.c_str(), figure,
                  baseline, ratio, goalText.c_str(), verdict);
  }
  writeLine(line);
}

/// The largest of the figures beside the smallest, and a line under it with every figure; a
/// figure not measured leaves the row not measured.
void emitSpread(const Row& row, const MedianReporter& reporter) {
  std::string every = "  " + row.spreadText + ":";
  double largest = -HUGE_VAL;
  double smallest = HUGE_VAL;
  bool measured = true;
  for (const Figure& figure : row.spread) {
    const double value = reporter.value(figure);
    char text[32];
    std::snprintf(text, sizeof text, " %.4g", value);
    every += text;
    measured = measured && !std::isnan(value);
    largest = std::max(largest, value);
    smallest = std::min(smallest, value);
  }
  if (!measured) largest = smallest = std::nan("");
  emit(row.what, largest, smallest, row.goalText, row.goal);
  writeLine(every + "\t\t\t\t\t\n");
}

void listPlanned(const char* program) {
  const char* path = std::getenv("KVT_BENCH_PLANNED");
  if (path == nullptr || *path == '\0') return;
  std::FILE* out = std::fopen(path, "a");
  if (out == nullptr) return;
  const char* slash = std::strrchr(program, '/');
  const char* name = slash != nullptr ? slash + 1 : program;
  for (const Row& row : rows()) {
    std::fprintf(out, "%s\t%s\t%s\n", name, row.what.c_str(), row.goalText.c_str());
  }
  std::fclose(out);
}

}  // namespace

void addRow(Row row) {
  rows().push_back(std::move(row));
}

bool quick() {
  const char* value = std::getenv("BENCH_QUICK");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

void writeMeasuredRow(const std::string& what, double figure, double baseline,
                      const std::string& goalText, double goal) {
  emit(what, figure, baseline, goalText, goal);
}

int runBenchmarks(int argc, char** argv) {
  listPlanned(argv[0]);
  // Defaults first, so that the command line may override them.
  std::vector<std::string> defaults = {
      argv[0],
      quick() ? "--benchmark_repetitions=3" : "--benchmark_repetitions=15",
      "--benchmark_enable_random_interleaving=true",
      "--benchmark_report_aggregates_only=true",
      "--benchmark_color=false",
  };
  std::vector<char*> arguments;
  for (std::string& text : defaults) arguments.push_back(text.data());
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;

  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const Row& row : rows()) {
    if (!row.spread.empty()) {
      emitSpread(row, reporter);
      continue;
    }
    const double figure = reporter.value(row.figure);
    const double baseline =
        row.baseline.benchmark.empty() ? std::nan("") : reporter.value(row.baseline);
    emit(row.what, figure, baseline, row.goalText, row.goal);
  }
  return 0;
}

}  // namespace kvt::bench
