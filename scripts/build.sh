#!/usr/bin/env bash
# Configures (once) and builds into a build folder: build.sh DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
mkdir -p "$dir"
if [ ! -f "$dir/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; exit 1; }
fi
# Progress shows while building; quiet when there is nothing to build.
"$root/scripts/ninja.sh" "build: building in $dir" "$dir"
