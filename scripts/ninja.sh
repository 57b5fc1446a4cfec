#!/usr/bin/env bash
# Builds targets, showing ninja's progress under HEADING once there is work; silent when
# everything is up to date. Compiler messages always show. ninja.sh HEADING DIR [targets...]
# (GM_JOBS=N limits the parallel jobs.)
set -uo pipefail
heading=$1
dir=$2
shift 2
jobs=()
[ -n "${GM_JOBS:-}" ] && jobs=(-j "$GM_JOBS")
ninja -C "$dir" "${jobs[@]}" "$@" 2>&1 | {
  shown=no
  while IFS= read -r line; do
    case "$line" in
      "ninja: Entering directory"* | *"] Re-checking globbed directories..." | "ninja: no work to do.") continue ;;
    esac
    if [ "$shown" = no ]; then
      printf '%s\n' "$heading"
      shown=yes
    fi
    printf '%s\n' "$line"
  done
}
exit "${PIPESTATUS[0]}"
