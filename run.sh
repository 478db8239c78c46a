#!/usr/bin/env bash
# The entry on a new machine: installs what the build needs (scripts/install-deps.sh), then runs
# make with the arguments given. `./run.sh test` runs every test, `./run.sh demo` the demo.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
exec make "$@"
