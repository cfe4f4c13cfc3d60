#!/usr/bin/env bash
# Checks the Debian package `make package` made in build/package: built again
# from a copy of this tree in another folder, it must be the same bytes (so no
# folder, time or build machine's trace gets in), lintian must have nothing
# to say, and its copyright file must parse as Debian's format with every
# licence's text. Usage: check-package.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}

first=$(ls build/package/deskbound_*.deb 2>/dev/null | head -n 1 || true)
[[ -n "$first" ]] || { echo "check-package: no package in build/package (make package)" >&2; exit 1; }

scratch=$(mktemp -d /tmp/deskbound-check-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# Another folder, another depth, another name: the clone's place must not count.
other="$scratch/somewhere/else/game-copy"
mkdir -p "$other"
git ls-files -z --cached --others --exclude-standard | grep -zv '^build/' |
    xargs -0 cp --parents -t "$other"

echo "check-package: building the package again in $other"
(
    cd "$other"
    cmake --preset package >/dev/null
    cmake --build --preset package -j "$jobs" >/dev/null
    cd build/package && cpack -G DEB -B . >/dev/null
)
second=$(ls "$other"/build/package/deskbound_*.deb | head -n 1)

status=0
if ! cmp -s "$first" "$second"; then
    status=1
    dpkg-deb -R "$first" "$scratch/a" && dpkg-deb -R "$second" "$scratch/b"
    echo "check-package: the two packages differ:" >&2
    diff -rq "$scratch/a" "$scratch/b" >&2 || true
else
    echo "check-package: the packages from both folders are the same bytes ($(basename "$first"))"
fi

# Every tag, information ones too (root runs print a notice of their own on stderr).
if ! lintian --info --display-info "$first" >"$scratch/lintian.out" 2>"$scratch/lintian.err"; then
    grep -q . "$scratch/lintian.out" || { cat "$scratch/lintian.err" >&2; echo "check-package: lintian failed" >&2; exit 1; }
fi
tags=$(grep -v '^N:' "$scratch/lintian.out" || true)
if [[ -n "$tags" ]]; then
    status=1
    echo "check-package: lintian:" >&2
    echo "$tags" >&2
else
    echo "check-package: lintian has nothing to say"
fi

unpacked="$scratch/unpacked"
dpkg-deb -x "$first" "$unpacked"
if /usr/bin/python3 tests/install/check-copyright "$unpacked/usr/share/doc/deskbound/copyright"; then
    echo "check-package: the copyright file is in Debian's format, every licence's text in it"
else
    status=1
fi
exit $status
