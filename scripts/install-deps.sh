#!/usr/bin/env bash
# The one list of system packages Deskbound needs on Debian 12. Idempotent and
# quick when everything is already there. Run it as yourself: it asks for sudo
# only to install what is missing.
#   (no option)  what building and playing the game need (make play)
#   --package    and what making the Debian package needs (make package)
#   --test       and what the tests, benchmarks and checks need (make test)
#   --web        what the browser build needs instead (make web, make test-web)
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-mixer-dev libepoxy-dev libx11-dev
    librecast-dev libglm-dev nlohmann-json3-dev libstb-dev libcli11-dev libfmt-dev
    libgl1-mesa-dri fonts-dejavu-core
)
# Debian's build flags and dpkg-shlibdeps (which reads binaries with file).
package_tools=(dpkg-dev file)
case "${1:-}" in
    "") ;;
    --package) packages+=("${package_tools[@]}") ;;
    --test)
        packages+=(
            "${package_tools[@]}" git
            clang clang-format libclang-rt-14-dev
            libgtest-dev libgmock-dev libbenchmark-dev
            xvfb xauth mesa-utils xdotool
            lintian desktop-file-utils appstream python3-debian
        )
        ;;
    --web) ;;
    *)
        echo "install-deps: unknown option $1 (--package, --test or --web)" >&2
        exit 2
        ;;
esac
# The browser build and its test, only when asked for (make web, make test-web):
# Emscripten builds offline from its own cache; fonttools cuts the font down
# to the game's characters, esbuild bundles and minifies the navigation
# bridge; the test drives Chromium.
if [[ "${1:-}" == "--web" ]]; then
    packages=(emscripten nodejs chromium python3 python3-fonttools esbuild)
    # npm comes with some nodejs builds; Debian's own is a package of its own.
    command -v npm >/dev/null || packages+=(npm)
    # The other two engines the test plays the page in, each under Xvfb with
    # Mesa's GL: Firefox, and WebKit (WebKitGTK's MiniBrowser through its
    # WebDriver); Firefox starts Web Audio only with a sound server to play to.
    packages+=(firefox-esr webkit2gtk-driver xvfb libgl1-mesa-dri pulseaudio)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "install-deps: need sudo (or root) to install ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
