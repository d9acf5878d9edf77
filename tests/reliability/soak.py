#!/usr/bin/env python3
"""Soak: 1,000 levels of autoplay headless, by default on the AddressSanitizer + LeakSanitizer +
UBSan build: no crash, no sanitizer report, no leak at exit, and memory flat once the first
levels are behind (resident memory read from /proc/PID/status while the game runs).

The game is told to play one level more than counted, so the last reading is taken with the game
still running; LeakSanitizer then checks the normal exit. Levels are counted from the analytics
file the game appends to (three lines a level; a trace of 1,000 levels would be gigabytes). A
level that does not end is a stall: the run is stopped and the check fails, naming the level.
"""

import argparse
import json
import os
import subprocess
import sys
import time
from pathlib import Path

import harness

# ASan keeps freed memory in quarantine (256 MB by default) to catch use after free; a run's
# resident size grows until the quarantine is full, which a default-sized one would reach only
# after many levels and look like a leak. A small one is full within the first level.
ASAN_OPTIONS = "detect_leaks=1:quarantine_size_mb=32:malloc_context_size=20"
MARKS = (1, 10, 100, 500, 1000)
# Growth from level 10 to the last level allowed before "memory is not flat": allocator
# fragmentation and the caches of a long run, nothing that grows with the levels played.
GROWTH_ALLOWED = 0.10
GROWTH_FLOOR_KIB = 8 * 1024
# Wall seconds without a finished level before the run counts as stalled (a level takes well
# under a second even under the sanitizers).
STALL_SECONDS = 120


def status_kib(pid):
    """VmRSS and VmHWM of a running process, in KiB."""
    out = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(("VmRSS:", "VmHWM:")):
                    key, value = line.split(":", 1)
                    out[key] = int(value.split()[0])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    harness.add_common_args(p, build_dir="build-relasan")
    p.add_argument("--levels", type=int, default=1000)
    p.add_argument("--seed", type=int, default=3)
    args = p.parse_args()
    harness.require_rumbo(args.rumbo)
    marks = sorted({m for m in MARKS if m <= args.levels} | {args.levels})

    stalled = None
    with harness.WorkDir(args, "rumbo-soak-") as work:
        data = work / "data"
        analytics = data / "analytics.jsonl"
        env = dict(os.environ, ASAN_OPTIONS=ASAN_OPTIONS, UBSAN_OPTIONS="print_stacktrace=1")
        cmd = harness.headless_command(args.rumbo, data, None, seed=args.seed,
                                       extra=["--autoplay", "--levels", str(args.levels + 1)])
        started = time.monotonic()
        with open(work / "stderr.txt", "w") as err:
            proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=err, env=env)
            readings = {}
            finished = won = 0
            offset = 0
            pending = b""
            last_started = None
            last_progress = time.monotonic()
            while proc.poll() is None:
                time.sleep(0.02)
                if not analytics.exists():
                    continue
                with open(analytics, "rb") as f:
                    f.seek(offset)
                    chunk = f.read()
                offset += len(chunk)
                lines = (pending + chunk).split(b"\n")
                pending = lines.pop()
                for line in lines:
                    if b'"progression"' not in line:
                        continue
                    event = json.loads(line)
                    if event.get("status") == "start":
                        last_started = event
                        continue
                    if event.get("status") not in ("complete", "fail"):
                        continue
                    finished += 1
                    won += event["status"] == "complete"
                    last_progress = time.monotonic()
                    if finished in marks:
                        readings[finished] = status_kib(proc.pid)
                        if finished % 100 == 0 or finished in (1, 10):
                            print(f"  ... level {finished}: {readings[finished]}")
                            sys.stdout.flush()
                if time.monotonic() - last_progress > STALL_SECONDS:
                    stalled = last_started
                    proc.kill()
                    proc.wait()
                    break
        elapsed = time.monotonic() - started
        stderr = (work / "stderr.txt").read_text(errors="replace")

    failures = []
    if stalled is not None:
        failures.append(f"level {finished + 1} never ended: {STALL_SECONDS} s without a result after "
                        f"{stalled.get('id')} at {stalled.get('t', 0):.1f} s of game time (seed {args.seed})")
    elif proc.returncode != 0:
        failures.append(f"exit status {proc.returncode}")
    report = harness.sanitizer_report(stderr)
    if report:
        failures.append(f"sanitizer report:\n{report}")
    if finished < args.levels:
        failures.append(f"only {finished} levels finished")
    first = readings.get(min(10, args.levels), {})
    last = readings.get(args.levels, {})
    growth = None
    if first.get("VmRSS") and last.get("VmRSS"):
        growth = last["VmRSS"] - first["VmRSS"]
        if growth > max(GROWTH_FLOOR_KIB, GROWTH_ALLOWED * first["VmRSS"]):
            failures.append(f"resident memory grew by {growth} KiB from level 10 to level {args.levels}")
    else:
        failures.append("memory was not read at level 10 and at the last level")

    print(f"soak: {args.levels} levels of `--autoplay` on {args.rumbo.parent.name}/{args.rumbo.name}"
          f" (ASAN_OPTIONS={ASAN_OPTIONS})")
    harness.figure("levels finished (won)", f"{finished} ({won})")
    harness.figure("exit status", proc.returncode)
    harness.figure("sanitizer or leak reports", "none" if not report else "YES")
    for m in marks:
        r = readings.get(m, {})
        harness.figure(f"at level {m}: VmRSS / VmHWM",
                       f"{r.get('VmRSS', 0) / 1024:.1f} / {r.get('VmHWM', 0) / 1024:.1f}", "MiB")
    if growth is not None:
        harness.figure(f"VmRSS change, level 10 to {args.levels}", f"{growth / 1024:+.1f}", "MiB")
    harness.figure("wall time", f"{elapsed:.0f}", "s")
    return harness.verdict(failures)


if __name__ == "__main__":
    sys.exit(main())
