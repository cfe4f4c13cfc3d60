#!/usr/bin/env python3
"""The real game in a window on Mesa's software renderer (llvmpipe), as a
laptop whose driver falls back or a browser's software WebGL draws it.

Starts its own Xvfb at 1280x800 with LP_NUM_THREADS=4 (unless set) and plays
a greedy game of a fixed number of frames at each quality level, twice:

- uncapped: as a screenshot run, which draws as fast as it can (no frame
  pacer, no automatic choice): what a level costs;
- paced: as a player runs it, the frame pacer holding the display's rate
  (60 a second here; the lowest level 40): the frame rate a player gets and
  the cores it takes. Paced figures at their cap say nothing of the cost.
  The automatic quality plays as a returning player does, from the level an
  earlier game's first seconds chose.

Frame rates count from the first frame shown to the end (the start-up is
timed on its own below); cores are the process's processor time (every
thread's: llvmpipe draws on several) over the same span. Software rendering
speed differs a lot from machine to machine and run to run, so each round
runs glxgears in the same Xvfb before and after, and gives the uncapped rate
as a share of glxgears' rate in that round; the rounds are repeated and
reported as ranges. Then the menu left idle, and the start-up to the first
menu frame.

Prints a markdown section; --json FILE also writes the figures.
Usage: software_gl.py BINARY [--frames N] [--rounds N] [--json FILE]
"""
import argparse
import datetime
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SIZE = (1280, 800)
LEVELS = ("high", "medium", "low", "lowest")
PACED_CAP = {"high": 60, "medium": 60, "low": 60, "lowest": 40, "auto": 60}
# Issue 17: the automatic quality at least 30 frames a second; issue 28: the
# full look uncapped at least 7 % of glxgears, and paced play at the
# automatic quality holding 60 a second on at most 1.5 cores.
TARGET_AUTO_FPS = 30.0
TARGET_HIGH_SHARE = 0.07
TARGET_HOLD_FPS = 57.0  # 60 less what a second's timing slack loses
TARGET_AUTO_CORES = 1.5
IDLE_SECONDS = 10.0
IDLE_MAX_CORES = 1.0
START_UP_SECONDS = 0.3
GEARS_SECONDS = 6.5  # glxgears reports every 5 s
SETTLE_FRAMES = 200  # enough for the automatic choice to settle


