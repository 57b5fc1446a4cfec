#!/usr/bin/env bash
# Installs the packages the build needs, only those missing; silent when all are present.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libsqlite3-dev libsodium-dev nlohmann-json3-dev rapidjson-dev libicu-dev
          libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev fonts-dejavu-core
          libboost-dev libssl-dev clang libclang-rt-14-dev
          postgresql libpq-dev libgoogle-perftools-dev libmimalloc-dev)

# The window's icon set (CC BY 3.0, see the README): an npm data package, kept in the user's
# cache, never in the tree. The game runs without it (placeholders), so a failed install
# only says so.
icons_version=1.2.4
icons_cache=${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/gravenmoor/icons
icons() {
  [ -f "$icons_cache/node_modules/@iconify-json/game-icons/icons.json" ] && return 0
  if ! command -v npm >/dev/null; then
    echo "setup: npm is missing: the window draws placeholders instead of icons" >&2
    return 0
  fi
  echo "setup: installing the icon set @iconify-json/game-icons into $icons_cache"
  mkdir -p "$icons_cache"
  local log
  log=$(mktemp)
  if ! npm install --prefix "$icons_cache" --no-audit --no-fund --no-save --silent \
       "@iconify-json/game-icons@$icons_version" >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: the icon set could not be installed: the window draws placeholders" >&2
  fi
  rm -f "$log"
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  icons
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "setup: installing ${missing[*]}"
log=$(mktemp)
if ! { "${sudo[@]}" apt-get update -qq &&
       "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "setup: package installation failed" >&2
  exit 1
fi
rm -f "$log"
icons
