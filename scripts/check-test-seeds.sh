#!/usr/bin/env bash
# Fails on a test that draws a seed of its own: the tests that draw at random take their seed
# from tests/support/test_seed.h, which prints it and replays it from KVT_TEST_SEED.
set -uo pipefail
cd "$(dirname "$0")/.."
listed=$(scripts/list-files.sh 'tests/*.h' 'tests/*.cpp' 'fuzz/*.cpp') || exit 1
status=0
while IFS= read -r file; do
  [ "$file" = tests/support/test_seed.cpp ] && continue
  if hits=$(grep -nE 'random_device|\bs?rand\(' "$file"); then
    printf '%s\n' "$hits" | sed "s|^|$file:|; s|$|: take the seed from support/test_seed.h|"
    status=1
  fi
done <<<"$listed"
exit $status
