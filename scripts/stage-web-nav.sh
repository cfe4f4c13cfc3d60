#!/usr/bin/env bash
# Copies what the page needs for navigation into DEST/nav/: the bridge and the
# npm package's files it imports, in the same relative places, so the bridge's
# imports resolve on a static host as they do in web/nav/.
# Usage: scripts/stage-web-nav.sh DEST   (then the page imports DEST/nav/deskbound-nav.mjs)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:?usage: scripts/stage-web-nav.sh DEST}
src=$root/web/nav
if [[ ! -d "$src/node_modules/@recast-navigation/core" ||
      "$src/package-lock.json" -nt "$src/node_modules/.package-lock.json" ]]; then
    command -v npm >/dev/null || { echo "stage-web-nav: npm is missing (Debian's npm)" >&2; exit 2; }
    (cd "$src" && npm ci --no-audit --no-fund --loglevel=error)
fi

files=(
    deskbound-nav.mjs
    node_modules/@recast-navigation/core/dist/index.mjs
    node_modules/@recast-navigation/core/LICENSE
    node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.js
    node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.wasm
    node_modules/@recast-navigation/wasm/LICENSE
)
for f in "${files[@]}"; do
    [[ -f "$src/$f" ]] || { echo "stage-web-nav: $src/$f is missing" >&2; exit 1; }
    mkdir -p "$dest/nav/$(dirname "$f")"
    cp "$src/$f" "$dest/nav/$f"
done
