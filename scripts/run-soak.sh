#!/usr/bin/env bash
# Runs the fault soak of build/tests/api_tests over SOAK_SEEDS seeds per market (200 unless set):
# each seed's day with faults must end as the same day without them. A failure names the market
# and the seeds; the same SOAK_SEEDS with that market's test filter replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SOAK_BUILD:-build}
export SOAK_SEEDS=${SOAK_SEEDS:-200}
echo "soak: ${SOAK_SEEDS} seeds per market"
exec "$build/tests/api_tests" --gtest_filter='Markets/Soak.*' --gtest_brief=1
