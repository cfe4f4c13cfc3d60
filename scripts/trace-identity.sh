#!/usr/bin/env bash
# Reference games for changes that must not change what a game does: three
# automatic players, five seeds each, long enough to pass through hires,
# requests, rages and expansions.
#
#   scripts/trace-identity.sh record DIR [BINARY]   play them, keep trace and summary
#   scripts/trace-identity.sh check DIR [BINARY]    play them again, compare the bytes
#
# check also plays each game without --trace and compares its summary: a run
# that writes no trace must still play the same game.
set -euo pipefail

mode=${1:?record or check}
dir=${2:?a folder for the reference games}
bin=${3:-build/release/app/deskbound}
seconds=${TRACE_IDENTITY_SECONDS:-3000}
policies=(greedy careful random)
seeds=(1 2 3 4 5)

data=${TRACE_IDENTITY_DATA:-$(cd "$(dirname "$0")/.." && pwd)/data}
[[ -x $bin ]] || { echo "trace-identity: $bin is not an executable" >&2; exit 2; }
store=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$store" "$work"' EXIT

play() {  # policy seed trace-file-or-empty summary-file
    local args=(--headless --seed "$2" --autoplay "$1" --seconds "$seconds" --summary
                --store-dir "$store/$1-$2" --data "$data")
    [[ -n $3 ]] && args+=(--trace "$3")
    if ! "$bin" "${args[@]}" >"$4" 2>"$4.err"; then
        echo "trace-identity: $1 seed $2 failed:" >&2
        cat "$4.err" >&2
        exit 1
    fi
    rm -f "$4.err"
}

case $mode in
record)
    mkdir -p "$dir"
    for p in "${policies[@]}"; do
        for s in "${seeds[@]}"; do
            play "$p" "$s" "$dir/$p-$s.jsonl" "$dir/$p-$s.summary.json"
        done
    done
    echo "trace-identity: recorded ${#policies[@]}x${#seeds[@]} games of $seconds s in $dir"
    ;;
check)
    failed=0
    for p in "${policies[@]}"; do
        for s in "${seeds[@]}"; do
            name=$p-$s
            [[ -f $dir/$name.jsonl ]] || { echo "trace-identity: $dir/$name.jsonl missing" >&2; exit 2; }
            play "$p" "$s" "$work/$name.jsonl" "$work/$name.summary.json" &
            play "$p" "$s" "" "$work/$name.untraced.json" &
            wait
        done
    done
    for p in "${policies[@]}"; do
        for s in "${seeds[@]}"; do
            name=$p-$s
            for pair in "$name.jsonl $name.jsonl" "$name.summary.json $name.summary.json" \
                        "$name.summary.json $name.untraced.json"; do
                read -r want got <<<"$pair"
                if ! cmp -s "$dir/$want" "$work/$got"; then
                    echo "trace-identity: $got differs from $want" >&2
                    cmp "$dir/$want" "$work/$got" | head -1 >&2 || true
                    failed=1
                fi
            done
        done
    done
    if ((failed)); then exit 1; fi
    echo "trace-identity: ${#policies[@]}x${#seeds[@]} games byte for byte as recorded"
    ;;
*)
    echo "trace-identity: unknown mode $mode (record or check)" >&2
    exit 2
    ;;
esac
