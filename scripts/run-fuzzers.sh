#!/usr/bin/env bash
# Runs every fuzzer of build-fuzz/ for FUZZ_SECONDS each, from the valid traffic the seed writer
# makes (and the sample configuration), then its kept findings. A crash, leak or hang fails the
# run and leaves its input in build-fuzz/artifacts/<fuzzer>/: keep it in fuzz/findings/<fuzzer>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-600}
build=build-fuzz
run=$build/run
mkdir -p "$run"
"$build/fuzz/fuzz_seeds" "$run/corpus"
mkdir -p "$run/corpus/config_file"
cp examples/sample.ini "$run/corpus/config_file/"
status=0
for fuzzer in "$build"/fuzz/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  mkdir -p "$run/corpus/$name" "$build/artifacts/$name"
  echo "fuzzing $name for ${seconds}s"
  if ! (cd "$run" && "../fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=30 \
          -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="../artifacts/$name/" \
          "corpus/$name" >"$name.log" 2>&1); then
    echo "$name failed: see $run/$name.log and $build/artifacts/$name/"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^Done" "$run/$name.log" || true
done
# Kept findings replay as tests, when there are any.
if ctest --test-dir "$build" -N -R '^fuzz_findings_' | grep -q '^Total Tests: [1-9]'; then
  ctest --test-dir "$build" --output-on-failure -R '^fuzz_findings_' || status=1
fi
exit $status
