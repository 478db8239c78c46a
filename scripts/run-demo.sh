#!/usr/bin/env bash
# Runs each example program against its own stand-in trading system on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
work=build/demo
mkdir -p "$work"
status=0
for program in build/examples/trader_demo build/examples/trader_demo_c; do
  config="$work/$(basename "$program").ini"
  rm -f "$config"
  build/tests/kvt_standin "$config" 60 > "$work/standin.log" 2>&1 &
  standin=$!
  for _ in $(seq 100); do [ -f "$config" ] && break; sleep 0.05; done
  echo "== $(basename "$program")"
  (cd "$work" && timeout 30 "../../$program" "$(basename "$config")") || status=$?
  kill "$standin" 2>/dev/null || true
  wait "$standin" 2>/dev/null || true
  [ "$status" -eq 0 ] || break
done
exit "$status"
