#!/usr/bin/env bash
# Takes the screenshots in docs/ from the real game in a window under a
# private Xvfb: the menu and its panels, a game, the pause, the last day
# below zero, the game over and the advert's house card, in a laptop's
# 1280 x 800 window (WINDOW_SIZE=WxH for another).
# Usage: scripts/take-screenshots.sh [BINARY] [OUT_DIR]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build/release/app/deskbound}"
out="${2:-$here/docs}"
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=""
for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "take-screenshots: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

# data DIR from the shipped one, with game_stats fields replaced: key=value...
data() {
    local dir="$work/$1"
    shift
    rm -rf "$dir"
    cp -r "$here/data" "$dir"
    python3 - "$dir/game_stats.json" "$@" <<'EOF'
import json, sys
path = sys.argv[1]
stats = json.load(open(path))
for kv in sys.argv[2:]:
    k, v = kv.split("=")
    stats[k] = float(v) if "." in v else int(v)
json.dump(stats, open(path, "w"), indent=4)
EOF
    echo "$dir"
}

# shot NAME FRAMES SCRIPT_LINES [extra flags...]
shot() {
    local name="$1" frames="$2" script="$3"
    shift 3
    local flags=()
    if [ -n "$script" ]; then
        printf '%b' "$script" > "$work/$name.script"
        flags=(--script "$work/$name.script")
    fi
    rm -rf "$work/store"
    DISPLAY="$display" SDL_AUDIODRIVER=dummy timeout 300 "$bin" --seed 4 \
        --window-size "${WINDOW_SIZE:-1280x800}" \
        --store-dir "$work/store" "${flags[@]}" --frames "$frames" \
        --screenshot "$out/$name.png" "$@" >/dev/null 2>&1
    echo "wrote $out/$name.png"
}

busy="$(data busy DayDurationInSeconds=3 InitialMoney=5000 MaxDaysWithNegativeMoney=100)"
broke="$(data broke DayDurationInSeconds=3 InitialMoney=-100 MaxDaysWithNegativeMoney=1)"
lost="$(data lost DayDurationInSeconds=1 InitialMoney=-100 MaxDaysWithNegativeMoney=1)"

shot menu 40 ''
shot game 400 'at 0.3 press play\nat 3.5 press cv-accept\nat 6.8 press cv-accept\nat 10 press cv-accept\n' \
    --data "$busy"
shot how-to-play 20 'at 0.3 press how-to-play\n'
shot credits 20 'at 0.2 press sound\nat 0.4 press sound-credits\n'
shot pause 80 'at 0.3 press play\nat 0.8 press pause\n'
shot last-day 50 'at 0.3 press play\n' --data "$broke"
shot advert 200 'at 0.3 press play\n' --data "$lost"
shot game-over 90 'at 0.3 press play\nat 4 press advert-close\n' --data "$lost"
