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
# The operator tool beside the game (./run builds both into build-release).
if [[ "$game" == "$root/run" ]]; then tool="$root/build-release/gravenmoor-db"; else tool="$(dirname "$game")/gravenmoor-db"; fi
# The script plays in two runs: the new guest until its first "quit", then, the guest's
# account raised to level 50 by the operator so that the gated screens open, the rest.
awk -v a="$data/part1.txt" -v b="$data/part2.txt" '!done { print > a; if ($0 == "quit") done = 1; next } { print > b }' \
  "$root/docs/screenshots.txt"
play() {
  # The script names its pictures screens/NAME.png: relative to the folder it runs in.
  if ! (cd "$out" && SDL_VIDEODRIVER=offscreen "$game" --data "$data/game" --seed 3 \
          --script "$1" --window >"$data/log" 2>&1); then
    tail -n 60 "$data/log" >&2
    echo "screens: docs/screenshots.txt failed (the end of its run is above)" >&2
    exit 1
  fi
}
play "$data/part1.txt"
if [ -s "$data/part2.txt" ]; then
  uid=$("$tool" --data "$data/game" query serverXs/server1/users | head -n 1 | cut -f 1)
  "$tool" --data "$data/game" set "serverXs/server1/playerdata/$uid/forshow/level" 50 >/dev/null
  play "$data/part2.txt"
fi
echo "screens: $(find "$out/screens" -name '*.png' | wc -l) pictures in $out/screens"
