#!/usr/bin/env bash
# Runs the whole release suite ROUNDS times (20 unless set) on a machine made busy on purpose:
# ctest runs JOBS tests at a time (three per core unless set) while LOAD busy loops of the
# script's own (one per core unless set) keep every core taken, so that a test that waits for a
# time rather than for its condition, or leaves a thread or a signal behind, shows. Builds the
# release tree first where it is not up to date (BUILD_JOBS compiles at a time, one per core
# unless set). Prints a line per round and a summary; fails, naming each failing test and how
# often it failed, when any round failed. Each failed round's output stays in build/stress/.
# Not part of the continuous integration: a run takes many minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
cores=$(nproc)
rounds=${ROUNDS:-20}
jobs=${JOBS:-$((3 * cores))}
load=${LOAD:-$cores}
build=build

cmake --preset release >/dev/null
cmake --build "$build" -j "${BUILD_JOBS:-$cores}" >/dev/null

logs="$build/stress"
rm -rf "$logs"
mkdir -p "$logs"

busy=()
stop_busy() {
  if ((${#busy[@]} > 0)); then
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
  fi
}
trap stop_busy EXIT
for ((i = 0; i < load; ++i)); do
  (while :; do :; done) &
  busy+=("$!")
done

tests=$(ctest --test-dir "$build" -N | sed -n 's/^Total Tests: //p')
echo "stress: ${rounds} rounds of ${tests} tests, ${jobs} at a time, ${load} busy loops, ${cores} cores"
failures="$logs/failures"
: >"$failures"
failed_rounds=0
for ((round = 1; round <= rounds; ++round)); do
  start=$SECONDS
  log="$logs/round-$round.log"
  if ctest --test-dir "$build" -j "$jobs" --output-on-failure >"$log" 2>&1; then
    echo "round $round/$rounds: passed in $((SECONDS - start)) s"
    rm -f "$log"
  else
    failed_rounds=$((failed_rounds + 1))
    # ctest lists each failed test as "number:name".
    names=$(cut -d: -f2- "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null || true)
    printf '%s\n' "$names" | sed '/^$/d' >>"$failures"
    echo "round $round/$rounds: FAILED in $((SECONDS - start)) s: $(printf '%s' "$names" | paste -sd' ')" \
      "(output in $log)"
  fi
done

if ((failed_rounds == 0)); then
  echo "stress: all ${rounds} rounds passed"
  exit 0
fi
echo "stress: ${failed_rounds} of ${rounds} rounds failed; failing tests, with the rounds they failed in:"
sort "$failures" | uniq -c | sort -rn
exit 1
