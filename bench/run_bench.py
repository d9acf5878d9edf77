#!/usr/bin/env python3
"""The performance suite: one table of the figures that matter, each beside the previous run's.

  level          frames per second of a fight under way, headless (level_bench): a standard
                 group, and stress groups of 64 and 1,024 enemies; peak memory of each
  autoplay run   the whole level cycle (first scene, menu, loading, fight, result) played by the
                 bot for 10 levels, and 3 gauntlets (waves built and dropped as they come and go):
                 frames per second and peak memory of the process
  launch         wall time from launching `rumbo --headless` to the end of its first menu frame
                 (the first scene's 2 s run unpaced), median of 5
  micro          the engine benchmarks (engine_bench, physics_bench, animation_bench) with a
                 short minimum time
  peers          µs per frame of the whole level at N = 4 ... 1,024 stress enemies (level_profile)
                 beside the same movement workload in Godot 3 (when godot3-server is installed)
                 and on bare Bullet, run interleaved (rep → N → engine) in this invocation, the
                 three environments at 1,024, the cost's growth from 64 to 1,024, and the
                 standard fight with the bot against the bot-free level
  --profile      the top entries of a sampled profile (perf) of N = 4 and N = 1,024

The figures of the last run are kept in bench/results/last.json (commit it with a change that
moves them); the previous file's figures make the "before" column.
"""

import argparse
import json
import math
import os
import platform
import re
import shutil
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


def autoplay_figures(build, figures, levels=10, gauntlets=3):
    for mode, count, what in (("level", levels, "levels"), ("gauntlet", gauntlets, "gauntlets")):
        with tempfile.TemporaryDirectory(prefix="rumbo-bench-") as tmp:
            trace = Path(tmp) / "trace.jsonl"
            cmd = [str(build / "rumbo"), "--headless", "--autoplay", "--mode", mode, "--levels", str(count),
                   "--seed", "3", "--data-dir", str(Path(tmp) / "data"), "--trace", str(trace)]
            _, wall, peak = timed(cmd)
            last = json.loads(trace.read_text().splitlines()[-1])
        figures[f"autoplay run, {count} {what}: frames/s"] = (last["frame"] / wall, "fps", "higher")
        figures[f"autoplay run, {count} {what}: peak memory"] = (peak / 1024, "MiB", "lower")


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


PEER_NS = (4, 16, 64, 256, 1024)


def frames_for(n):
    """Timed frames of one peer run: enough for a stable median, bounded for the biggest crowds."""
    return 3000 if n <= 64 else 900 if n <= 256 else 300


def ours_us(build, n, environment="Environment1"):
    # 600 frames after the level's first 150, as level_bench plays them: a longer run would reach
    # the end of the fight.
    run = subprocess.run([str(build / "bench" / "level_profile"), environment, str(n), str(min(600, frames_for(n)))],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    found = re.search(r"([0-9.]+) us/frame", run.stdout)
    if run.returncode != 0 or not found:
        sys.exit(f"level_profile {environment} {n} failed ({run.returncode}):\n{run.stderr[-2000:]}")
    return float(found.group(1))


def peer_us(cmd, env=None):
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         env=dict(os.environ, **(env or {})))
    for line in run.stdout.splitlines():
        if line.startswith("RESULT"):
            kv = dict(tok.split("=", 1) for tok in line.split()[1:] if "=" in tok)
            if "us_per_frame" in kv:
                return float(kv["us_per_frame"])
    return None


def peer_figures(build, figures, reps, peers):
    godot = shutil.which("godot3-server")
    bullet = peers / "bullet" / "bench"
    engines = ["ours", "bullet"] + (["godot"] if godot else [])
    if not bullet.exists():
        engines.remove("bullet")
    samples = {(e, n): [] for e in engines for n in PEER_NS}
    envs = {env: [] for env in ("Environment1", "Environment2", "Environment3")}
    for rep in range(reps):
        for n in PEER_NS:
            for eng in engines:
                if eng == "ours":
                    v = ours_us(build, n)
                elif eng == "bullet":
                    v = peer_us([str(bullet), str(n), str(frames_for(n)), "120"])
                else:
                    v = peer_us([godot, "--path", str(peers / "godot"), "--fixed-fps", "60"],
                                {"LANG": "en", "BENCH_N": str(n), "BENCH_FRAMES": str(frames_for(n)),
                                 "BENCH_WARMUP": "120"})
                if v is not None:
                    samples[(eng, n)].append(v)
        for env in envs:
            envs[env].append(ours_us(build, 1024, env))
    med = {k: statistics.median(v) for k, v in samples.items() if v}

    print(f"Whole game logic, µs per frame, medians of {reps} interleaved reps"
          + ("" if godot else " (no godot3-server here: its column is empty)"))
    print("| N enemies | ours (whole-level stress bench) | Godot 3 peer | bare Bullet | ours vs Godot | ours vs Bullet |")
    print("|---|---|---|---|---|---|")
    cell = lambda k: f"{med[k]:,.0f}" if k in med else "–"
    ratio = lambda a, b: f"{med[b] / med[a]:.1f}×" if a in med and b in med else "–"
    for n in PEER_NS:
        o = ("ours", n)
        spread = samples[o]
        ours = f"{med[o]:,.0f} ({min(spread):,.0f}–{max(spread):,.0f})" if spread else "–"
        print(f"| {n:,} | {ours} | {cell(('godot', n))} | {cell(('bullet', n))} | "
              f"{ratio(o, ('godot', n))} | {ratio(o, ('bullet', n))} |")
        figures[f"peers: ours at {n}: µs/frame"] = (med[o], "µs", "lower")
        for eng in ("godot", "bullet"):
            if (eng, n) in med:
                figures[f"peers: {eng} at {n}: µs/frame"] = (med[(eng, n)], "µs", "lower")
    for env, v in envs.items():
        figures[f"peers: ours at 1024 in {env}: µs/frame"] = (statistics.median(v), "µs", "lower")
    print("1,024 enemies by environment: " +
          ", ".join(f"{env} {statistics.median(v):,.0f} µs" for env, v in envs.items()))
    if ("ours", 64) in med and ("ours", 1024) in med:
        k = math.log(med[("ours", 1024)] / med[("ours", 64)]) / math.log(1024 / 64)
        figures["peers: ours, growth exponent 64 to 1024"] = (k, "", "lower")
        print(f"growth of our cost from 64 to 1,024 enemies: N^{k:.2f}")
    print()


