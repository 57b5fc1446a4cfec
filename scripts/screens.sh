#!/usr/bin/env bash
# Makes the README's gallery of the window: plays docs/screenshots.txt as a new guest, on a
# new data folder, with SDL's offscreen driver. The pictures go into a new temporary folder
# (printed at the end), so that the tree stays as it is, unless asked:
#   scripts/screens.sh            pictures into /tmp/gravenmoor-screens-XXXXXX/screens/
#   scripts/screens.sh --write    pictures into docs/screens/ (the README's gallery)
#   scripts/screens.sh --out DIR  pictures into DIR/screens/
#   GRAVENMOOR=PATH               the game to run (default ./run: builds the release build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  "") out=$(mktemp -d "${TMPDIR:-/tmp}/gravenmoor-screens-XXXXXX") ;;
  --write) out="$root/docs" ;;
  --out) out=${2:?"--out needs a folder"} ;;
  *) echo "usage: scripts/screens.sh [--write | --out DIR]" >&2; exit 2 ;;
esac
game=${GRAVENMOOR:-$root/run}
[[ "$game" == */* && "$game" != /* ]] && game="$PWD/$game"
mkdir -p "$out/screens"
data=$(mktemp -d "${TMPDIR:-/tmp}/gravenmoor-screens-data-XXXXXX")
trap 'rm -rf "$data"' EXIT
# The script names its pictures screens/NAME.png: relative to the folder it runs in.
if ! (cd "$out" && SDL_VIDEODRIVER=offscreen "$game" --data "$data/game" --seed 3 \
        --script "$root/docs/screenshots.txt" --window >"$data/log" 2>&1); then
  tail -n 60 "$data/log" >&2
  echo "screens: docs/screenshots.txt failed (the end of its run is above)" >&2
  exit 1
fi
echo "screens: $(find "$out/screens" -name '*.png' | wc -l) pictures in $out/screens"
