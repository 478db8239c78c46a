#!/usr/bin/env bash
# Runs the fault soak of build/tests/api_tests over SOAK_SEEDS seeds per market (200 unless set),
# each market in a process and a directory of its own, JOBS of them at a time: each seed's day
# with faults must end as the same day without them. A failure names the market and the seeds;
# KVT_TEST_SEED set to the failing seed, with that market's test filter, replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=$(cd "${SOAK_BUILD:-build}/tests" && pwd)/api_tests
export SOAK_SEEDS=${SOAK_SEEDS:-200}
jobs=${JOBS:-$(nproc)}
markets=$("$tests" --gtest_list_tests --gtest_filter='Markets/Soak.*' |
  sed -n 's|^  [^/ ]*/\([^ ]*\).*|\1|p')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "soak: ${SOAK_SEEDS} seeds per market, ${jobs} markets at a time"
running=0
for market in $markets; do
  mkdir "$work/$market"
  (
    cd "$work/$market"
    rc=0
    "$tests" --gtest_filter="Markets/Soak.*/$market" --gtest_brief=1 >log 2>&1 || rc=$?
    echo "$rc" >rc
  ) &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
for market in $markets; do
  grep '^soak ' "$work/$market/log" || true
  if [[ $(cat "$work/$market/rc") != 0 ]]; then
    cat "$work/$market/log"
    status=1
  fi
done
exit "$status"