def start_xvfb():
    for n in range(90, 140):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        proc = subprocess.Popen(
            ["Xvfb", f":{n}", "-screen", "0", f"{SIZE[0]}x{SIZE[1]}x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return proc, f":{n}"
            if proc.poll() is not None:
                break
            time.sleep(0.05)
        proc.kill()
        proc.wait()
    raise SystemExit("software_gl: no Xvfb display could be started")


def gears(env):
    """glxgears' frames a second at the benchmark's size (its first 5 s report)."""
    try:
        out = subprocess.run(["glxgears", "-geometry", f"{SIZE[0]}x{SIZE[1]}"], env=env,
                             capture_output=True, text=True, timeout=GEARS_SECONDS).stdout
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode() if isinstance(e.stdout, bytes) else (e.stdout or "")
    rates = [float(m) for m in re.findall(r"=\s*([0-9.]+)\s*FPS", out)]
    return rates[-1] if rates else None


def process_cpu(pid):
    """Processor seconds the process has used so far, all threads; None once gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


STAMP = re.compile(r"start-up: first frame .* steady clock ([0-9.]+) s\)")


def play(binary, env, frames, quality, store, paced):
    """One greedy game of `frames` frames; its rate and cores after the first frame."""
    args = [binary, "--autoplay", "greedy", "--seed", "1", "--frames", str(frames),
            "--store-dir", store, "--report-start-up"]
    if quality != "auto":
        args += ["--quality", quality]
    if not paced:
        args += ["--screenshot", os.path.join(store, "last.png")]
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True)
    first = threading.Event()
    shown, errors = [], []

    def read():
        for line in proc.stderr:
            m = STAMP.search(line)
            if m and not first.is_set():
                shown.append(float(m.group(1)))
                first.set()
            errors.append(line)
    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    if not first.wait(timeout=60):
        proc.kill()
    start = (time.monotonic(), process_cpu(proc.pid))
    last = start
    while proc.poll() is None:
        time.sleep(0.2)
        sample = (time.monotonic(), process_cpu(proc.pid))
        if sample[1] is not None:
            last = sample
    end = time.monotonic()
    reader.join(timeout=5)
    if proc.returncode != 0 or not shown or start[1] is None:
        raise SystemExit(f"software_gl: the game failed at quality {quality}: "
                         f"{[line.strip() for line in errors][-1:]}")
    chosen = None
    try:
        for line in open(os.path.join(store, "store.txt")):
            if line.startswith("render_quality="):
                chosen = int(line.split("=", 1)[1])
    except OSError:
        pass
    span = last[0] - start[0]
    return {"quality": quality, "paced": paced, "frames": frames,
            "fps": (frames - 1) / (end - shown[0]),
            "cores": (last[1] - start[1]) / span if span > 0 else None,
            "chosen_level": chosen}


def start_up(binary, env, store, runs=7, fresh=False):
    """From process start to the first menu frame handed to the display, as
    the game reports it (--report-start-up gives the moment on the steady
    clock, which is time.monotonic's), measured from just before the process
    was started here; and the upper bound, until the process has ended again.
    Several runs after a first one, so the disk cache is warm. fresh: each
    run from an empty store, as a player's first run."""
    stamp = re.compile(r"start-up: first frame ([0-9.]+) ms after process start \((.*); "
                       r"steady clock ([0-9.]+) s\)")
    firsts, wholes, lines = [], [], []
    for i in range(runs + 1):
        if fresh:
            shutil.rmtree(store, ignore_errors=True)
            os.makedirs(store)
        t0 = time.monotonic()
        proc = subprocess.run([binary, "--frames", "1", "--report-start-up", "--store-dir", store],
                              env=env, capture_output=True, text=True, timeout=60)
        whole = time.monotonic() - t0
        m = stamp.search(proc.stderr)
        if proc.returncode != 0 or not m:
            raise SystemExit(f"software_gl: the start-up run failed: "
                             f"{proc.stderr.strip().splitlines()[-1:]}")
        if i == 0:
            continue  # fills the caches
        firsts.append(float(m.group(3)) - t0)
        wholes.append(whole)
        lines.append((float(m.group(3)) - t0, float(m.group(1)), m.group(2)))
    lines.sort()
    median = lines[len(lines) // 2]
    return {"runs": runs, "first_frame_median": statistics.median(firsts),
            "first_frame_best": min(firsts), "first_frame_worst": max(firsts),
            "own_figure_median_ms": median[1], "phases_of_median": median[2],
            "until_exit_best": min(wholes), "until_exit_median": statistics.median(wholes)}


def idle_menu(binary, env, store):
    """Cores the menu uses when nobody touches it, after start-up."""
    proc = subprocess.Popen([binary, "--store-dir", store], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2.0)  # start-up, first frames
    before = process_cpu(proc.pid)
    time.sleep(IDLE_SECONDS)
    after = process_cpu(proc.pid)
    proc.send_signal(signal.SIGINT)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    return (after - before) / IDLE_SECONDS


def span(values, form):
    """'a' or 'a-b' of the values, in the given format; '?' without any."""
    values = [v for v in values if v is not None]
    if not values:
        return "?"
    lo, hi = form.format(min(values)), form.format(max(values))
    return lo if lo == hi else f"{lo}-{hi}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--frames", type=int, default=400)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--json")
    a = ap.parse_args()
    for tool in ("Xvfb", "glxgears"):
        if not shutil.which(tool):
            raise SystemExit(f"software_gl: {tool} not found (scripts/install-deps.sh installs it)")

    measured = datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds")
    load = os.getloadavg()
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1",
               LP_NUM_THREADS=os.environ.get("LP_NUM_THREADS", "4"))
    env.pop("WAYLAND_DISPLAY", None)
    rounds = []
    try:
        with tempfile.TemporaryDirectory() as tmp:
            for r in range(a.rounds):
                before = gears(env)
                runs = []
                for q in ("auto",) + LEVELS:
                    for paced in (False, True):
                        if q == "auto" and not paced:
                            continue  # a capture never chooses
                        store = os.path.join(tmp, f"{r}-{q}-{int(paced)}")
                        os.makedirs(store)
                        if q == "auto":
                            # A returning player's game: the level the first
                            # seconds of an earlier one chose, remembered.
                            play(a.binary, env, SETTLE_FRAMES, q, store, paced)
                        runs.append(play(a.binary, env, a.frames, q, store, paced))
                after = gears(env)
                known = [g for g in (before, after) if g]
                reference = sum(known) / len(known) if known else None
                for run in runs:
                    run["share_of_glxgears"] = (run["fps"] / reference
                                                if reference and not run["paced"] else None)
                rounds.append({"glxgears_before": before, "glxgears_after": after, "runs": runs})
            # The menu as a returning player finds it: the level remembered.
            menu_store = os.path.join(tmp, f"{a.rounds - 1}-auto-1")
            cores = idle_menu(a.binary, env, menu_store)
            startup = start_up(a.binary, env, menu_store)
            first_run = start_up(a.binary, env, os.path.join(tmp, "first-run"), fresh=True)
    finally:
        xvfb.terminate()
        xvfb.wait()

    results = {"size": SIZE, "lp_num_threads": env["LP_NUM_THREADS"], "frames": a.frames,
               "rounds": rounds, "idle_menu_cores": cores, "start_up": startup,
               "start_up_first_run": first_run}
    if a.json:
        with open(a.json, "w") as f:
            json.dump(results, f, indent=1)

    def runs_of(quality, paced):
        return [run for rd in rounds for run in rd["runs"]
                if run["quality"] == quality and run["paced"] == paced]

    names = {0: "lowest", 1: "low", 2: "medium", 3: "high"}
    gears_all = [g for rd in rounds for g in (rd["glxgears_before"], rd["glxgears_after"])]
    lines = [
        "## Software GL",
        "",
        f"Measured {measured} (load average {', '.join(f'{x:.1f}' for x in load)}). "
        f"`bench/software_gl.py`: the real binary under Xvfb at {SIZE[0]}x{SIZE[1]}, Mesa's llvmpipe "
        f"with LP_NUM_THREADS={env['LP_NUM_THREADS']}, a greedy game of {a.frames} frames, timed "
        f"from the first frame shown; {a.rounds} rounds, each with glxgears in the same Xvfb at "
        f"the same size before and after ({span(gears_all, '{:.0f}')} fps), ranges over the rounds.",
        "",
        "Uncapped: drawn as fast as it goes (a screenshot run: no frame pacer, no automatic "
        "choice), what a level costs; the share is the rate over the round's glxgears. Paced: as "
        "a player runs it, the frame pacer holding at most 60 frames a second (the lowest level 40); "
        "a paced rate at its cap is **capped** and says only that the level keeps up. Cores: "
        "processor time of all the game's threads over the same span.",
        "",
        "| quality | uncapped fps | share of glxgears | paced fps | paced cores |",
        "|---|---|---|---|---|",
    ]
    for q in ("auto",) + LEVELS:
        free, paced = runs_of(q, False), runs_of(q, True)
        label = q
        if q == "auto":
            chosen = sorted({names.get(r["chosen_level"], "?") for r in paced})
            label = f"auto (chose {', '.join(chosen)})"
        capped = paced and all(r["fps"] >= 0.95 * PACED_CAP[q] for r in paced)
        paced_fps = span([r["fps"] for r in paced], "{:.1f}")
        if capped:
            paced_fps += f" (capped at {PACED_CAP[q]})"
        lines.append(
            f"| {label} | {span([r['fps'] for r in free], '{:.1f}') if free else '-'} | "
            f"{span([100 * r['share_of_glxgears'] for r in free], '{:.1f} %') if free else '-'} | "
            f"{paced_fps} | {span([r['cores'] for r in paced], '{:.2f}')} |")

    auto = runs_of("auto", True)
    high = runs_of("high", False)
    worst_auto_fps = min(r["fps"] for r in auto)
    worst_auto_cores = max(r["cores"] for r in auto)
    high_shares = [r["share_of_glxgears"] for r in high if r["share_of_glxgears"] is not None]
    ok_share = bool(high_shares) and min(high_shares) >= TARGET_HIGH_SHARE
    ok_hold = worst_auto_fps >= TARGET_HOLD_FPS and worst_auto_cores <= TARGET_AUTO_CORES
    ok_auto = worst_auto_fps >= TARGET_AUTO_FPS
    ok_idle = cores <= IDLE_MAX_CORES
    ok_start = startup["first_frame_median"] <= START_UP_SECONDS

    def verdict(ok):
        return "meets" if ok else "**misses**"

    lines += [
        "",
        f"The full look, uncapped: {span([100 * s for s in high_shares], '{:.1f} %')} of "
        f"glxgears against at least {100 * TARGET_HIGH_SHARE:.0f} % ({verdict(ok_share)}). "
        f"Paced play at the automatic quality: at worst {worst_auto_fps:.1f} fps on "
        f"{worst_auto_cores:.2f} cores, against 60 fps (at least {TARGET_HOLD_FPS:.0f} over a "
        f"run) on at most {TARGET_AUTO_CORES} cores ({verdict(ok_hold)}); at least "
        f"{TARGET_AUTO_FPS:.0f} fps ({verdict(ok_auto)}). The menu left idle for "
        f"{IDLE_SECONDS:.0f} s used {cores:.2f} cores against at most {IDLE_MAX_CORES:.0f} "
        f"({verdict(ok_idle)}).",
        "",
        f"Start-up, a returning player's menu (the level remembered), {startup['runs']} runs after "
        "one that warms the caches: from process start to the first menu frame handed to the "
        f"display, median {1000 * startup['first_frame_median']:.0f} ms (best "
        f"{1000 * startup['first_frame_best']:.0f}, worst "
        f"{1000 * startup['first_frame_worst']:.0f}) against at most "
        f"{1000 * START_UP_SECONDS:.0f} ({verdict(ok_start)}). The median "
        f"run's own report: {startup['own_figure_median_ms']:.0f} ms ({startup['phases_of_median']}). "
        "Until the process has ended again (the start-up above plus closing): best "
        f"{1000 * startup['until_exit_best']:.0f} ms, median "
        f"{1000 * startup['until_exit_median']:.0f} ms. A first run's menu (an empty store, so the "
        "high level until the automatic choice lowers it): median "
        f"{1000 * first_run['first_frame_median']:.0f} ms (best "
        f"{1000 * first_run['first_frame_best']:.0f}, worst "
        f"{1000 * first_run['first_frame_worst']:.0f}; its own report: "
        f"{first_run['phases_of_median']}).",
    ]
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
