#!/usr/bin/env bash
# Runs every bench_* program of a build (default build/release/bench) and
# writes docs/performance.md: each figure beside its ratio to an anchor
# measured in the same program and its target from bench/targets.json. Benchmarks that do not exist yet are listed as not
# measured yet. Extra arguments go to every program (e.g.
# --benchmark_min_time=0.1 for a quick look).
# Environment: BENCH_DIR (the programs), BENCH_OUT (the table).
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bench_dir=${BENCH_DIR:-$root/build/release/bench}
out=${BENCH_OUT:-$root/docs/performance.md}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

shopt -s nullglob
programs=("$bench_dir"/bench_*)
[[ ${#programs[@]} -gt 0 ]] || { echo "run-benchmarks: no bench_* programs in $bench_dir" >&2; exit 1; }

failed=0
for exe in "${programs[@]}"; do
    [[ -x "$exe" && -f "$exe" ]] || continue
    name=${exe##*/}
    echo "run-benchmarks: $name"
    if ! "$exe" --benchmark_format=json "$@" >"$results/$name.json" 2>"$results/$name.err"; then
        echo "run-benchmarks: $name failed:" >&2
        tail -5 "$results/$name.err" >&2
        echo "$name" >>"$results/failed.txt"
        failed=1
    fi
done

# The real game on the software renderer, when Xvfb and glxgears are there.
deskbound=${DESKBOUND_BIN:-$(dirname "$bench_dir")/app/deskbound}
if [[ -x "$deskbound" ]] && command -v Xvfb >/dev/null && command -v glxgears >/dev/null; then
    echo "run-benchmarks: software GL (bench/software_gl.py)"
    if ! python3 "$root/bench/software_gl.py" "$deskbound" >"$results/software_gl.md" 2>"$results/software_gl.err"; then
        echo "run-benchmarks: software GL failed:" >&2
        tail -3 "$results/software_gl.err" >&2
        rm -f "$results/software_gl.md"
        failed=1
    fi
fi

# The browser build's frame rate, where it is built and the browser test's
# packages are there (make test-web).
if [[ -f "$root/build/web/index.html" && -d "$root/tests/web/node_modules" ]] &&
    command -v node >/dev/null && [[ -x ${CHROMIUM:-/usr/bin/chromium} ]]; then
    echo "run-benchmarks: browser frame rate (bench/web_frame_rate.mjs)"
    if ! node "$root/bench/web_frame_rate.mjs" "$root/build/web" >"$results/web_frame_rate.md" \
        2>"$results/web_frame_rate.err"; then
        echo "run-benchmarks: browser frame rate failed:" >&2
        tail -3 "$results/web_frame_rate.err" >&2
        rm -f "$results/web_frame_rate.md"
        failed=1
    fi
fi

python3 - "$root/bench/targets.json" "$results" "$out" <<'EOF' || failed=1
import json, os, sys
from datetime import date

targets_path, results_dir, out_path = sys.argv[1:4]
rows = json.load(open(targets_path))["rows"]
failed = set()
if os.path.exists(os.path.join(results_dir, "failed.txt")):
    failed = set(open(os.path.join(results_dir, "failed.txt")).read().split())

# program -> list of benchmark entries; a program whose output does not parse
# counts as failed.
runs, context = {}, None
for f in sorted(os.listdir(results_dir)):
    if not f.endswith(".json"):
        continue
    program = f[:-5]
    try:
        data = json.load(open(os.path.join(results_dir, f)))
    except ValueError:
        failed.add(program)
        continue
    context = context or data.get("context")
    runs[program] = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]

TO_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

def find(program, name):
    """The run of that benchmark; of one run several times, the median run
    by wall time, so a passing neighbour on this shared machine does not
    decide the figure."""
    matches = [b for b in runs.get(program, [])
               if b["name"] == name or b["name"].startswith(name + "/")]
    if not matches:
        return None
    same = [b for b in matches if b["name"] == matches[0]["name"]]
    if len(same) < 3 or any(b.get("error_occurred") for b in same):
        return same[0]
    return sorted(same, key=lambda b: b.get("real_time", 0.0))[len(same) // 2]

def value(b, figure, unit):
    if figure in ("real_time", "cpu_time"):
        seconds = b[figure] * TO_SECONDS[b.get("time_unit", "ns")]
        return seconds / TO_SECONDS[unit] if unit in TO_SECONDS else seconds
    return b.get(figure)

def shown(v, unit):
    if v is None:
        return "?"
    text = f"{v:.3g}" if abs(v) < 1000 else f"{v:,.0f}"
    return f"{text} {unit}".strip() if unit != "x" else f"{text}x"

ANCHOR_NAMES = {
    "BM_AnchorVirtualUpdates": "virtual updates",
    "BM_AnchorCoroutineResumes": "coroutine resume",
    "BM_AnchorCrowd/25": "crowd of 25",
    "BM_AnchorCrowd/100": "crowd of 100",
}

def anchor_ratio(r, b, program):
    """The figure over its anchor measured in the same program, or None."""
    name = r.get("anchor")
    if not name or b is None or b.get("error_occurred"):
        return None
    # Measured by the benchmark itself, its work and the anchor's interleaved.
    if r.get("anchor_counter"):
        return b.get(r["anchor_counter"])
    a = find(program, name)
    if a is None or a.get("error_occurred"):
        return None
    used.add((program, a["name"]))
    figure = r["figure"]
    anchor_figure = r.get("anchor_figure", figure if figure in ("real_time", "cpu_time") else "real_time")
    mine = value(b, figure, "s") if figure in ("real_time", "cpu_time") else b.get(figure)
    theirs = value(a, anchor_figure, "s") if anchor_figure in ("real_time", "cpu_time") else a.get(anchor_figure)
    if mine is None or not theirs:
        return None
    return mine / theirs

used = set()
table, met, missed, unmeasured = [], 0, 0, 0
for r in rows:
    program, unit = r["program"], r.get("unit", "")
    b = find(program, r["benchmark"])
    status, fig, ratio = "", None, ""
    if b is None:
        status = "failed to run" if program in failed else "not measured yet"
        unmeasured += 1
    elif b.get("error_occurred"):
        status = "error: " + b.get("error_message", "")
        used.add((program, b["name"]))
        unmeasured += 1
    else:
        used.add((program, b["name"]))
        fig = value(b, r["figure"], unit)
        if "over" in r:
            o = find(program, r["over"])
            if o is None or o.get("error_occurred"):
                fig, status = None, "not measured yet"
            else:
                used.add((program, o["name"]))
                fig = value(b, r["figure"], "s") / value(o, r["figure"], "s")
    against = anchor_ratio(r, b, program) if fig is not None else None
    against_text = f"{against:.3g}x {ANCHOR_NAMES.get(r.get('anchor'), r.get('anchor'))}" if against is not None else "-"
    target = r.get("target")
    bound = r.get("bound", "report")
    # A target "on" the anchor bounds the ratio, not the absolute figure.
    judged = against if r.get("target_on") == "anchor" else fig
    if fig is None and not status:
        status = f"no figure '{r['figure']}'"
    if judged is None and fig is not None and bound != "report":
        status = "anchor not measured"
        unmeasured += 1
    elif judged is not None and bound != "report":
        # The share of the budget used: below 1 meets the target.
        if bound == "max":
            # A target of none (no allocation) is met only by none.
            share = judged / target if target else (0.0 if judged <= 0 else float("inf"))
        else:
            share = target / judged if judged else float("inf")
        ratio = f"{share:.2f}"
        ok = share <= 1.0
        met, missed = met + ok, missed + (not ok)
        status = "meets" if ok else "**misses**"
    elif fig is not None:
        status = "reported"
    if r.get("target_on") == "anchor":
        target_text = ("<= " if bound == "max" else ">= ") + f"{target:g}x {ANCHOR_NAMES.get(r['anchor'], r['anchor'])}"
    else:
        target_text = "report" if bound == "report" else ("<= " if bound == "max" else ">= ") + shown(target, unit)
    table.append(f"| {r['issue']} | {r['what']} | {shown(fig, unit) if fig is not None else '-'} | "
                 f"{against_text} | {target_text} | {ratio or '-'} | {status} |")

def unique_runs(program):
    """Each benchmark once: the median run of one run several times."""
    seen = []
    for b in runs[program]:
        if b["name"] not in seen:
            seen.append(b["name"])
    return [find(program, n) for n in seen]

anchors = []
for program in sorted(runs):
    for b in unique_runs(program):
        base = b["name"].split("/repeats:")[0]
        if base in ANCHOR_NAMES and not b.get("error_occurred"):
            used.add((program, b["name"]))
            extra = f" ({b['ns_per_resume']:.3g} ns a resume)" if "ns_per_resume" in b else ""
            anchors.append((program, base, f"{b['real_time']:.4g} {b['time_unit']}{extra}"))

others = []
for program in sorted(runs):
    for b in unique_runs(program):
        if (program, b["name"]) in used:
            continue
        if b.get("error_occurred"):
            others.append(f"| {program} | {b['name']} | error: {b.get('error_message', '')} | |")
            continue
        counters = {k: v for k, v in b.items() if k not in (
            "name", "family_index", "per_family_instance_index", "run_name", "run_type",
            "repetitions", "repetition_index", "threads", "iterations", "real_time", "cpu_time",
            "time_unit", "label") and isinstance(v, (int, float))}
        extra = ", ".join(f"{k} {v:.4g}" for k, v in counters.items())
        others.append(f"| {program} | {b['name']} | {b['real_time']:.4g} {b['time_unit']} | {extra} |")

ctx = context or {}
lines = [
    "# Performance",
    "",
    "Written by `make bench` (scripts/run-benchmarks.sh) from every benchmark in `bench/`;",
    "the targets come from the issues, kept in `bench/targets.json`. The share of target is",
    "the figure over the target (for an \"at least\" target, target over figure; for a target",
    "on an anchor, the ratio to the anchor over the target), so below 1 meets it. CI builds",
    "the benchmarks but does not time them: these figures are from the machine below.",
    "",
    "Absolute times of one machine drift up to 2x between runs, so every program also runs",
    "the anchors (bench/Anchors.cpp: 10,000 bare virtual updates, 10,000 bare coroutine",
    "resumes, one DetourCrowd update of 25 and of 100 agents on a fixed navmesh) and each",
    "figure is shown as a ratio to its anchor measured in the same run: ratios compare",
    "between machines and runs where absolute times do not. A benchmark run several times",
    "(the virtual-update anchor five times, the headless games three) counts by its median",
    "run. The headless games run 50 frames of the virtual-update anchor after every 120 of",
    "their own, timed apart, and give the ratio of the two: both meet the same machine.",
    "The whole headless run (issue 26) is `deskbound --headless --seed 3 --autoplay careful",
    "--seconds 3000` from its data files to its summary, pinned to one core, so that work",
    "handed to other threads is paid for in the same wall time. Every program counts its",
    "heap allocations (bench/CountingAllocator.cpp replaces operator new); a steady frame is",
    "one in which nothing happened: no record for the trace, no object made or removed, no",
    "walkable mesh built.",
    "",
    f"Measured {ctx.get('date', date.today().isoformat())} on {ctx.get('num_cpus', '?')} CPUs at "
    f"{ctx.get('mhz_per_cpu', '?')} MHz (load average "
    f"{', '.join(f'{x:.1f}' for x in ctx.get('load_avg', [])) or '?'}); "
    f"{met} targets met, {missed} missed, {unmeasured} not measured.",
    "",
    "| issue | what | figure | vs anchor | target | share of target | |",
    "|---|---|---|---|---|---|---|",
    *table,
]
if anchors:
    lines += ["", "## Anchors in this run", "", "| program | anchor | time |", "|---|---|---|",
              *[f"| {p} | {n} | {t} |" for p, n, t in anchors]]
if others:
    lines += ["", "## Other figures", "", "| program | benchmark | time | counters |", "|---|---|---|---|", *others]
for section in ("software_gl.md", "web_frame_rate.md"):
    if os.path.exists(os.path.join(results_dir, section)):
        lines += ["", open(os.path.join(results_dir, section)).read().rstrip()]
if failed:
    lines += ["", "Programs that failed to run: " + ", ".join(sorted(failed)) + "."]
os.makedirs(os.path.dirname(out_path), exist_ok=True)
with open(out_path, "w") as f:
    f.write("\n".join(lines) + "\n")
print(f"run-benchmarks: wrote {out_path}: {met} met, {missed} missed, {unmeasured} not measured")
EOF
exit $failed
