#!/usr/bin/env python3
"""Does each difficulty ask for counters? Two players fight the first level of a fresh save on one
seed after another, on every difficulty, and the table says how many fights each won:

  masher   scripted input that presses HIT every 0.3 s from the start of the fight: it never
           moves and never counters (each press dashes at the enemy the game picks)
  bot      the --autoplay player: walks at its enemy, hits in reach and shields against warned
           attacks, as a competent but fallible person does

A Hard worth the name stops the masher (at most 1 fight in 5) and still lets the bot win most.

  bench/difficulty_check.py [--rumbo build/ci/rumbo] [--seeds 30] [--jobs 4] [--only hard]

Each fight is a headless run on the fixed clock, so a seed replays the same fight; the difficulty
is put in the save before the run as the settings panel would store it.
"""

import argparse
import concurrent.futures
import json
import sqlite3
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
DIFFICULTIES = {"easy": -1, "normal": 0, "hard": 1}
PRESS_EVERY = 0.3     # s between the masher's presses
FIGHT_FROM = 7.0      # s: the fight has started by then on every seed (the menu's play at 3 s)
GAME_SECONDS = 240.0  # no fight lasts this long; a run that does is reported as undecided


def masher_script(path: Path):
    lines = [{"at": 3.0, "do": "click", "target": "playButton"}]
    # The prompt takes the first touch; a second one covers a slower load.
    lines += [{"at": at, "do": "tap"} for at in (6.0, 6.5)]
    at = FIGHT_FROM
    while at < GAME_SECONDS:
        lines.append({"at": round(at, 3), "do": "click", "target": "hitButton"})
        at += PRESS_EVERY
    path.write_text("".join(json.dumps(line) + "\n" for line in lines))


def fight(rumbo: Path, work: Path, player: str, difficulty: str, seed: int, script: Path):
    """One level: 'won', 'lost' or 'undecided', and the player's health left when it is known."""
    data = work / f"{player}-{difficulty}-{seed}"
    data.mkdir(parents=True)
    with sqlite3.connect(data / "save.db") as db:
        db.execute("CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")
        db.execute("INSERT INTO store VALUES ('Difficulty', ?)", (DIFFICULTIES[difficulty],))
    # Beside the save, not in its folder: the game refuses to write a trace among its own files.
    trace = work / f"{player}-{difficulty}-{seed}.trace.jsonl"
    cmd = [str(rumbo), "--headless", "--seed", str(seed), "--levels", "1", "--time-limit",
           str(GAME_SECONDS), "--data-dir", str(data), "--trace", str(trace)]
    cmd += ["--autoplay"] if player == "bot" else ["--input", str(script)]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({run.returncode}):\n{run.stderr[-2000:]}")
    result, health = "undecided", None
    for line in trace.read_text().splitlines():
        rec = json.loads(line)
        if rec.get("ev") == "analytics" and rec.get("type") == "progression":
            if rec.get("status") == "complete":
                result = "won"
            elif rec.get("status") == "fail":
                result = "lost"
        elif rec.get("ev") == "slider" and rec.get("object") == "healthBar":
            health = rec.get("value")
    return result, health


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rumbo", type=Path, default=REPO / "build" / "ci" / "rumbo")
    parser.add_argument("--seeds", type=int, default=30)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--only", choices=sorted(DIFFICULTIES), action="append",
                        help="measure only this difficulty (may be given more than once)")
    args = parser.parse_args()
    if not args.rumbo.exists():
        sys.exit(f"no game at {args.rumbo} (build it, or name it with --rumbo)")
    difficulties = args.only or list(DIFFICULTIES)
    seeds = range(args.first_seed, args.first_seed + args.seeds)

    with tempfile.TemporaryDirectory(prefix="rumbo-difficulty-") as tmp:
        work = Path(tmp)
        script = work / "masher.jsonl"
        masher_script(script)
        jobs = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for d in difficulties:
                for player in ("masher", "bot"):
                    for s in seeds:
                        jobs[(d, player, s)] = pool.submit(fight, args.rumbo, work, player, d, s, script)
        results = {k: f.result() for k, f in jobs.items()}

    print(f"{'difficulty':<11}{'masher won':>12}{'bot won':>10}{'undecided':>11}   "
          f"(of {args.seeds} seeds, {args.first_seed}..{args.first_seed + args.seeds - 1})")
    for d in difficulties:
        wins = {p: sum(results[(d, p, s)][0] == "won" for s in seeds) for p in ("masher", "bot")}
        open_ = sum(results[(d, p, s)][0] == "undecided" for p in ("masher", "bot") for s in seeds)
        print(f"{d:<11}{wins['masher']:>9}/{args.seeds:<2}{wins['bot']:>7}/{args.seeds:<2}{open_:>11}")
    lost = [f"{p} {d} seed {s}" for (d, p, s), (r, _) in sorted(results.items()) if r == "undecided"]
    if lost:
        print("undecided: " + ", ".join(lost))


if __name__ == "__main__":
    main()
