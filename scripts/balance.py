#!/usr/bin/env python3
"""Measure how the shipped tuning plays with the automatic players.

Runs the headless game for every automatic policy over a range of seeds,
each game until it is lost or reaches the day cap, and writes a report with
the spread of days survived and of the final office size per policy.

    python3 scripts/balance.py [BINARY] [--data DIR] [--seeds N] [--days N]
                               [--jobs N] [--out FILE] [--no-write]

The binary is not built here; build it first (a Release build of the
`deskbound` target).  Standard library only.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
DEFAULT_BINARY = REPO / "build" / "release" / "app" / "deskbound"
POLICIES = ("idle", "greedy", "careful")
GOAL_SIZE = 8


def run_one(binary: str, policy: str, seed: int, days: int, data: str | None) -> dict:
    """Plays one game and returns its summary (days, size, money, staff, losses)."""
    with tempfile.TemporaryDirectory(prefix="deskbound-balance-") as store:
        cmd = [binary, "--headless", "--seed", str(seed), "--autoplay", policy,
               "--until-game-over", "--days", str(days), "--summary", "--store-dir", store]
        if data:
            cmd += ["--data", data]
        proc = subprocess.run(cmd, capture_output=True, text=True, check=False)
    if proc.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)} exited with {proc.returncode}: "
                           f"{proc.stderr.strip().splitlines()[-1:] or ''}")
    summary = None
    for line in proc.stdout.splitlines():
        line = line.strip()
        if line.startswith("{"):
            summary = json.loads(line)
    if summary is None:
        raise RuntimeError(f"{' '.join(cmd)} printed no summary")
    return {"policy": policy, "seed": seed, "days": int(summary["days"]),
            "size": int(summary["size"]), "money": int(summary["money"]),
            "staff": int(summary["staff"]), "lost": int(summary["losses"]) > 0}


def quartiles(values: list[int]) -> tuple[float, float, float, float, float]:
    """min, lower quartile, median, upper quartile, max."""
    ordered = sorted(values)
    if len(ordered) == 1:
        v = float(ordered[0])
        return v, v, v, v, v
    q1, q2, q3 = statistics.quantiles(ordered, n=4, method="inclusive")
    return float(ordered[0]), q1, q2, q3, float(ordered[-1])


def fmt(x: float) -> str:
    return str(int(x)) if float(x).is_integer() else f"{x:.1f}"


def fmt_value(x) -> str:
    return f"{x:g}" if isinstance(x, (int, float)) else str(x)


def spread(values: list[int]) -> str:
    lo, q1, med, q3, hi = quartiles(values)
    return f"{fmt(med)} ({fmt(lo)} / {fmt(q1)} / {fmt(q3)} / {fmt(hi)})"


def table(results: list[dict], policies: list[str], days: int) -> str:
    lines = [
        "| policy | days survived: median (min / q1 / q3 / max) "
        "| final office size: median (min / q1 / q3 / max) "
        f"| lost within {days} days | reached size >= {GOAL_SIZE} |",
        "|---|---|---|---|---|",
    ]
    for policy in policies:
        rows = [r for r in results if r["policy"] == policy]
        if not rows:
            continue
        n = len(rows)
        lost = sum(r["lost"] for r in rows)
        big = sum(r["size"] >= GOAL_SIZE for r in rows)
        lines.append(
            f"| {policy} | {spread([r['days'] for r in rows])} "
            f"| {spread([r['size'] for r in rows])} "
            f"| {100 * lost / n:.0f}% ({lost}/{n}) | {100 * big / n:.0f}% ({big}/{n}) |")
    return "\n".join(lines)


def load_tuning(data_dir: Path) -> dict:
    tuning = {}
    for name in ("game_stats", "office_stats", "employee_cv_generation_stats",
                 "employee_stats", "employee_ai_stats"):
        path = data_dir / f"{name}.json"
        try:
            tuning[name] = json.loads(path.read_text())
        except (OSError, ValueError):
            tuning[name] = {}
    return tuning


def per_size_table(office: dict, initial_size: int) -> str:
    prices = office.get("officeExpansionPrices", [])
    targets = office.get("officeExpansionMoneyTarget", [])
    costs = office.get("officeDailyCost", [])
    if not (prices and targets and costs):
        return ""

    def at(values: list[int], i: int) -> int:
        return values[i] if i < len(values) else values[-1]

    last = max(len(prices), len(targets), len(costs))
    first = max(2, int(initial_size))
    lines = ["| office size | desks | daily cost | balance that grows it | price of the next step |",
             "|---|---|---|---|---|"]
    for size in range(first, last):
        lines.append(f"| {size} | {(size - 1) ** 2} | {at(costs, size)} "
                     f"| {at(targets, size + 1)} | {at(prices, size + 1)} |")
    return "\n".join(lines)


NOTES = """\
## Tuning choices

