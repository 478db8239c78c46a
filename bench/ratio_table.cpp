#include "ratio_table.h"

#include <benchmark/benchmark.h>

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

void emit(const std::string& what, double figure, double baseline, const std::string& goalText,
          double goal) {
  const double ratio = std::isnan(baseline) ? figure : figure / baseline;
  // Every figure is a cost or a size: one below zero (heap freed by another thread during the
  // count, say) or a baseline of none measured nothing.
  const bool measured = !std::isnan(ratio) && figure >= 0 && (std::isnan(baseline) || baseline > 0);
  const char* verdict = !measured ? "not measured" : ratio <= goal ? "met" : "missed";
  char line[512];
  if (std::isnan(baseline)) {
    std::snprintf(line, sizeof line, "%s\t%.4g\t\t%.4g\t%s\t%s\n", what.c_str(), figure, ratio,
                  goalText.c_str(), verdict);
  } else {
    std::snprintf(line, sizeof line, "%s\t%.4g\t%.4g\t%.3f\t%s\t%s\n", what.c_str(), figure,
                  baseline, ratio, goalText.c_str(), verdict);
  }
  const char* path = std::getenv("KVT_BENCH_ROWS");
  std::FILE* out = path != nullptr && *path != '\0' ? std::fopen(path, "a") : stdout;
  if (out == nullptr) out = stdout;
  std::fputs(line, out);
  if (out != stdout) std::fclose(out);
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
    const double figure = reporter.value(row.figure);
    const double baseline =
        row.baseline.benchmark.empty() ? std::nan("") : reporter.value(row.baseline);
    emit(row.what, figure, baseline, row.goalText, row.goal);
  }
  return 0;
}

}  // namespace kvt::bench
