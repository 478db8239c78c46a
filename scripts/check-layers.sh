#!/usr/bin/env bash
# Fails on an include that points up the layers. Each folder of src/ may include itself and
# the folders listed for it; public headers only each other and the standard library; and
# only src/foundation/platform/ includes the system's socket, thread and signal headers.
set -uo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [kvt]="kvt"
  [foundation]="foundation kvt"
  [wire]="wire foundation kvt"
  [session]="session foundation kvt"
  [model]="model wire foundation kvt"
  [calc]="calc model wire foundation kvt"
  [mirror]="mirror calc model session wire foundation kvt"
  [protocol]="protocol mirror calc model session wire foundation kvt"
  [api]="api protocol mirror calc model session wire foundation kvt"
)
system_headers='<(sys/socket|sys/eventfd|sys/ioctl|sys/epoll|netinet/[a-z_]+|arpa/inet|netdb|ifaddrs|net/if|pthread|sched|signal|poll|sys/utsname|unistd|fcntl)\.h>'
listed=$(scripts/list-files.sh 'src/*.h' 'src/*.cpp' 'include/kvt/*.h') || exit 1
status=0
while IFS= read -r file; do
  if [[ $file == include/kvt/* ]]; then
    layer=kvt
  else
    layer=${file#src/}; layer=${layer%%/*}
  fi
  while IFS= read -r target; do
    top=${target%%/*}
    [ "$top" = "$target" ] && continue
    [ -n "${allowed[$top]+x}" ] || continue
    if [[ " ${allowed[$layer]} " != *" $top "* ]]; then
      echo "$file: includes $target, above its layer"; status=1
    fi
  done < <(sed -nE 's/^#include [<"]([^>"]+)[>"].*/\1/p' "$file")
  if [[ $file != src/foundation/platform/* ]] && grep -qE "^#include $system_headers" "$file"; then
    echo "$file: only src/foundation/platform/ includes $(grep -oE "$system_headers" "$file" | head -1)"
    status=1
  fi
done <<<"$listed"
exit $status
