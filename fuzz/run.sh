#!/usr/bin/env bash
# Runs every fuzz target built in build/fuzz for FUZZ_SECONDS each (default
# 60), FUZZ_JOBS at a time (default: the number of cores). Each starts from
# its seed corpus in fuzz/corpus/<target>/ plus what earlier runs found in
# build/fuzz/corpus/<target>/; a finding is written to
# build/fuzz/findings/<target>/ and makes the script fail. To fuzz on past a
# fault already reported, DESKBOUND_FUZZ_TOLERATE=multiline-message,foreign-exception
# counts those kinds instead of stopping (see fuzz/FuzzSupport.h).
# Inputs are at most 8192 bytes, except for the targets in FUZZ_LONG_TARGETS
# (default tuning_game), which get FUZZ_LONG_MAX_LEN (default 131072): long
# enough for nesting tens of thousands of levels deep, which a short input
# never reaches.
# Usage: fuzz/run.sh [target ...]   (names as in fuzz/corpus, e.g. store)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/fuzz/fuzz"
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
long_targets=" ${FUZZ_LONG_TARGETS:-tuning_game} "
long_max_len=${FUZZ_LONG_MAX_LEN:-131072}

if [[ $# -gt 0 ]]; then
    targets=("$@")
else
    targets=()
    for exe in "$bin"/fuzz_*; do [[ -x "$exe" ]] && targets+=("${exe##*/fuzz_}"); done
fi
[[ ${#targets[@]} -gt 0 ]] || { echo "fuzz: no targets in $bin (build the fuzz preset first)" >&2; exit 1; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
    local name=$1
    local exe="$bin/fuzz_$name" seeds="$root/fuzz/corpus/$name"
    local work="$root/build/fuzz/corpus/$name" findings="$root/build/fuzz/findings/$name"
    local log="$root/build/fuzz/logs/$name.log"
    mkdir -p "$work" "$findings" "$(dirname "$log")"
    [[ -x "$exe" ]] || { echo "$name: not built" >"$log.summary"; return 1; }
    local max_len=8192
    [[ "$long_targets" == *" $name "* ]] && max_len=$long_max_len
    local dirs=("$work")
    [[ -d "$seeds" ]] && dirs+=("$seeds")
    # New inputs go to the first directory only, so the seeds in the repo stay as they are.
    "$exe" "${dirs[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1
    local rc=$?
    local runs
    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log" | tail -1)
    if [[ $rc -eq 0 ]]; then
        local tolerated
        tolerated=$(sed -n 's/^tolerated \(.*\)/\1/p; s/^  like: \(.*\)/  (\1)/p' "$log" | paste -sd ' ' -)
        echo "$name: ok, ${runs:-? runs}, corpus $(ls "$work" | wc -l) inputs${tolerated:+; tolerated $tolerated}" >"$log.summary"
    else
        echo "$name: FINDING (exit $rc), see $log and $findings/" >"$log.summary"
    fi
    return $rc
}

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, ${jobs} at a time"
pids=()
for name in "${targets[@]}"; do
    while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n; done
    run_one "$name" &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for name in "${targets[@]}"; do cat "$root/build/fuzz/logs/$name.log.summary"; done
exit $failed
