#!/usr/bin/env python3
"""The real game in a window on Mesa's software renderer (llvmpipe), as a
laptop whose driver falls back or a browser's software WebGL draws it.

Starts its own Xvfb at 1280x800 with LP_NUM_THREADS=4 (unless set), runs
glxgears there for a reference rate, then the game (a greedy game, a fixed
number of frames from process start, so start-up counts) at the automatic
quality from a fresh store and at each fixed level, then the menu left idle,
then the start-up to the first menu frame, then glxgears again. Software rendering speed differs a lot from machine to
machine and run to run, so the game's rate is also given as a share of
glxgears' rate in the same Xvfb.

Prints a markdown section; --json FILE also writes the figures.
Usage: software_gl.py BINARY [--frames N] [--json FILE]
"""
import argparse
import datetime
import json
import os
import re
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SIZE = (1280, 800)
TARGET_FPS = 30.0
TARGET_SHARE = 0.07
IDLE_SECONDS = 10.0
IDLE_MAX_CORES = 1.0
START_UP_SECONDS = 0.3


def child_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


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
    """glxgears' frames a second at the benchmark's size (the last 5 s report)."""
    try:
        out = subprocess.run(["glxgears", "-geometry", f"{SIZE[0]}x{SIZE[1]}"], env=env,
                             capture_output=True, text=True, timeout=11.5).stdout
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode() if isinstance(e.stdout, bytes) else (e.stdout or "")
    rates = [float(m) for m in re.findall(r"=\s*([0-9.]+)\s*FPS", out)]
    return rates[-1] if rates else None


def play(binary, env, frames, quality, store):
    args = [binary, "--autoplay", "greedy", "--seed", "1", "--frames", str(frames),
            "--store-dir", store]
    if quality != "auto":
        args += ["--quality", quality]
    cpu0, t0 = child_cpu(), time.monotonic()
    proc = subprocess.run(args, env=env, capture_output=True, text=True, timeout=600)
    wall, cpu = time.monotonic() - t0, child_cpu() - cpu0
    if proc.returncode != 0:
        raise SystemExit(f"software_gl: the game failed at quality {quality}: "
                         f"{proc.stderr.strip().splitlines()[-1:]}")
    chosen = None
    try:
        for line in open(os.path.join(store, "store.txt")):
            if line.startswith("render_quality="):
                chosen = int(line.split("=", 1)[1])
    except OSError:
        pass
    return {"quality": quality, "frames": frames, "seconds": wall, "fps": frames / wall,
            "cpu_seconds_a_frame": cpu / frames, "chosen_level": chosen}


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
    with open(f"/proc/{proc.pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    before = (int(fields[11]) + int(fields[12])) / tick
    time.sleep(IDLE_SECONDS)
    with open(f"/proc/{proc.pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    after = (int(fields[11]) + int(fields[12])) / tick
    proc.send_signal(signal.SIGINT)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    return (after - before) / IDLE_SECONDS


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--frames", type=int, default=300)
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
    runs, results = [], {}
    try:
        before = gears(env)
        with tempfile.TemporaryDirectory() as tmp:
            for q in ("auto", "high", "medium", "low", "lowest"):
                store = os.path.join(tmp, q)
                os.makedirs(store)
                runs.append(play(a.binary, env, a.frames, q, store))
            # The menu as a returning player finds it: the level remembered.
            cores = idle_menu(a.binary, env, os.path.join(tmp, "auto"))
            startup = start_up(a.binary, env, os.path.join(tmp, "auto"))
            first_run = start_up(a.binary, env, os.path.join(tmp, "first-run"), fresh=True)
        after = gears(env)
    finally:
        xvfb.terminate()
        xvfb.wait()

    known = [g for g in (before, after) if g]
    reference = sum(known) / len(known) if known else None
    for r in runs:
        r["share_of_glxgears"] = r["fps"] / reference if reference else None
    auto = runs[0]
    results = {"size": SIZE, "lp_num_threads": env["LP_NUM_THREADS"], "glxgears_before": before,
               "glxgears_after": after, "runs": runs, "idle_menu_cores": cores,
               "start_up": startup, "start_up_first_run": first_run}
    if a.json:
        with open(a.json, "w") as f:
            json.dump(results, f, indent=1)

    def share(r):
        return f"{100 * r['share_of_glxgears']:.1f} %" if r["share_of_glxgears"] else "?"

    names = {0: "lowest", 1: "low", 2: "medium", 3: "high"}
    lines = [
        "## Software GL",
        "",
        f"Measured {measured} (load average {', '.join(f'{x:.1f}' for x in load)}). "
        f"`bench/software_gl.py`: the real binary under Xvfb at {SIZE[0]}x{SIZE[1]}, Mesa's llvmpipe "
        f"with LP_NUM_THREADS={env['LP_NUM_THREADS']}, a greedy game of {a.frames} frames timed from "
        "process start (start-up included). glxgears in the same Xvfb at the same size gave "
        f"{before or '?'} fps before and {after or '?'} fps after; the share is the game's rate "
        "over their mean.",
        "",
        "| quality | seconds | fps | CPU-seconds a frame | share of glxgears |",
        "|---|---|---|---|---|",
    ]
    for r in runs:
        label = r["quality"]
        if label == "auto" and r["chosen_level"] is not None:
            label = f"auto (chose {names.get(r['chosen_level'], r['chosen_level'])})"
        lines.append(f"| {label} | {r['seconds']:.2f} | {r['fps']:.1f} | "
                     f"{r['cpu_seconds_a_frame']:.3f} | {share(r)} |")
    ok_fps = auto["fps"] >= TARGET_FPS
    ok_share = auto["share_of_glxgears"] is not None and auto["share_of_glxgears"] >= TARGET_SHARE
    ok_idle = cores <= IDLE_MAX_CORES
    ok_start = startup["first_frame_median"] <= START_UP_SECONDS
    lines += [
        "",
        f"Automatic quality: {auto['fps']:.1f} fps against at least {TARGET_FPS:.0f} "
        f"({'meets' if ok_fps else '**misses**'}); {share(auto)} of glxgears against at least "
        f"{100 * TARGET_SHARE:.0f} % ({'meets' if ok_share else '**misses**'}). The menu left idle "
        f"for {IDLE_SECONDS:.0f} s used {cores:.2f} cores against at most {IDLE_MAX_CORES:.0f} "
        f"({'meets' if ok_idle else '**misses**'}).",
        "",
        f"Start-up, a returning player's menu (the level remembered), {startup['runs']} runs after "
        "one that warms the caches: from process start to the first menu frame handed to the "
        f"display, median {1000 * startup['first_frame_median']:.0f} ms (best "
        f"{1000 * startup['first_frame_best']:.0f}, worst "
        f"{1000 * startup['first_frame_worst']:.0f}) against at most "
        f"{1000 * START_UP_SECONDS:.0f} ({'meets' if ok_start else '**misses**'}). The median "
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
