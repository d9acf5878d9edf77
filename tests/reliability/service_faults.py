#!/usr/bin/env python3
"""Outside services failing.

  ads-down   every ad load of both networks fails for a simulated hour of autoplay (headless,
             unpaced, `--time-limit 3600` of unscaled time): the game plays on (levels keep
             finishing), Vela Ads load requests stay within the retry backoff (about 60 an hour
             per unit at most; counted from the trace's `ad` records), no reward is granted
  rewards    flaky ads (loads, shows and viewers failing, callbacks on the worker thread beside
             the frame) on the advertisement test scene, its rewarded button pressed every 2.5 s
             for the same hour: never more rewards than rewarded ads that started showing
             (the in-process test ServiceFaults.FlakyAdsNeverGrantARewardTwice of test_app)
  tsan       the whole game under ThreadSanitizer with every callback on the stand-ins' worker
             threads and no lockstep, and the rewards test under it too: no reports
"""

import argparse
import json
import os
import subprocess
import sys
from collections import Counter, defaultdict
from pathlib import Path

import harness

# The Vela Ads retry waits 1, 2, 4 ... 64 s after each failure; an hour of failures is the ramp
# (seven requests in its first two minutes) and then one request every 64 s and a bit.
VELA_LOADS_PER_HOUR_MAX = 3600 / 64 + 12
LONGEST_LEVEL = 300.0  # s of unscaled time between two finished levels before "the game stalled"

ADS_DOWN = {
    "admob": {"fillRate": 0, "loadErrors": ["NoFill", "NetworkError", "InternalError"]},
    "vela": {"fillRate": 0, "loadErrors": ["NO_FILL", "TIMEOUT", "INTERNAL_ERROR"]},
}
# Everything on worker threads beside the frame, and flaky.
THREADED = {
    "lockstep": False,
    "admob": {"fillRate": 0.7, "showFailRate": 0.2, "completionRate": 0.6, "callbackThread": "worker",
              "loadLatency": [0.01, 0.4], "adDuration": 2},
    "vela": {"fillRate": 0.5, "showFailRate": 0.2, "completionRate": 0.6, "callbackThread": "worker",
             "loadLatency": [0.01, 0.4], "adDuration": 2},
    "remoteConfig": {"latency": 0.05},
}


def ads_down(args, work):
    config = work / "ads-down.json"
    config.write_text(json.dumps(ADS_DOWN))
    trace = work / "ads-down.jsonl"
    cmd = harness.headless_command(args.rumbo, work / "ads-down-data", trace, seed=args.seed,
                                   extra=["--autoplay", "--time-limit", str(args.seconds), "--sdk-config", str(config)])
    run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=3600)
    records = harness.read_trace(trace)
    failures = []
    if run.returncode != 0:
        failures.append(f"exit status {run.returncode}: {run.stderr[-1500:]}")
    end = records[-1] if records else {}
    if end.get("reason") != "time-limit":
        failures.append(f"the run did not reach its time limit (last record {end})")

    finished = [r["t"] for r in harness.levels_finished(records)]
    gaps = [b - a for a, b in zip([0.0] + finished, finished + [end.get("t", 0.0)])]
    longest_gap = max(gaps) if gaps else float("inf")
    if len(finished) < args.seconds / LONGEST_LEVEL or longest_gap > LONGEST_LEVEL:
        failures.append(f"levels stopped finishing: {len(finished)} in {args.seconds:.0f} s, longest wait {longest_gap:.0f} s")

    loads = defaultdict(list)
    admob = Counter()
    filled = 0
    for r in records:
        if r.get("ev") != "ad":
            continue
        if r["network"] == "VelaAds" and r["op"] == "load":
            loads[r["unit"]].append(r["t"])
        if r["network"] == "AdMob" and r["op"].startswith("load") and r["op"] != "loadFailed":
            admob[r["op"]] += 1
        if r["op"] in ("loaded", "adLoaded"):
            filled += 1
    bound = VELA_LOADS_PER_HOUR_MAX * args.seconds / 3600
    for unit, times in sorted(loads.items()):
        if len(times) > bound:
            failures.append(f"Vela Ads asked for {unit} {len(times)} times (backoff allows {bound:.0f})")
    if not loads:
        failures.append("Vela Ads was never asked for an ad: the networks did not start")
    rewards = sum(1 for m in harness.log_messages(records) if "you got a reward" in m)
    if rewards or filled:
        failures.append(f"with every load failing: {filled} ads filled, {rewards} rewards granted")

    print(f"ads down: every load fails, `--autoplay --time-limit {args.seconds:.0f}` (simulated, unpaced)")
    harness.figure("exit status", run.returncode)
    harness.figure("levels finished", f"{len(finished)} (longest wait {longest_gap:.0f} s)")
    for unit, times in sorted(loads.items()):
        shortest = min((b - a for a, b in zip(times, times[1:])), default=0)
        harness.figure(f"Vela Ads loads of {unit}", f"{len(times)} per {args.seconds / 3600:g} h "
                       f"(bound {bound:.0f}; shortest gap {shortest:.1f} s)")
    harness.figure("AdMob load requests", ", ".join(f"{k} {v}" for k, v in sorted(admob.items())))
    harness.figure("rewards granted", rewards)
    return failures


