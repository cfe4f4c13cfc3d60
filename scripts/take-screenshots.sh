#!/usr/bin/env bash
# Takes the screenshots in docs/ from the real game in a window under a
# private Xvfb: the menu and its panels, a busy game, a growth banner, a first
# game's hint, the pause and its question, the last day below zero, the game
# over and the advert's house card, in a laptop's 1280 x 800 window
# (WINDOW_SIZE=WxH for another).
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

# data DIR from the shipped one, with fields replaced: [file:]key=value...
# (the file is game_stats unless named).
data() {
    local dir="$work/$1"
    shift
    rm -rf "$dir"
    cp -r "$here/data" "$dir"
    python3 - "$dir" "$@" <<'EOF'
import json, sys
folder = sys.argv[1]
for kv in sys.argv[2:]:
    name, _, kv = kv.rpartition(":")
    path = f"{folder}/{name or 'game_stats'}.json"
    fields = json.load(open(path))
    k, v = kv.split("=")
    fields[k] = float(v) if "." in v else int(v)
    json.dump(fields, open(path, "w"), indent=4)
EOF
    echo "$dir"
}

# shot NAME FRAMES SCRIPT_LINES [extra flags...]: a capture steps 1/60 s of
# game time a frame, so FRAMES / 60 is the moment shown.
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

busy="$(data busy DayDurationInSeconds=2 InitialMoney=5000 MaxDaysWithNegativeMoney=100 \
    OfficeInitialSize=4 employee_cv_generation_stats:MinDaysForNextCV=1 \
    employee_cv_generation_stats:MaxDaysForNextCV=1)"
broke="$(data broke DayDurationInSeconds=3 InitialMoney=-100 MaxDaysWithNegativeMoney=1)"
lost="$(data lost DayDurationInSeconds=1 InitialMoney=-100 MaxDaysWithNegativeMoney=1)"
# Money for a bigger office at the end of every day, each shorter than the
# banner stays up: from the first day's end on it never goes.
rich="$(data rich DayDurationInSeconds=3 InitialMoney=100000 MaxDaysWithNegativeMoney=100)"
# One hire that earns less than a day costs.
staffed="$(data staffed DayDurationInSeconds=1 InitialMoney=40 MaxDaysWithNegativeMoney=1)"
# A first request soon after the hire, and no slacking before it.
first="$(data first DayDurationInSeconds=2 InitialMoney=500 MaxDaysWithNegativeMoney=100 \
    employee_ai_stats:minRequestTime=2 employee_ai_stats:maxRequestTime=3 \
    employee_ai_stats:minProcrastinateTime=1000 employee_ai_stats:maxProcrastinateTime=1000)"

hires=''
for day in 1 2 3 4 5 6; do hires+="at day $day press cv-accept\n"; done
shot menu 30 ''
shot game 840 "at 0.3 press play\n$hires" --data "$busy"
shot growth 300 'at 0.3 press play\n' --data "$rich"
# A new player's first request: its hint holds the game, so any later frame shows it.
shot hint 420 'at 0.3 press play\nat day 1 press hint\nat day 1 press cv-accept\n' \
    --data "$first" --hints
shot how-to-play 20 'at 0.3 press how-to-play\n'
shot credits 40 'at 0.2 press sound\nat 0.4 press sound-credits\n'
shot pause 80 'at 0.3 press play\nat 0.8 press pause\n'
shot leave 80 'at 0.3 press play\nat 0.8 press pause\nat 0.8 press pause-menu\n'
shot last-day 270 'at 0.3 press play\n' --data "$broke"
shot advert 200 'at 0.3 press play\n' --data "$lost"
shot game-over 360 \
    'at 0.3 press play\nat day 1 press cv-accept\nat 5 press advert-close\nat 5.2 press gameover-share\n' \
    --data "$staffed"
