#!/usr/bin/env bash
# Checks the browser's navigation back end on its own: builds
# tests/engine/nav/web/NavBackendCheck.cpp with em++ against engine/nav/web/
# and natively against Recast/Detour, runs the wasm one in node and, where
# Debian's chromium is installed, in a headless page, and compares their
# figures with the native one's.
# Usage: scripts/web-nav-check.sh [BUILD_DIR]   (default build/web-nav)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/web-nav}
mkdir -p "$out"

for tool in em++ node npm g++; do
    command -v "$tool" >/dev/null || {
        echo "web-nav-check: $tool is missing (Debian's emscripten, nodejs and npm; scripts/install-deps.sh)" >&2
        exit 2
    }
done

# The npm package, exactly as locked.
if [[ ! -d "$root/web/nav/node_modules/@recast-navigation/core" ||
      "$root/web/nav/package-lock.json" -nt "$root/web/nav/node_modules/.package-lock.json" ]]; then
    (cd "$root/web/nav" && npm ci --no-audit --no-fund --loglevel=error)
fi

# em++ must not see Debian's whole include folder (it would take glibc's
# headers): only the header-only libraries, through links.
inc="$out/include"
mkdir -p "$inc"
for lib in fmt glm; do ln -sfn "/usr/include/$lib" "$inc/$lib"; done

common_sources=(engine/nav/NavMesh.cpp engine/nav/NavCrowd.cpp engine/nav/NavMeshBuildSettings.cpp
                engine/nav/NavTileInput.cpp engine/nav/NavMeshBackend.cpp
                tests/engine/nav/web/NavBackendCheck.cpp)
defines=(-DGLM_FORCE_XYZW_ONLY -DGLM_ENABLE_EXPERIMENTAL)
cd "$root"

# Debian's emscripten needs node's acorn for optimised links.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emflags=(-std=c++20 -O2 -fexceptions -Wall -Wextra -Wpedantic -DFMT_HEADER_ONLY "${defines[@]}"
         -I"$root" -isystem "$inc")
linkflags=(-O2 -fexceptions -sMODULARIZE=1 -sEXPORT_NAME=createNavCheck -sEXIT_RUNTIME=1
           -sALLOW_MEMORY_GROWTH=1)
# Compiled once, linked for node and for the page.
objects=()
mkdir -p "$out/obj"
for src in "${common_sources[@]}" engine/nav/web/WebNavMeshBackend.cpp; do
    obj="$out/obj/$(basename "${src%.cpp}").o"
    em++ "${emflags[@]}" -c "$src" -o "$obj"
    objects+=("$obj")
done
em++ "${linkflags[@]}" "${objects[@]}" -sENVIRONMENT=node -o "$out/nav-check.cjs"

g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic "${defines[@]}" -I"$root" \
    "${common_sources[@]}" engine/nav/recast/*.cpp -lRecast -lDetour -lfmt -pthread \
    -o "$out/nav-check-native"

"$out/nav-check-native" >"$out/native.txt" || {
    cat "$out/native.txt"
    echo "web-nav-check: the native back end fails its own check" >&2
    exit 1
}
node "$root/web/nav/run-check.mjs" node "$out/nav-check.cjs" "$out/native.txt"

if command -v chromium >/dev/null; then
    page="$out/page"
    rm -rf "$page"
    mkdir -p "$page"
    em++ "${linkflags[@]}" "${objects[@]}" -sENVIRONMENT=web -sEXPORT_ES6=1 \
        -o "$page/nav-check.mjs"
    bash "$root/scripts/stage-web-nav.sh" "$page"
    cp "$root/web/nav/check.html" "$page/"
    node "$root/web/nav/run-check.mjs" browser "$page" "$out/native.txt"
else
    echo "web-nav-check: no chromium, the browser run is left out"
fi
