#!/usr/bin/env python3
"""Determinism: a seed and an input replay a run exactly.

  same-seed   two headless runs with the same seed and input write identical traces, record for
              record ("t" is unscaled game time on the fixed clock, so nothing is ignored)
  golden      a short seeded run matches the trace kept in tests/data/golden-trace.jsonl; a
              mismatch prints a diff
  record      writes that trace again, after a change of behaviour that is meant:
                  scripts/reliability golden --record
              (review the diff of tests/data/golden-trace.jsonl before committing it)
"""

import argparse
import difflib
import subprocess
import sys
from pathlib import Path

import harness

GOLDEN = harness.REPO / "tests" / "data" / "golden-trace.jsonl"
# The recorded run: launch, menu, loading, one whole fight played by the bot, its result.
GOLDEN_ARGS = ["--autoplay", "--levels", "1"]
GOLDEN_SEED = 7


def run_trace(rumbo, work: Path, name, seed, extra):
    data = work / f"{name}-data"
    trace = work / f"{name}.jsonl"
    run = subprocess.run(harness.headless_command(rumbo, data, trace, seed=seed, extra=extra),
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit(f"run {name} failed with status {run.returncode}: {run.stderr[-2000:]}")
    return trace.read_text().splitlines(keepends=True)


def show_diff(expected, actual, expected_name, actual_name, limit=80):
    diff = list(difflib.unified_diff(expected, actual, expected_name, actual_name, n=3))
    for line in diff[:limit]:
        sys.stdout.write(line if line.endswith("\n") else line + "\n")
    if len(diff) > limit:
        print(f"... {len(diff) - limit} more diff lines")
    first = next((i for i, (a, b) in enumerate(zip(expected, actual)) if a != b), min(len(expected), len(actual)))
    print(f"first difference at record {first + 1} of {len(expected)} expected / {len(actual)} written")


def same_seed(args, work):
    extra = ["--autoplay", "--levels", str(args.levels)]
    a = run_trace(args.rumbo, work, "first", args.seed, extra)
    b = run_trace(args.rumbo, work, "second", args.seed, extra)
    print(f"determinism: two runs of `--autoplay --levels {args.levels} --seed {args.seed}`")
    harness.figure("records", f"{len(a)} / {len(b)}")
    if a == b:
        harness.figure("identical", "yes")
        print("PASS")
        return 0
    harness.figure("identical", "no")
    show_diff(a, b, "first run", "second run")
    print("FAIL")
    return 1


def golden(args, work):
    actual = run_trace(args.rumbo, work, "golden", GOLDEN_SEED, GOLDEN_ARGS)
    if args.record:
        GOLDEN.parent.mkdir(parents=True, exist_ok=True)
        GOLDEN.write_text("".join(actual))
        print(f"recorded {len(actual)} records to {GOLDEN.relative_to(harness.REPO)}")
        return 0
    if not GOLDEN.exists():
        print(f"no recorded trace at {GOLDEN}; record one with: scripts/reliability golden --record")
        return 1
    expected = GOLDEN.read_text().splitlines(keepends=True)
    print(f"golden trace: `{' '.join(GOLDEN_ARGS)} --seed {GOLDEN_SEED}` against "
          f"{GOLDEN.relative_to(harness.REPO)}")
    harness.figure("records", f"{len(actual)} written, {len(expected)} recorded")
    if actual == expected:
        print("PASS")
        return 0
    show_diff(expected, actual, "recorded (tests/data/golden-trace.jsonl)", "this build")
    print("If the change of behaviour is intended, record the trace again:\n"
          "    scripts/reliability golden --record\nand review its diff before committing it.")
    print("FAIL")
    return 1


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("mode", choices=["same-seed", "golden"])
    harness.add_common_args(p)
    p.add_argument("--seed", type=int, default=11, help="same-seed: the seed of both runs")
    p.add_argument("--levels", type=int, default=3, help="same-seed: levels per run")
    p.add_argument("--record", action="store_true", help="golden: write the recorded trace anew")
    args = p.parse_args()
    harness.require_rumbo(args.rumbo)
    with harness.WorkDir(args, "rumbo-determinism-") as work:
        return same_seed(args, work) if args.mode == "same-seed" else golden(args, work)


if __name__ == "__main__":
    sys.exit(main())
