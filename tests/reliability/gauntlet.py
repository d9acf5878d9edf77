#!/usr/bin/env python3
"""Gauntlet: seeded bot runs of the wave mode on a save that has level progress.

The runs end by themselves (--levels counts finished gauntlets), every run's score enters the
stored table of bests in order, the coins of every run are paid, the most waves cleared is kept,
and the level cycle is left alone: the stored Level is what it was, and no progression event (the
levels' analytics) is sent while a gauntlet is played; the mode's own events are design events.
"""

import argparse
import re
import subprocess
import sys
from pathlib import Path

import harness

RUNS = 3
TABLE = 5
# Far more game time than three runs take: a run that never ends fails on this instead of hanging.
TIME_LIMIT = 3600


def texts(records, name):
    return [r["text"] for r in records if r.get("ev") == "text" and r.get("object") == name and r.get("text")]


def design(records, prefix):
    return [r["id"] for r in records
            if r.get("ev") == "analytics" and r.get("type") == "design" and r.get("id", "").startswith(prefix)]


def check(rumbo, work, seed):
    failures = []
    data = work / "data"
    before = harness.make_saved_game(rumbo, data, seed=5, levels=2)
    trace = work / "gauntlet.jsonl"
    cmd = harness.headless_command(rumbo, data, trace=trace, seed=seed,
                                   extra=["--autoplay", "--mode", "gauntlet", "--levels", str(RUNS),
                                          "--time-limit", str(TIME_LIMIT)])
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600)
    records = harness.read_trace(trace)
    ends = [r.get("reason") for r in records if r.get("ev") == "end"]
    if run.returncode != 0 or ends != ["levels"]:
        failures.append(f"the gauntlet run ended with status {run.returncode}, end {ends}: {run.stderr[-600:]}")
        return failures

    scores = [int(t.split()[-1]) for t in texts(records, "gauntletResultScore")]
    coins = [int(re.match(r"\+(\d+) \$", t).group(1)) for t in texts(records, "gauntletResultCoins")]
    # Waves cleared per run: the highest "gauntlet:wave:N" between one start and the next.
    cleared, current = [], None
    for r in records:
        if r.get("ev") != "analytics" or r.get("type") != "design":
            continue
        if r["id"] == "gauntlet:start":
            current = 0
        elif r["id"].startswith("gauntlet:wave:") and current is not None:
            current = int(r["id"].rsplit(":", 1)[1])
        elif r["id"] == "gauntlet:over" and current is not None:
            cleared.append(current)
            current = None
    harness.figure("gauntlets finished", len(scores))
    harness.figure("scores", ", ".join(map(str, scores)))
    harness.figure("waves cleared", ", ".join(map(str, cleared)))
    harness.figure("coins paid", ", ".join(map(str, coins)))

    if len(scores) != RUNS or len(cleared) != RUNS:
        failures.append(f"{RUNS} results expected, saw {len(scores)} scores and {len(cleared)} ends")
    if len(design(records, "gauntlet:start")) != RUNS:
        failures.append("every run sends one gauntlet:start design event")
    if any(c < 1 for c in cleared):
        failures.append(f"the bot should clear the first wave of every run, cleared {cleared}")
    progression = [r for r in records if r.get("ev") == "analytics" and r.get("type") == "progression"]
    if progression:
        failures.append(f"a gauntlet sent the levels' progression events: {progression[:3]}")

    store = harness.check_store(data / "save.db")
    if not store.ok:
        failures.append(f"the save is damaged: {store.detail}")
        return failures
    after = store.values
    if after.get("Level") != before.get("Level"):
        failures.append(f"the stored Level moved: {before.get('Level')} -> {after.get('Level')}")
    table = [after[f"GauntletBest{i}"] for i in range(1, TABLE + 1) if f"GauntletBest{i}" in after]
    if table != sorted(scores, reverse=True)[:TABLE]:
        failures.append(f"the table of bests {table} is not the runs' scores {scores} in order")
    if after.get("GauntletRuns") != RUNS:
        failures.append(f"GauntletRuns is {after.get('GauntletRuns')}, not {RUNS}")
    if cleared and after.get("GauntletBestWaves") != max(cleared):
        failures.append(f"GauntletBestWaves is {after.get('GauntletBestWaves')}, the runs cleared {cleared}")
    if after.get("Currency", 0) != before.get("Currency", 0) + sum(coins):
        failures.append(f"coins {before.get('Currency', 0)} + {sum(coins)} paid should make "
                        f"{before.get('Currency', 0) + sum(coins)}, the save holds {after.get('Currency')}")
    if sum(coins) <= 0:
        failures.append("no coins were paid for the landed hits")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    harness.add_common_args(parser)
    parser.add_argument("--seed", type=int, default=11)
    args = parser.parse_args()
    harness.require_rumbo(args.rumbo)
    print(f"gauntlet: {RUNS} seeded bot runs (--seed {args.seed}) on a save with level progress")
    with harness.WorkDir(args, "rumbo-gauntlet-") as work:
        failures = check(args.rumbo, Path(work), args.seed)
    return harness.verdict(failures)


if __name__ == "__main__":
    sys.exit(main())