def run_rewards_test(test_app, seconds, env_extra=None):
    env = dict(os.environ, RUMBO_SERVICE_SECONDS=str(seconds), **(env_extra or {}))
    return subprocess.run([str(test_app), "--gtest_filter=ServiceFaults.*"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, env=env, timeout=3600)


def rewards(args, work):
    test_app = args.rumbo.parent / "tests" / "test_app"
    if not test_app.exists():
        return [f"no {test_app}: build the test_app target"]
    run = run_rewards_test(test_app, args.seconds)
    line = next((l for l in run.stdout.splitlines() if l.startswith("rewarded ads shown")), "(no figures)")
    print(f"rewards under flaky ads: {args.seconds:.0f} s simulated, the rewarded button every 2.5 s")
    harness.figure("result", "ok" if run.returncode == 0 else "FAILED")
    harness.figure("figures", line)
    if run.returncode != 0:
        return [f"the rewards test failed:\n{run.stdout[-3000:]}"]
    return []


def tsan(args, work):
    build = Path(args.tsan_build)
    rumbo, test_app = build / "rumbo", build / "tests" / "test_app"
    if not rumbo.exists():
        print(f"tsan: skipped, no ThreadSanitizer build at {build} (scripts/reliability services builds it)")
        return []
    env = dict(os.environ, TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1")
    config = work / "threaded.json"
    config.write_text(json.dumps(THREADED))
    failures = []
    cmd = harness.headless_command(rumbo, work / "tsan-data", work / "tsan.jsonl", seed=args.seed,
                                   extra=["--autoplay", "--time-limit", str(args.tsan_seconds), "--sdk-config", str(config)])
    run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env, timeout=3600)
    records = harness.read_trace(work / "tsan.jsonl")
    reports = run.stderr.count("WARNING: ThreadSanitizer")
    print(f"ThreadSanitizer: whole game, callbacks on worker threads, no lockstep, {args.tsan_seconds:.0f} s")
    harness.figure("exit status", run.returncode)
    harness.figure("levels finished", len(harness.levels_finished(records)))
    harness.figure("ad callbacks traced", sum(1 for r in records if r.get("ev") == "ad"))
    harness.figure("ThreadSanitizer reports", reports)
    if run.returncode != 0 or reports:
        failures.append(f"whole run under TSan: status {run.returncode}, {reports} reports:\n"
                        f"{harness.sanitizer_report(run.stderr) or run.stderr[-3000:]}")
    if test_app.exists():
        t = run_rewards_test(test_app, min(args.seconds, 900), {"TSAN_OPTIONS": env["TSAN_OPTIONS"]})
        treports = t.stderr.count("WARNING: ThreadSanitizer")
        harness.figure("rewards test under TSan", f"{'ok' if t.returncode == 0 else 'FAILED'}, {treports} reports")
        if t.returncode != 0 or treports:
            failures.append(f"rewards test under TSan: status {t.returncode}:\n"
                            f"{harness.sanitizer_report(t.stderr) or t.stdout[-3000:]}")
    return failures


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    harness.add_common_args(p)
    p.add_argument("parts", nargs="*", default=["ads-down", "rewards", "tsan"],
                   help="which checks (default: all)")
    p.add_argument("--seconds", type=float, default=3600, help="simulated seconds (default: an hour)")
    p.add_argument("--tsan-seconds", type=float, default=600, help="simulated seconds of the TSan run")
    p.add_argument("--tsan-build", default=str(harness.REPO / "build-reltsan"))
    p.add_argument("--seed", type=int, default=4)
    args = p.parse_args()
    harness.require_rumbo(args.rumbo)
    checks = {"ads-down": ads_down, "rewards": rewards, "tsan": tsan}
    failures = []
    with harness.WorkDir(args, "rumbo-services-") as work:
        for part in args.parts:
            if part not in checks:
                sys.exit(f"unknown check {part}; choose from {', '.join(checks)}")
            failures += checks[part](args, work)
    return harness.verdict(failures)


if __name__ == "__main__":
    sys.exit(main())
