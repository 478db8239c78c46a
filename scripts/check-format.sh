#!/usr/bin/env bash
# Fails when a source file is not formatted as .clang-format says; --fix formats in place.
set -euo pipefail
cd "$(dirname "$0")/.."
listed=$(scripts/list-files.sh '*.h' '*.hpp' '*.cpp' '*.c')
mapfile -t files <<<"$listed"
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run -Werror "${files[@]}"
fi