The office starts at size {initial}: four desks and the first windows, so a
new player has room to hire from the first day. It starts with {money} in the
bank and days of {day} seconds, long enough to read a CV and answer a few
requests in a day, short enough that the daily bill is felt. The money may be
negative at {neg} day ends in a row; an idle office spends its starting money
in four days and is lost a few days later.

The first CV comes at the end of day {first_cv}, later ones every {cv_min} to
{cv_max} days with a free desk. Employees do not last: a refused request costs
twice the happiness of a lost prompt, every procrastination costs happiness
whether the player sends the employee back or not, and a happy employee
procrastinates more, so everyone ends up raging sooner or later. The flow of
candidates, not the number of desks, is what limits the staff (about nine
for a careful player), so a steady stream of CVs keeps the office alive. A
hire costs the CV's motivation times {factor} ({hire_lo} to {hire_hi}): a real
share of the starting money, small once the office runs.

Growing is triggered by the balance alone, so each target leaves, after the
price, several days of the larger office's bill in the bank: an expansion is
earned and never throws a healthy office into the red. Sizes 4 to 6 come
quickly (more desks pay for themselves while there are candidates to fill
them); from size 6 on the staff no longer grows with the office and the
daily cost climbs towards what about nine employees earn in a day, so size 7
is a long stretch of saving and size 8 a reward for a well-run office, whose
bill is then close to its income. An office that hires everyone and pays
every raise but never fires a smasher bleeds money and is lost within
weeks.

{employee_notes}
"""


def employee_notes(tuning: dict) -> str:
    stats = tuning.get("employee_stats", {})
    ai = tuning.get("employee_ai_stats", {})
    defaults = {"MoneyGenerated": 5, "MoneyLostRage": 5, "MoneyLostFly": 10, "HolidayTime": 15,
                "MinPayRaise": 10, "MaxPayRaise": 20, "minInitialHappiness": 0.7,
                "maxInitialHappiness": 1.0, "moneyFactor": 1.0, "payRaiseProbability": 0.75}
    ai_defaults = {"minRequestTime": 3, "maxRequestTime": 10, "minProcrastinateTime": 3,
                   "maxProcrastinateTime": 10, "requestAcceptedHappiness": 0.3,
                   "requestDeniedHappiness": 0.4}
    changed = [f"`{k}` {fmt_value(v)} (default {fmt_value(defaults[k])})" for k, v in stats.items()
               if k in defaults and v != defaults[k]]
    changed += [f"`{k}` {fmt_value(v)} (default {fmt_value(ai_defaults[k])})" for k, v in ai.items()
                if k in ai_defaults and v != ai_defaults[k]]
    if not changed:
        return "The employee and behaviour records keep their default values."
    return ("Employee values that differ from their defaults: " + ", ".join(changed) + ".\n\n"
            + EMPLOYEE_WHY)


EMPLOYEE_WHY = """\
`moneyFactor` is the only way to give a CV a price: with the default of 1
every CV costs 1 and hiring is no decision at all (with every other value as
here, no `careful` game was then lost early and every one reached size 8).

