#!/usr/bin/env python3
"""Times the game's binary on the largest inputs a hostile file may hold.

Each figure sits beside an anchor timed in the same round: the same run on
an input of the same size without the costly part (plain frames, one
pointer, a small data file), so the ratio says what the content costs and
a busy machine moves both alike. Several rounds; the range is printed.

  python3 bench/hostile_inputs.py build/release/app/deskbound [rounds]
"""
import os
import resource
import subprocess
import sys
import tempfile
import time

HEAD = "deskbound-replay 1\nseed 1\nticks 2\nscreen 800 600\nframes\n"


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def run(binary, args, limit_bytes=None):
    """Seconds taken, the exit status, and the peak resident kB."""
    def cap():
        if limit_bytes:
            resource.setrlimit(resource.RLIMIT_AS, (limit_bytes, limit_bytes))
    start = time.perf_counter()
    p = subprocess.run([binary, "--headless"] + args, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, preexec_fn=cap, timeout=600)
    seconds = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    return seconds, p.returncode, peak, p.stderr.decode(errors="replace")


def main():
    binary = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = os.path.join(root, "data")
    tmp = tempfile.mkdtemp(prefix="deskbound-hostile-")
    store = os.path.join(tmp, "store")
    f = lambda name: os.path.join(tmp, name)

    write(f("plain80k.replay"), HEAD + "16667\n" * 80000)
    write(f("values80k.replay"), HEAD + "".join("16667 vk%d=1\n" % i for i in range(80000)))
    one = " ".join("d0:1,1 u0:1,1" for _ in range(20))
    write(f("onepointer.replay"), HEAD + ("16667 %s\n" % one) * 10000)
    write(f("ids400k.replay"), HEAD + "".join(
        "16667 " + " ".join("d%d:1,1" % j for j in range(i, i + 40)) + "\n"
        for i in range(0, 400000, 40)))
    write(f("empty64m.replay"), HEAD + "0\n" * ((64 << 20) // 2 - 64))
    os.makedirs(f("keys"), exist_ok=True)
    os.makedirs(f("small"), exist_ok=True)
    for name in os.listdir(data):
        for d in ("keys", "small"):
            with open(os.path.join(data, name)) as src:
                write(os.path.join(tmp, d, name), src.read())
    write(f("keys/settings.json"), "{" + ",".join('"k%05d":1' % i for i in range(95000)) + "}")
    write(f("small/settings.json"), '{"k0":1}')

    replay = lambda name: ["--data", data, "--store-dir", store, "--replay", f(name)]
    figures = [
        ("80,000 stored values, each its own key", replay("values80k.replay"),
         replay("plain80k.replay"), "80,000 plain frames", None),
        ("400,000 pointer ids, none released", replay("ids400k.replay"),
         replay("onepointer.replay"), "the same 400,000 events of one pointer", None),
        ("95,000 keys refused (a 950 KB settings file)",
         ["--data", f("keys"), "--store-dir", store, "--seconds", "1"],
         ["--data", f("small"), "--store-dir", store, "--seconds", "1"],
         "a one-key settings file refused", None),
    ]
    rows = []
    for what, args, anchor_args, anchor_what, _ in figures:
        times, anchors = [], []
        for _ in range(rounds):
            a, _, _, _ = run(binary, anchor_args)
            t, status, _, err = run(binary, args)
            times.append(t)
            anchors.append(a)
        ratios = [t / a for t, a in zip(times, anchors)]
        rows.append((what, "%.2f-%.2f s" % (min(times), max(times)), anchor_what,
                     "%.2f-%.2f s" % (min(anchors), max(anchors)),
                     "%.1f-%.1f" % (min(ratios), max(ratios)), str(status)))
    # The 64 MiB recording: its memory, in a child of its own for the peak.
    peaks, times = [], []
    for _ in range(rounds):
        code = ("import resource,subprocess,sys,time;s=time.perf_counter();"
                "r=subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL,"
                "preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS,(1<<30,1<<30)));"
                "print(time.perf_counter()-s, r.returncode,"
                " resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
        out = subprocess.run([sys.executable, "-c", code, binary, "--headless"] +
                             replay("empty64m.replay"), capture_output=True, text=True).stdout
        t, status, peak = out.split()
        times.append(float(t))
        peaks.append(int(peak) // 1024)
    rows.append(("a 64 MiB recording of empty frames, under ulimit -v 1 GiB",
                 "%.2f-%.2f s, %d-%d MB resident" % (min(times), max(times), min(peaks), max(peaks)),
                 "the 1 GiB limit", "", "", status))
    print("| input | time | anchor | anchor time | ratio | status |")
    print("|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


if __name__ == "__main__":
    main()
