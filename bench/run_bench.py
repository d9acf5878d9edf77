#!/usr/bin/env python3
"""The performance suite: one table of the figures that matter, each beside the previous run's.

  level          frames per second of a fight under way, headless (level_bench): a standard
                 group, and stress groups of 64 and 1,024 enemies; peak memory of each
  autoplay run   the whole level cycle (first scene, menu, loading, fight, result) played by the
                 bot for 10 levels: frames per second and peak memory of the process
  launch         wall time from launching `rumbo --headless` to the end of its first menu frame
                 (the first scene's 2 s run unpaced), median of 5
  micro          the engine benchmarks (engine_bench, physics_bench, animation_bench) with a
                 short minimum time

The figures of the last run are kept in bench/results/last.json (commit it with a change that
moves them); the previous file's figures make the "before" column.
"""

import argparse
import json
import os
import platform
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
RESULTS = REPO / "bench" / "results" / "last.json"
MICRO = ("engine_bench", "physics_bench", "animation_bench")
LEVEL_FILTERS = {
    "level: standard group": "BM_StandardLevel",
    "level: stress group of 64": "BM_StressLevel/64/",
    "level: stress group of 1024": "BM_StressLevel/1024/",
}


def timed(cmd, **kw):
    """Runs under /usr/bin/time -v: (completed process, wall seconds, peak RSS in KiB)."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        started = time.perf_counter()
        run = subprocess.run(["/usr/bin/time", "-v", "-o", report.name] + cmd, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, **kw)
        wall = time.perf_counter() - started
        text = open(report.name).read()
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", text)
    if run.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed ({run.returncode}):\n{run.stderr[-3000:]}")
    return run, wall, int(peak.group(1)) if peak else 0


def level_figures(build, figures):
    exe = build / "bench" / "level_bench"
    for name, flt in LEVEL_FILTERS.items():
        run, _, peak = timed([str(exe), f"--benchmark_filter={flt}", "--benchmark_format=json"])
        found = json.loads(run.stdout)["benchmarks"] if run.stdout.strip() else []
        if not found:
            sys.exit(f"{exe.name}: no benchmark matches {flt}")
        bench = found[0]
        figures[f"{name}: frames/s"] = (bench["frames_per_s"], "fps", "higher")
        figures[f"{name}: ms/frame"] = (1000.0 / bench["frames_per_s"], "ms", "lower")
        figures[f"{name}: peak memory"] = (peak / 1024, "MiB", "lower")


def autoplay_figures(build, figures, levels=10):
    with tempfile.TemporaryDirectory(prefix="rumbo-bench-") as tmp:
        trace = Path(tmp) / "trace.jsonl"
        cmd = [str(build / "rumbo"), "--headless", "--autoplay", "--levels", str(levels), "--seed", "3",
               "--data-dir", str(Path(tmp) / "data"), "--trace", str(trace)]
        _, wall, peak = timed(cmd)
        last = json.loads(trace.read_text().splitlines()[-1])
    figures[f"autoplay run, {levels} levels: frames/s"] = (last["frame"] / wall, "fps", "higher")
    figures[f"autoplay run, {levels} levels: peak memory"] = (peak / 1024, "MiB", "lower")


def launch_figures(build, figures, runs=5):
    walls = []
    with tempfile.TemporaryDirectory(prefix="rumbo-bench-") as tmp:
        trace = Path(tmp) / "trace.jsonl"
        for i in range(runs):
            # The menu activates at the end of frame 122 (2.033 s); its first frame is frame 123,
            # the last one a 2.04 s limit lets run.
            cmd = [str(build / "rumbo"), "--headless", "--time-limit", "2.04", "--data-dir",
                   str(Path(tmp) / f"data{i}"), "--trace", str(trace)]
            _, wall, _ = timed(cmd)
            records = [json.loads(l) for l in trace.read_text().splitlines()]
            if not any(r.get("ev") == "scene" and r.get("op") == "activate" and r.get("name") == "MainMenu"
                       for r in records):
                sys.exit("the launch run never reached the main menu")
            walls.append(wall)
    figures["launch to first menu frame"] = (statistics.median(walls) * 1000, "ms", "lower")


def micro_figures(build, figures, min_time):
    for name in MICRO:
        exe = build / "bench" / name
        run = subprocess.run([str(exe), f"--benchmark_min_time={min_time}", "--benchmark_format=json"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.exit(f"{exe} failed ({run.returncode}):\n{run.stderr[-3000:]}")
        for b in json.loads(run.stdout)["benchmarks"]:
            if b.get("run_type") == "aggregate":
                continue
            unit = b.get("time_unit", "ns")
            figures[f"{name}: {b['name']}"] = (b["real_time"], unit, "lower")
            if "per_item" in b:
                figures[f"{name}: {b['name']} per item"] = (b["per_item"] * 1e9, "ns", "lower")


def change(now, before, better):
    if before is None or before == 0:
        return ""
    pct = (now - before) / before * 100
    good = (pct > 0) == (better == "higher")
    mark = "" if abs(pct) < 5 else (" better" if good else " WORSE")
    return f"{pct:+.1f}%{mark}"


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", type=Path, default=Path(os.environ.get("RUMBO_BUILD_REL", REPO / "build-rel")))
    p.add_argument("--min-time", default="0.05", help="micro-benchmarks' minimum time, seconds")
    p.add_argument("--no-save", action="store_true", help="do not replace bench/results/last.json")
    p.add_argument("--only", choices=["level", "autoplay", "launch", "micro"], action="append")
    args = p.parse_args()
    build = args.build.resolve()
    previous = json.loads(RESULTS.read_text()) if RESULTS.exists() else {}
    before = previous.get("figures", {})

    figures = {}
    parts = args.only or ["level", "autoplay", "launch", "micro"]
    if "level" in parts:
        level_figures(build, figures)
    if "autoplay" in parts:
        autoplay_figures(build, figures)
    if "launch" in parts:
        launch_figures(build, figures)
    if "micro" in parts:
        micro_figures(build, figures, args.min_time)

    width = max(len(k) for k in figures) + 2
    print(f"{'figure':<{width}} {'now':>14} {'before':>14}  change")
    print("-" * (width + 46))
    for key, (value, unit, better) in figures.items():
        old = before.get(key, {}).get("value")
        old_text = f"{old:,.2f} {unit}" if old is not None else "-"
        print(f"{key:<{width}} {f'{value:,.2f} {unit}':>14} {old_text:>14}  {change(value, old, better)}")
    if previous:
        print(f"(before: {previous.get('when', '?')} on {previous.get('machine', '?')})")

    if not args.no_save:
        merged = dict(before)
        merged.update({k: {"value": round(v, 4), "unit": u, "better": b} for k, (v, u, b) in figures.items()})
        RESULTS.parent.mkdir(parents=True, exist_ok=True)
        RESULTS.write_text(json.dumps({
            "when": time.strftime("%Y-%m-%d %H:%M:%S"),
            "machine": f"{platform.node()} ({os.cpu_count()} cores)",
            "build": build.name,
            "figures": merged,
        }, indent=1, sort_keys=False) + "\n")
        print(f"saved to {RESULTS.relative_to(REPO)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
