#!/usr/bin/env python3
"""Save durability under SIGKILL.

Runs `rumbo --headless --autoplay` again and again on one data directory and kills each run with
SIGKILL at a random moment (seeded), as a phone's system kills a game in the background. After
every kill:
  - save.db opens and `PRAGMA integrity_check` answers ok, and the game never moved it aside;
  - "Level" and "Currency" never went down from one kill to the next;
  - they are at least what the trace's last `store` records say was written (the store traces a
    write only after it committed, so a traced write is an acknowledged one); a value one write
    ahead of the trace is a write that committed just before the kill, not a fault;
  - the next run reads the same coins back (the menu's coin label).

Figures: kills, corrupt stores (must be 0), lost acknowledged writes (must be 0).
"""

import argparse
import random
import signal
import subprocess
import sys
import time
from pathlib import Path

import harness

KEYS = ("Level", "Currency")


def kill_delay(rng: random.Random, level_wall: float):
    """Wall seconds to let a run live. A third of the kills land in the first moments of a run
    (opening, recovering and checkpointing the store), the rest anywhere in its first few levels,
    where the level results are written. `level_wall` is how long the first level takes on this
    machine now, so a slow or busy machine still reaches the writes."""
    if rng.random() < 1 / 3:
        return rng.uniform(0.0, 0.05)
    return rng.uniform(0.02, max(0.8, 4 * level_wall))


def time_first_level(rumbo, work: Path):
    """Wall seconds of a clean run from launch to its first finished level."""
    started = time.monotonic()
    subprocess.run(harness.headless_command(rumbo, work / "calibrate", seed=1, extra=["--autoplay", "--levels", "1"]),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600, check=True)
    return time.monotonic() - started


def coins_shown(records):
    """The coins the first main menu of a run showed once it had read the store, or None if the
    run was killed before that was certain. The label is built showing "0 $" and the menu sets
    the stored coins on its first frame; a label only traces changes, so the value is the last
    one at or before that frame, known once any later frame has left a record."""
    menu = next((r["frame"] for r in records if r.get("ev") == "scene" and r.get("op") == "activate"
                 and r.get("name") == "MainMenu"), None)
    if menu is None or not any(r["frame"] >= menu + 2 for r in records):
        return None
    shown = None
    for r in records:
        if r["frame"] > menu + 1:
            break
        if r.get("ev") == "text" and r.get("object") == "coinsText":
            shown = r.get("text", "")
    try:
        return int(shown.split()[0])
    except (AttributeError, ValueError, IndexError):
        return None


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    harness.add_common_args(p)
    p.add_argument("--kills", type=int, default=500, help="kills in the run (default %(default)s)")
    p.add_argument("--quick", action="store_true", help="30 kills, for CI")
    p.add_argument("--seed", type=int, default=20240601, help="seeds the kill moments and the runs")
    args = p.parse_args()
    if args.quick:
        args.kills = 30
    harness.require_rumbo(args.rumbo)
    rng = random.Random(args.seed)

    corrupt = lost = went_down = read_back_wrong = crashed = ahead = 0
    problems = []
    started = time.monotonic()
    with harness.WorkDir(args, "rumbo-kill-") as work:
        data = work / "data"
        data.mkdir()
        level_wall = time_first_level(args.rumbo, work)
        previous = {k: 0 for k in KEYS}
        for i in range(args.kills):
            trace = work / f"trace-{i % 2}.jsonl"  # the last two, for a look after a failure
            trace.unlink(missing_ok=True)
            cmd = harness.headless_command(args.rumbo, data, trace, seed=rng.randrange(1, 1 << 30),
                                           extra=["--autoplay"])
            with open(work / "stderr.txt", "wb") as err:
                proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=err)
                try:
                    proc.wait(timeout=kill_delay(rng, level_wall))
                except subprocess.TimeoutExpired:
                    proc.send_signal(signal.SIGKILL)
                    proc.wait()
            if proc.returncode != -signal.SIGKILL:
                crashed += 1
                problems.append(f"kill {i}: the run ended by itself with status {proc.returncode}: "
                                f"{(work / 'stderr.txt').read_text(errors='replace')[-1500:]}")

            store = harness.check_store(data / "save.db")
            aside = sorted(data.glob("save.db.corrupt-*"))
            if not store.ok or aside:
                corrupt += 1
                problems.append(f"kill {i}: store damaged: {store.detail}; moved aside: {[a.name for a in aside]}")
                # Carry on from what is there; every later kill counts its own faults.
                for a in aside:
                    a.rename(work / f"{a.name}.kill{i}")

            records = harness.read_trace(trace)
            traced = harness.last_store_values(records)
            shown = coins_shown(records)
            if shown is not None and shown != previous["Currency"]:
                read_back_wrong += 1
                problems.append(f"kill {i}: the menu showed {shown} coins, the save held {previous['Currency']}")
            if store.ok:
                for key in KEYS:
                    now = store.get(key)
                    if now < previous[key]:
                        went_down += 1
                        problems.append(f"kill {i}: {key} went down from {previous[key]} to {now}")
                    acknowledged = traced.get(key, previous[key])
                    if now < acknowledged:
                        lost += 1
                        problems.append(f"kill {i}: {key} is {now} but the trace acknowledged {acknowledged}")
                    elif now > acknowledged:
                        # Committed, then killed before the trace record: the level's one write
                        # of the key in flight.
                        if key == "Level" and now != acknowledged + 1:
                            lost += 1
                            problems.append(f"kill {i}: Level is {now}, two or more writes past the trace ({acknowledged})")
                        ahead += 1
                    previous[key] = max(previous[key], now)
            if (i + 1) % 100 == 0:
                print(f"  ... {i + 1} kills, Level {previous['Level']}, Currency {previous['Currency']}")
                sys.stdout.flush()

    elapsed = time.monotonic() - started
    print(f"save durability: {args.kills} SIGKILLs of `rumbo --headless --autoplay` on one data directory")
    harness.figure("kills", args.kills)
    harness.figure("corrupt stores", corrupt)
    harness.figure("lost acknowledged writes", lost)
    harness.figure("values that went down", went_down)
    harness.figure("runs that read back other coins than saved", read_back_wrong)
    harness.figure("runs that ended before their kill", crashed)
    harness.figure("writes committed just before a kill", ahead)
    harness.figure("final Level / Currency", f"{previous['Level']} / {previous['Currency']}")
    harness.figure("wall time", f"{elapsed:.0f} s (first level of a clean run: {level_wall:.2f} s)")
    for line in problems[:20]:
        print("  !", line)
    bad = corrupt + lost + went_down + read_back_wrong + crashed
    if previous["Level"] == 0:
        print("  ! no level was ever saved: the kills came too early to test anything")
        bad += 1
    print("PASS" if bad == 0 else "FAIL")
    return 0 if bad == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
