#!/usr/bin/env python3
"""Every fight ends: `--autoplay --levels N` over many seeds, each run finishing all its levels.

A fight that can freeze (an attacker that never arrives and a director that waits for it for
good) shows as a run whose levels stop ending while the process spins. Each run is watched through
the analytics file the game appends to (a start and a result line per level; a trace of a thousand
levels would be gigabytes): a run that goes STALL_SECONDS of wall time without a result is stopped
and named with its seed and level. The whole scan is bounded by --wall-limit; seeds not reached by
then are reported, and fail the check, so a bound too small never passes quietly.

  fights_end.py --seeds 1-10 --levels 400          what CI runs (well under a minute on 2 cores)
  fights_end.py --seeds 1-100 --levels 1000        the full scan (about 7 minutes on 4 jobs)
"""

import argparse
import json
import os
import subprocess
import sys
import time
from pathlib import Path

import harness

# A level takes a few hundredths of a second headless; a minute without one is a stall, whatever
# else the machine is doing.
STALL_SECONDS = 60


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-", 1)
            seeds.extend(range(int(a), int(b) + 1))
        else:
            seeds.append(int(part))
    if not seeds:
        raise argparse.ArgumentTypeError("no seeds")
    return seeds


class Run:
    """One seed's run and what its analytics file has said so far."""

    def __init__(self, rumbo, work, seed, levels):
        self.seed = seed
        self.levels = levels
        self.data = work / f"seed{seed}"
        self.analytics = self.data / "analytics.jsonl"
        self.finished = self.won = 0
        self.last_started = None
        self.offset = 0
        self.pending = b""
        self.stalled = False
        self.started = self.last_progress = time.monotonic()
        cmd = harness.headless_command(rumbo, self.data, None, seed=seed,
                                       extra=["--autoplay", "--levels", str(levels)])
        self.err = open(work / f"seed{seed}.stderr", "w")
        self.proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=self.err)

    def poll(self):
        """Reads what the run appended; True once it is over (ended, stalled or killed)."""
        if self.analytics.exists():
            with open(self.analytics, "rb") as f:
                f.seek(self.offset)
                chunk = f.read()
            self.offset += len(chunk)
            lines = (self.pending + chunk).split(b"\n")
            self.pending = lines.pop()
            for line in lines:
                if b'"progression"' not in line:
                    continue
                event = json.loads(line)
                status = event.get("status")
                if status == "start":
                    self.last_started = event
                elif status in ("complete", "fail"):
                    self.finished += 1
                    self.won += status == "complete"
                    self.last_progress = time.monotonic()
        if self.proc.poll() is not None:
            self.err.close()
            return True
        if time.monotonic() - self.last_progress > STALL_SECONDS:
            self.stop()
            self.stalled = True
            return True
        return False

    def stop(self):
        self.proc.kill()
        self.proc.wait()
        self.err.close()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    harness.add_common_args(p)
    p.add_argument("--seeds", type=parse_seeds, default=parse_seeds("1-10"), help="e.g. 1-100 or 3,7,21")
    p.add_argument("--levels", type=int, default=400, help="levels each run plays (default %(default)s)")
    p.add_argument("--jobs", type=int, default=min(2, os.cpu_count() or 1), help="runs at once")
    p.add_argument("--wall-limit", type=float, default=240, help="wall seconds for the whole scan")
    args = p.parse_args()
    harness.require_rumbo(args.rumbo)

    failures = []
    done = []
    unreached = []
    started = time.monotonic()
    with harness.WorkDir(args, "rumbo-fights-end-") as work:
        queue = list(args.seeds)
        running = []
        while queue or running:
            if time.monotonic() - started > args.wall_limit:
                for r in running:
                    r.stop()
                    unreached.append(r.seed)
                unreached.extend(queue)
                break
            while queue and len(running) < args.jobs:
                running.append(Run(args.rumbo, work, queue.pop(0), args.levels))
            time.sleep(0.05)
            for r in list(running):
                if r.poll():
                    running.remove(r)
                    done.append(r)
                    if len(done) % 10 == 0:
                        print(f"  ... {len(done)} of {len(args.seeds)} seeds")
                        sys.stdout.flush()
        elapsed = time.monotonic() - started
        for r in sorted(done, key=lambda r: r.seed):
            where = ""
            if r.last_started is not None:
                where = f" (level {r.finished + 1} started at {r.last_started.get('t', 0):.1f} s of game time)"
            if r.stalled:
                failures.append(f"seed {r.seed}: no level ended for {STALL_SECONDS} s after {r.finished} "
                                f"levels{where}")
            elif r.proc.returncode != 0:
                failures.append(f"seed {r.seed}: exit status {r.proc.returncode} after {r.finished} levels")
            elif r.finished < args.levels:
                failures.append(f"seed {r.seed}: ended after {r.finished} of {args.levels} levels")
    if unreached:
        failures.append(f"the {args.wall_limit:.0f} s bound ran out before seeds {unreached} ended")

    levels = sum(r.finished for r in done)
    won = sum(r.won for r in done)
    print(f"fights end: `--autoplay --levels {args.levels}` for {len(args.seeds)} seeds "
          f"({args.seeds[0]}..{args.seeds[-1]}), {args.jobs} at a time")
    harness.figure("runs that finished every level", f"{len(done) - len([f for f in failures if f.startswith('seed')])}"
                   f" of {len(args.seeds)}")
    harness.figure("levels finished (won)", f"{levels} ({won})")
    harness.figure("wall time", f"{elapsed:.0f}", "s")
    return harness.verdict(failures)


if __name__ == "__main__":
    sys.exit(main())
