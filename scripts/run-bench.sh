#!/usr/bin/env bash
# Builds the benchmarks (release, in build-bench/) and prints their one table: every figure as a
# ratio to its baseline from the same run. BENCH_QUICK=1 runs a short version that only shows
# the benchmarks run. Extra arguments go to both Google Benchmark programs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
cmake --preset release -B "$build" -DKVT_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target kvt_bench kvt_bench_mirror kvt_standin

work="$build/run"
rm -rf "$work"
mkdir -p "$work"
rows="$(pwd)/$work/rows.tsv"
: > "$rows"
export KVT_BENCH_ROWS="$rows"
export TMPDIR="$(pwd)/$work"

# Instructions of one insertOrder that is not transmitted (orderFlag 254), by callgrind.
warm_orders=$([ "${BENCH_QUICK:-0}" = 1 ] && echo 200 || echo 10000)
if command -v valgrind >/dev/null; then
  (cd "$work" && KVT_BENCH_WARM_ORDERS=$warm_orders valgrind --tool=callgrind \
      --callgrind-out-file=insert.callgrind --toggle-collect='kvt::KVTMMDaveriRerFast::insertOrder(KVTOrderRequest const&)' \
      ../bench/kvt_bench > callgrind.log 2>&1) || true
  total=$(awk '/^summary:|^totals:/ {print $2; exit}' "$work/insert.callgrind" 2>/dev/null || true)
  # No instruction counted means insertOrder never ran under the tool (the login failed, say).
  if [ -n "$total" ] && [ "$total" -gt 0 ]; then
    awk -v total="$total" -v n="$warm_orders" 'BEGIN {
      f = total / n; printf "instructions in insertOrder, orderFlag 254 (callgrind)\t%.4g\t\t%.4g\t<= 120\t%s\n", f, f, (f <= 120 ? "met" : "missed") }' >> "$rows"
  else
    printf 'instructions in insertOrder, orderFlag 254 (callgrind)\tnan\t\tnan\t<= 120\tnot measured\n' >> "$rows"
  fi
fi

# A program that fails leaves its rows out; the table shows what was measured, and the status
# says that something was not.
status=0
(cd "$work" && ../bench/kvt_bench_mirror "$@" > mirror.log) || { status=1; echo "kvt_bench_mirror failed: $work/mirror.log" >&2; }
(cd "$work" && ../bench/kvt_bench "$@" > order_path.log) || { status=1; echo "kvt_bench failed: $work/order_path.log" >&2; }

echo
echo "Each figure beside its baseline from the same run (medians; the machine may be shared):"
{
  printf 'what\tfigure\tbaseline\tratio\tgoal\tverdict\n'
  cat "$rows"
} | column -t -s $'\t'
exit "$status"
