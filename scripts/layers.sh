#!/usr/bin/env bash
# Checks that no file includes a header of a folder above its own layer:
#   platform, then core and server, then battle, heroes and gear, then the features, then app.
# Folders of one layer may include each other. Prints each offending include; exit 1 if any.
#   scripts/layers.sh          check
#   scripts/layers.sh --pairs  also count the pairs of top folders with includes between them
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case $1 in
    platform) echo 0 ;;
    core | server) echo 1 ;;
    battle | heroes | gear) echo 2 ;;
    modes | progression | coop | social | guilds | events | shops | texts) echo 3 ;;
    app) echo 4 ;;
    *) echo "" ;;
  esac
}

folders=(platform core server battle heroes gear modes progression coop social guilds events shops texts app)
bad=0
pairs=$(mktemp)
trap 'rm -f "$pairs"' EXIT
for from in "${folders[@]}"; do
  [ -d "$from" ] || continue
  mine=$(rank "$from")
  while IFS=: read -r file line text; do
    to=${text#*\"}
    to=${to%%/*}
    theirs=$(rank "$to")
    [ -n "$theirs" ] || continue
    [ "$to" = "$from" ] && continue
    up=0
    [ "$theirs" -gt "$mine" ] && up=1
    echo "$from $to $up" >>"$pairs"
    if [ "$up" = 1 ]; then
      echo "$file:$line: $from/ includes $to/ (a higher layer): $text"
      bad=1
    fi
  done < <(grep -rnE '^\s*#\s*include\s+"[a-z_]+/' "$from" --include='*.cpp' --include='*.h' || true)
done
if [ "${1:-}" = --pairs ]; then
  n=${#folders[@]}
  used=$(awk '{ print ($1 < $2) ? $1" "$2 : $2" "$1 }' "$pairs" | sort -u | wc -l)
  upward=$(awk '$3 == 1 { print $1" "$2 }' "$pairs" | sort -u | wc -l)
  echo "folder pairs with includes: $used of $((n * (n - 1) / 2)); pairs with an include upwards: $upward"
fi
exit $bad
