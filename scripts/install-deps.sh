#!/usr/bin/env bash
# Installs what every make target needs, on Debian-like systems: as root with apt-get, else
# through sudo. Without either it names the missing packages and fails; on other systems it
# names them all.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config libssl-dev zlib1g-dev  # the library
  libgtest-dev libgmock-dev                                           # test, demo, soak
  clang libclang-rt-dev                                               # sanitize, fuzz
  libbenchmark-dev valgrind                                           # bench
  clang-format git                                                    # lint
)
if ! command -v dpkg >/dev/null 2>&1; then
  echo "install these packages or their equivalents: ${packages[*]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  # dpkg -s also knows packages that were removed but not purged: only "installed" counts.
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "missing packages: ${missing[*]}" >&2
  echo "Installing them needs root: run 'apt-get install ${missing[*]}' as root (or install sudo), then run this again." >&2
  exit 1
fi
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
