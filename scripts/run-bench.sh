#!/usr/bin/env bash
# Builds the benchmarks (release, in build-bench/) and prints their one table: every figure as a
# ratio to its baseline from the same run. BENCH_QUICK=1 runs a short version that only shows
# the benchmarks run. Extra arguments go to both Google Benchmark programs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
cmake --preset release -B "$build" -DKVT_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target kvt_bench kvt_bench_mirror kvt_standin kvt_report_instructions

work="$build/run"
rm -rf "$work"
mkdir -p "$work"
rows="$(pwd)/$work/rows.tsv"
planned="$(pwd)/$work/planned.tsv"
: > "$rows"
: > "$planned"
export KVT_BENCH_ROWS="$rows"
export KVT_BENCH_PLANNED="$planned"
export TMPDIR="$(pwd)/$work"

# Instructions of one insertOrder that is not transmitted (orderFlag 254), by callgrind: all
# the instructions run inside insertOrder, over the calls the program reports having made. The
# pattern matches the function however the demangler spells its argument.
warm_orders=$([ "${BENCH_QUICK:-0}" = 1 ] && echo 200 || echo 10000)
callgrind_row='instructions in insertOrder, orderFlag 254 (callgrind)'
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: the callgrind row is not measured (scripts/install-deps.sh installs it)" >&2
  printf '%s\t\t\t\t<= 120\tnot measured: no valgrind\n' "$callgrind_row" >> "$rows"
else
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
  printf '%s\t%s\t\t%s\t<= 120\t%s\n' "$callgrind_row" "$figure" "$figure" "$verdict" >> "$rows"
fi

# Instructions the library spends on the answers and reports of one order, by callgrind: every
# instruction inside the session's receive, in two runs of different lengths, whose difference
# leaves the login out. A resting order brings three answers (the system's, the exchange's and
# its queuing report); one that fills brings five (its trade and the last report besides).
report_counts=$([ "${BENCH_QUICK:-0}" = 1 ] && echo "40 120" || echo "200 600")
report_row() {
  local kind=$1 what=$2 figure=nan verdict="not measured" totals=() count
  if ! command -v valgrind >/dev/null; then
    printf '%s\t\t\t\tnone\tnot measured: no valgrind\n' "$what" >> "$rows"
    return
  fi
  for count in $report_counts; do
    if (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="report-$kind-$count.callgrind" \
          --toggle-collect='*onTcpRecvData*' ../bench/kvt_report_instructions "$count" "$kind" \
          > "report-$kind-$count.out" 2> "report-$kind-$count.log"); then
      totals+=("$(awk '/^totals:/ {print $2; exit}' "$work/report-$kind-$count.callgrind")")
    else
      echo "the callgrind run of $count ${kind} orders failed: $work/report-$kind-$count.log" >&2
    fi
  done
  if [ "${#totals[@]}" = 2 ]; then
    read -r fewer more <<< "$report_counts"
    figure=$(awk -v a="${totals[0]}" -v b="${totals[1]}" -v m="$fewer" -v n="$more" \
      'BEGIN { printf "%.0f", (b - a) / (n - m) }')
    verdict=measured
  fi
  printf '%s\t%s\t\t%s\tnone\t%s\n' "$what" "$figure" "$figure" "$verdict" >> "$rows"
}
report_row rest 'instructions per resting order: its two answers and queuing report (callgrind)'
report_row fill 'instructions per filled order: its answers, trade and reports (callgrind)'

# A program that fails leaves its rows out; it listed them in $planned before it ran, so the
# table shows each lost row as lost, the program's failure names them, and the status says
# that something was not measured.
status=0
run() {
  local program=$1 log=$2
  shift 2
  (cd "$work" && "../bench/$program" "$@" > "$log") && return 0
  status=1
  echo "$program failed: $work/$log" >&2
  local lost
  lost=$(awk -F '\t' -v program="$program" 'NR == FNR { done[$1] = 1; next }
      $1 == program && !($2 in done) { print $2 "\t\t\t\t" $3 "\tlost: " program " failed" }' \
      "$rows" "$planned")
  [ -n "$lost" ] || return 0
  printf '%s\n' "$lost" >> "$rows"
  echo "$program lost these rows:" >&2
  printf '%s\n' "$lost" | cut -f 1 | sed 's/^/  /' >&2
}
run kvt_bench_mirror mirror.log "$@"
run kvt_bench order_path.log "$@"

echo
echo "Each figure beside its baseline from the same run (medians; the machine may be shared):"
{
  printf 'what\tfigure\tbaseline\tratio\tgoal\tverdict\n'
  cat "$rows"
} | awk -F '\t' '
  { for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) }
    if (NF > columns) columns = NF }
  END { for (r = 1; r <= NR; ++r) {
          line = ""
          for (i = 1; i <= columns; ++i) line = line sprintf(i < columns ? "%-" width[i] "s  " : "%s", cell[r, i])
          sub(/ +$/, "", line)
          print line } }'
exit "$status"