`HolidayTime` is shortened because with the default of 15 days an employee
works for about a minute between holidays and is then away for five, keeping
its desk filled so that no candidate comes to replace it. The office stands
half empty for most of a game and cannot grow: with every other value as
here, `careful` reached size 8 in none of the 50 seeds (median final size 4,
a quarter of its games lost by day 10). Two days keep a holiday a real loss
(two days without the employee's earnings while the bill runs) without
taking the employee out of the game.

Every other employee and behaviour value keeps its default."""


def write_report(path: Path, results: list[dict], policies: list[str], seeds: int,
                 days: int, data_dir: Path) -> None:
    tuning = load_tuning(data_dir)
    game = tuning.get("game_stats", {})
    cvs = tuning.get("employee_cv_generation_stats", {})
    stats = tuning.get("employee_stats", {})
    factor = stats.get("moneyFactor", 1.0)
    lo_h = stats.get("minInitialHappiness", 0.7)
    hi_h = stats.get("maxInitialHappiness", 1.0)
    notes = NOTES.format(
        initial=game.get("OfficeInitialSize", "?"), money=game.get("InitialMoney", "?"),
        day=game.get("DayDurationInSeconds", "?"), neg=game.get("MaxDaysWithNegativeMoney", "?"),
        first_cv=cvs.get("DaysBeforeFirstCV", "?"), cv_min=cvs.get("MinDaysForNextCV", "?"),
        cv_max=cvs.get("MaxDaysForNextCV", "?"), factor=fmt_value(factor),
        hire_lo=math.ceil(lo_h * factor), hire_hi=math.ceil(hi_h * factor),
        employee_notes=employee_notes(tuning))
    text = f"""# Balance of the default game

Measured by `scripts/balance.py`: every automatic player, seeds 1 to {seeds},
each game played until it is lost or reaches {days} day ends. Days survived
are the day ends of the game; the office size is the size when the run
stopped. Re-run with `python3 scripts/balance.py` after changing `data/`.

{table(results, policies, days)}

The players: `idle` presses Play and nothing else; `greedy` hires every CV
and accepts every request; `careful` hires while two days of running costs
stay in the bank after the hire, accepts holidays and the raises that still
leave a day of running costs, declines dearer ones, sends procrastinators
back to work and fires smashers. (A refusal usually makes the employee rage
at once, so `careful` declines only the raises it cannot afford.)

{notes}
## Office sizes

From the starting size on; the last row holds for every larger size.

{per_size_table(tuning.get("office_stats", {}), game.get("OfficeInitialSize", 2))}
"""
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary", nargs="?", default=str(DEFAULT_BINARY),
                        help=f"the deskbound binary (default {DEFAULT_BINARY.relative_to(REPO)})")
    parser.add_argument("--data", help="tuning folder to play instead of the repository's data/")
    parser.add_argument("--seeds", type=int, default=50, help="seeds 1..N (default 50)")
    parser.add_argument("--days", type=int, default=400, help="day cap of each game (default 400)")
    parser.add_argument("--policies", default=",".join(POLICIES),
                        help="comma-separated policies (default idle,greedy,careful)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1,
                        help="games played at once (default: the number of cores)")
    parser.add_argument("--out", default=str(REPO / "docs" / "balance.md"),
                        help="report to write (default docs/balance.md)")
    parser.add_argument("--no-write", action="store_true",
                        help="print the table only, write no report")
    args = parser.parse_args(argv)

    binary = Path(args.binary)
    if not binary.is_file() or not os.access(binary, os.X_OK):
        print(f"balance: no executable at {binary}; build the deskbound target first",
              file=sys.stderr)
        return 2
    if args.seeds < 1 or args.days < 1 or args.jobs < 1:
        print("balance: --seeds, --days and --jobs must be at least 1", file=sys.stderr)
        return 2
    policies = [p for p in args.policies.split(",") if p]
    data = str(Path(args.data).resolve()) if args.data else None

    jobs = [(p, s) for p in policies for s in range(1, args.seeds + 1)]
    results: list[dict] = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        # Each worker starts one game process at a time.
        futures = [pool.submit(run_one, str(binary), p, s, args.days, data) for p, s in jobs]
        try:
            for future in concurrent.futures.as_completed(futures):
                results.append(future.result())
        except RuntimeError as error:
            for f in futures:
                f.cancel()
            print(f"balance: {error}", file=sys.stderr)
            return 1
    results.sort(key=lambda r: (policies.index(r["policy"]), r["seed"]))

    print(table(results, policies, args.days))
    if not args.no_write:
        out = Path(args.out)
        write_report(out, results, policies, args.seeds, args.days,
                     Path(data) if data else REPO / "data")
        print(f"wrote {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
