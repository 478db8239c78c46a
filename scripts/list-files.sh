#!/usr/bin/env bash
# Prints the files of the git checkout that match the pathspecs given, tracked or new but not
# ignored, one a line. Fails, saying why, when it cannot list them or none match: a check that
# reads this list must never pass having read nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v git >/dev/null 2>&1; then
  echo "$0: git is missing: the checks read the file list from git (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if ! listed=$(git ls-files -co --exclude-standard -- "$@"); then
  echo "$0: cannot list the files: the checks run in a git checkout of the project" >&2
  exit 1
fi
if [ -z "$listed" ]; then
  echo "$0: no file matches $*" >&2
  exit 1
fi
printf '%s\n' "$listed"