def bot_figures(build, figures):
    """The standard fight with the bot, start-up removed by the difference of a long and a short
    run, against the bot-free level of level_profile (the standard group)."""
    walls, frames = {}, {}
    with tempfile.TemporaryDirectory(prefix="rumbo-bench-") as tmp:
        for limit in (60, 600):
            trace = Path(tmp) / f"trace{limit}.jsonl"
            cmd = [str(build / "rumbo"), "--headless", "--autoplay", "--level", "Environment1", "--seed", "5",
                   "--time-limit", str(limit), "--data-dir", str(Path(tmp) / f"data{limit}"), "--trace", str(trace)]
            _, walls[limit], _ = timed(cmd)
            frames[limit] = json.loads(trace.read_text().splitlines()[-1])["frame"]
    bot = (walls[600] - walls[60]) / max(1, frames[600] - frames[60]) * 1e6
    free = ours_us(build, 0)
    figures["fight with the bot: µs/frame"] = (bot, "µs", "lower")
    figures["fight without the bot (standard group): µs/frame"] = (free, "µs", "lower")
    figures["fight with the bot over without"] = (bot / free, "×", "lower")


def profile_figures(build, top=12):
    """Self time by function from perf samples (addresses named with addr2line, which reads our
    binaries where perf's own reader may not)."""
    if not shutil.which("perf"):
        print("profile: perf is not installed (apt-get install linux-perf)")
        return
    exe = build / "bench" / "level_profile"
    for n, frames in ((4, 20000), (1024, 300)):
        with tempfile.TemporaryDirectory(prefix="rumbo-prof-") as tmp:
            data = Path(tmp) / "perf.data"
            # With call chains perf script gives offsets within the binary, which addr2line reads;
            # only each sample's first entry (where the time went) is used.
            rec = subprocess.run(["perf", "record", "-g", "-F", "2000", "-o", str(data), str(exe), "Environment1",
                                  str(n), str(frames)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            if rec.returncode != 0:
                print(f"profile: perf record failed: {rec.stderr.strip()[-300:]}")
                return
            script = subprocess.run(["perf", "script", "-i", str(data), "-F", "ip,dso"], stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL, text=True).stdout
        hits, libs = {}, {}
        first = True
        for line in script.splitlines():
            parts = line.split(None, 1)
            if len(parts) != 2:
                first = True
                continue
            if not first:
                continue
            first = False
            dso = parts[1].strip("()")
            if dso.endswith("/level_profile"):
                hits[int(parts[0], 16)] = hits.get(int(parts[0], 16), 0) + 1
            else:
                name = dso.rsplit("/", 1)[-1]
                libs[name] = libs.get(name, 0) + 1
        addrs = sorted(hits)
        names = subprocess.run(["addr2line", "-f", "-C", "-e", str(exe)] + [hex(a) for a in addrs],
                               stdout=subprocess.PIPE, text=True).stdout.splitlines()[0::2]
        by = dict(libs)
        for a, name in zip(addrs, names):
            name = re.sub(r"\(.*", "", name)[:100]
            by[name] = by.get(name, 0) + hits[a]
        total = sum(by.values()) or 1
        print(f"profile, N = {n} (self time, {total} samples, set-up included):")
        for name, c in sorted(by.items(), key=lambda kv: -kv[1])[:top]:
            print(f"  {100 * c / total:5.1f}%  {name}")
    print()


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
    p.add_argument("--only", choices=["level", "autoplay", "launch", "micro", "peers", "bot"], action="append")
    p.add_argument("--reps", type=int, default=5, help="interleaved repetitions of the peer comparison")
    p.add_argument("--peers", type=Path, default=None, help="the built peer programs (default: BUILD/peers)")
    p.add_argument("--profile", action="store_true", help="also print the top entries of a perf profile")
    args = p.parse_args()
    build = args.build.resolve()
    previous = json.loads(RESULTS.read_text()) if RESULTS.exists() else {}
    before = previous.get("figures", {})

    figures = {}
    parts = args.only or ["peers", "bot", "level", "autoplay", "launch", "micro"]
    if "peers" in parts:
        peer_figures(build, figures, args.reps, (args.peers or build / "peers").resolve())
    if "bot" in parts:
        bot_figures(build, figures)
    if "level" in parts:
        level_figures(build, figures)
    if "autoplay" in parts:
        autoplay_figures(build, figures)
    if "launch" in parts:
        launch_figures(build, figures)
    if "micro" in parts:
        micro_figures(build, figures, args.min_time)

    if args.profile:
        profile_figures(build)
    if not figures:
        return 0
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
