#!/usr/bin/env bash
# Installs what building and testing need, on Debian-like systems; elsewhere names the packages.
set -euo pipefail
packages=(build-essential cmake ninja-build clang clang-format libssl-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev pkg-config)
if ! command -v dpkg >/dev/null 2>&1; then
  echo "install these packages or their equivalents: ${packages[*]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
