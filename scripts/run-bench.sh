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

# Instructions of one insertOrder that is not transmitted (orderFlag 254), by callgrind: all
# the instructions run inside insertOrder, over the calls the program reports having made. The
# pattern matches the function however the demangler spells its argument.
warm_orders=$([ "${BENCH_QUICK:-0}" = 1 ] && echo 200 || echo 10000)
if command -v valgrind >/dev/null; then
  figure=nan
  verdict="not measured"
  if (cd "$work" && KVT_BENCH_WARM_ORDERS=$warm_orders valgrind --tool=callgrind \
        --callgrind-out-file=insert.callgrind --toggle-collect='*KVTMMDaveriRerFast::insertOrder(*' \
        ../bench/kvt_bench > callgrind.out 2> callgrind.log); then
    total=$(awk '/^totals:/ {print $2; exit}' "$work/insert.callgrind")
    calls=$(awk '/^insertOrder calls:/ {print $3; exit}' "$work/callgrind.out")
    if [ "${total:-0}" -gt 0 ] && [ "${calls:-0}" -gt 0 ]; then
      figure=$(awk -v total="$total" -v n="$calls" 'BEGIN { printf "%.4g", total / n }')
      verdict=$(awk -v f="$figure" 'BEGIN { print (f <= 120 ? "met" : "missed") }')
    else
      echo "callgrind counted no instruction in insertOrder: $work/callgrind.log" >&2
    fi
  else
    echo "the callgrind run failed: $work/callgrind.log" >&2
    tail -n 5 "$work/callgrind.log" >&2 || true
  fi
  printf 'instructions in insertOrder, orderFlag 254 (callgrind)\t%s\t\t%s\t<= 120\t%s\n' \
      "$figure" "$figure" "$verdict" >> "$rows"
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
