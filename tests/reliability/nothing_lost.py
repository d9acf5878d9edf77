#!/usr/bin/env python3
"""Nothing lost: progress under shared directories, passing faults and small disks, and the run's
clean ends and clear words on odd files, values and signals.

Checks (each judged by exit status, trace, log and save.db):
  shared      two games on one data directory at once: the coins of both count, the stored level
              is the larger one reached, and nothing was moved aside
  passing     a lock held 3 s by another process, then a disk that is full for 2 s, while the
              fight goes on: every level's result reaches the disk once it can, the player saw
              "Progress not saved" while it could not, and the notice went away
  small-disk  80 levels on a 2 MB filesystem: the log and analytics stay bounded, every level is
              stored (needs a tmpfs mount, i.e. root; skipped otherwise)
  edges       SIGTERM/SIGINT/SIGHUP end the run after its frame (trace `end` "signal", no WAL left,
              status 128+N); FIFOs and /dev/zero as save or remote document never hang; NaN
              options are refused; errors are one line; --data-dir "" is refused; another
              program's database is moved aside; 100,000 taps at one instant play in seconds
"""

import argparse
import os
import signal
import sqlite3
import subprocess
import sys
import threading
import time
from pathlib import Path

import harness
from store_faults import SmallDisk

NOTICE = "Progress not saved"
# A run under a passing fault plays on until the fault is gone and two more levels have finished,
# then it is stopped with SIGTERM (which must keep everything too).
PASSING_LEVELS = 100000
SAVE_TROUBLE = "Cannot use save file"


class Results:
    def __init__(self):
        self.failures = []
        self.skipped = []

    def expect(self, ok, what):
        if not ok:
            self.failures.append(what)
        return ok


def run(cmd, timeout=600, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=timeout, **kw)


def level_results(records):
    """(won, coins) per finished level, from the progression events and the fight's coin label
    (the last value it showed before the level's result)."""
    out, coins, in_fight = [], 0, False
    for r in records:
        if r.get("ev") == "scene" and r.get("op") == "activate" and r.get("name") in ("GamePlay", "MainMenu"):
            in_fight = r.get("name") == "GamePlay"  # the environment activates after it, additively
            coins = 0
        elif in_fight and r.get("ev") == "text" and r.get("object") == "coinsText":
            coins = int(r["text"].split()[0])
        elif r.get("ev") == "analytics" and r.get("type") == "progression" and r.get("status") in ("complete",
                                                                                                    "fail"):
            out.append((r["status"] == "complete", coins))
    return out


def notices(records):
    return [r["text"] for r in records if r.get("ev") == "text" and r.get("object") == "saveNotice"]


def shown(texts):
    """The notices in order, repeats (one per scene's label) folded."""
    out = []
    for t in texts:
        t = t or "(gone)"
        if not out or out[-1] != t:
            out.append(t)
    return " | ".join(out) or "none"


def traced_levels(records):
    return [r["value"] for r in records if r.get("ev") == "store" and r.get("key") == "Level"]


# Game seconds: a bot that cannot finish a level must not hold the check for ever.
GAME_TIME_LIMIT = 40 * 60


def autoplay(rumbo, data, trace, seed, levels, extra=(), time_limit=GAME_TIME_LIMIT):
    """`time_limit=None` for a run the check stops itself: a fault that lasts wall seconds must not be
    outlived by a headless run that plays forty game minutes in two of them."""
    limit = ["--time-limit", str(time_limit)] if time_limit is not None else []
    return harness.headless_command(rumbo, data, trace, seed=seed,
                                    extra=["--autoplay", "--levels", str(levels), *limit, *extra])


def results_so_far(trace):
    return len(level_results(harness.read_trace(trace)))


def finish_after_fault(res, name, proc, trace):
    """Lets the run finish two more levels once the fault is gone, then stops it with SIGTERM."""
    res.expect(proc.poll() is None, f"{name}: the run ended before the fault went")
    target = results_so_far(trace) + 2
    deadline = time.monotonic() + 120
    while proc.poll() is None and time.monotonic() < deadline and results_so_far(trace) < target:
        time.sleep(0.05)
    proc.send_signal(signal.SIGTERM)
    _, err = proc.communicate(timeout=120)
    records = harness.read_trace(trace)
    end = records[-1] if records else {}
    res.expect(proc.returncode == 128 + signal.SIGTERM, f"{name}: exit status {proc.returncode}: {err[-800:]}")
    res.expect(end.get("reason") == "signal", f"{name}: the trace ends with {end}")
    return records


def expect_clean_run(res, name, proc_or_run, records):
    res.expect(proc_or_run.returncode == 0, f"{name}: exit status {proc_or_run.returncode}: "
                                            f"{(proc_or_run.stderr or '')[-800:]}")
    end = records[-1] if records else {}
    res.expect(end.get("ev") == "end", f"{name}: the trace does not end with its end record ({end})")


# ------------------------------------------------------------------------------------------------


def check_shared(rumbo, work, levels):
    res = Results()
    data = work / "shared"
    data.mkdir()
    runs = []
    for seed in (31, 32):
        trace = work / f"shared-{seed}.jsonl"
        runs.append((trace, subprocess.Popen(autoplay(rumbo, data, trace, seed, levels), stdout=subprocess.DEVNULL,
                                             stderr=subprocess.PIPE, text=True)))
    coins, wins, reached = 0, [], []
    menu_shows_other = False
    for trace, proc in runs:
        _, err = proc.communicate(timeout=900)
        records = harness.read_trace(trace)
        expect_clean_run(res, trace.name, subprocess.CompletedProcess(proc.args, proc.returncode, None, err), records)
        results = level_results(records)
        res.expect(len(results) > 0, f"{trace.name}: no level finished")
        coins += sum(c for won, c in results if won)
        wins.append(sum(1 for won, _ in results if won))
        reached += traced_levels(records)
        # A coin label above this run's own total: the other game's coins were read back.
        own = sum(c for won, c in results if won)
        labels = [int(r["text"].split()[0]) for r in records
                 if r.get("ev") == "text" and r.get("object") == "coinsText"]
        menu_shows_other |= bool(labels) and max(labels) > own
        res.expect(not [m for m in harness.log_messages(records) if SAVE_TROUBLE in m],
                   f"{trace.name}: the store reported trouble with a shared file")
    store = harness.check_store(data / "save.db")
    res.expect(store.ok, f"save.db damaged: {store.detail}")
    res.expect(store.get("Currency") == coins, f"Currency {store.get('Currency')}, the two runs earned {coins}")
    best = max(reached) if reached else 0
    res.expect(store.get("Level") == best, f"Level {store.get('Level')}, the larger level reached is {best}")
    res.expect(store.get("Level") >= max(wins), f"Level {store.get('Level')} below one run's {max(wins)} wins")
    res.expect(not list(data.glob("save.db.corrupt-*")), "a shared save was moved aside")
    harness.figure("shared: levels per run", levels)
    harness.figure("shared: wins", " + ".join(map(str, wins)))
    harness.figure("shared: coins earned / stored", f"{coins} / {store.get('Currency')}")
    harness.figure("shared: level stored (largest reached)", f"{store.get('Level')} ({best})")
    harness.figure("shared: a menu showed the other run's coins", "yes" if menu_shows_other else "no")
    return res


def wait_for(trace, needle, proc, limit=120):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline and proc.poll() is None:
        if trace.exists() and needle in trace.read_bytes():
            return True
        time.sleep(0.002)
    return False


def expect_progress_kept(res, name, data, records):
    results = level_results(records)
    coins = sum(c for won, c in results if won)
    wins = sum(1 for won, _ in results if won)
    store = harness.check_store(data / "save.db")
    res.expect(store.ok, f"{name}: save.db damaged: {store.detail}")
    res.expect(store.get("Currency") == coins, f"{name}: Currency {store.get('Currency')}, earned {coins}")
    res.expect(store.get("Level") == wins, f"{name}: Level {store.get('Level')}, won {wins}")
    return wins, coins


def check_passing_lock(rumbo, work):
    res = Results()
    data = work / "locked"
    data.mkdir()
    trace = work / "locked.jsonl"
    proc = subprocess.Popen(autoplay(rumbo, data, trace, 41, PASSING_LEVELS, time_limit=None), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    held = False
    if res.expect(wait_for(trace, b'"name":"GamePlay","op":"activate"', proc), "lock: the fight never started"):
        con = sqlite3.connect(data / "save.db", timeout=10, isolation_level=None)
        con.execute("BEGIN IMMEDIATE")  # another program holds the write lock for 3 s
        held = True
        time.sleep(3)
        con.execute("COMMIT")
        con.close()
    records = finish_after_fault(res, "lock", proc, trace)
    wins, coins = expect_progress_kept(res, "lock", data, records)
    seen = notices(records)
    if held and wins:
        res.expect(any(NOTICE in n and "in use" in n for n in seen), f"lock: no notice while locked ({seen})")
        res.expect(seen and seen[-1] == "", f"lock: the notice stayed ({seen[-1:]})")
        said = [m for m in harness.log_messages(records) if SAVE_TROUBLE in m]
        res.expect(len(said) == 1, f"lock: {len(said)} log lines about the save, not 1")
    harness.figure("passing lock: wins / coins stored", f"{wins} / {coins}")
    harness.figure("passing lock: notices", shown(notices(records)))
    return res


def small_disk(res, path, kib, what):
    """A tmpfs of `kib` KiB, or None (and the case skipped) where mounting is not allowed."""
    disk = SmallDisk(path, kib)
    if disk.mounted:
        return disk
    res.skipped.append(f"{what}: cannot mount a small filesystem here (needs root)")
    return None


def check_passing_full_disk(rumbo, work):
    res = Results()
    disk = small_disk(res, work / "briefly-full", 4096, "disk full for a moment")
    if not disk:
        return res
    try:
        trace = work / "briefly-full.jsonl"  # outside the small disk: the trace must not fail
        proc = subprocess.Popen(autoplay(rumbo, disk.path, trace, 42, PASSING_LEVELS,
                                         time_limit=None), stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        filled = False
        if res.expect(wait_for(trace, b'"name":"GamePlay","op":"activate"', proc), "full: the fight never started"):
            disk.fill()
            filled = True
            time.sleep(2)
            disk.free()
        records = finish_after_fault(res, "full", proc, trace)
        wins, coins = expect_progress_kept(res, "full", disk.path, records)
        seen = notices(records)
        if filled and any(seen):
            res.expect(any("disk full" in n for n in seen), f"full: the notice did not say why ({seen})")
            res.expect(seen[-1] == "", f"full: the notice stayed ({seen[-1:]})")
        harness.figure("disk full for 2 s: wins / coins stored", f"{wins} / {coins}")
        harness.figure("disk full for 2 s: notices", shown(notices(records)))
    finally:
        disk.close()
    return res


def check_small_disk(rumbo, work, levels):
    res = Results()
    disk = small_disk(res, work / "small", 2048, "small disk")
    if not disk:
        return res
    try:
        trace = work / "small.jsonl"
        started = time.monotonic()
        r = run(autoplay(rumbo, disk.path, trace, 43, levels), timeout=1800)
        wall = time.monotonic() - started
        records = harness.read_trace(trace)
        expect_clean_run(res, "small disk", r, records)
        wins, coins = expect_progress_kept(res, "small disk", disk.path, records)
        res.expect(len(level_results(records)) >= levels // 2, "small disk: fewer than half the levels finished")
        res.expect(not [m for m in harness.log_messages(records) if SAVE_TROUBLE in m],
                   "small disk: a save write failed")
        used = {p.name: p.stat().st_size for p in disk.path.iterdir() if p.is_file()}
        harness.figure("small disk: levels finished / wins / coins stored",
                       f"{len(level_results(records))} of {levels} / {wins} / {coins}")
        harness.figure("small disk: files (bytes)", ", ".join(f"{k} {v}" for k, v in sorted(used.items())))
        harness.figure("small disk: wall time", f"{wall:.1f}", "s")
    finally:
        disk.close()
    return res


# ------------------------------------------------------------------------------------------------


def check_signals(rumbo, work, res):
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        data = work / f"sig-{sig.name}"
        data.mkdir()
        trace = work / f"sig-{sig.name}.jsonl"
        proc = subprocess.Popen(autoplay(rumbo, data, trace, 51, 50), stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        if not res.expect(wait_for(trace, b'"name":"GamePlay","op":"activate"', proc), f"{sig.name}: no fight"):
            proc.kill()
            proc.wait()
            continue
        proc.send_signal(sig)
        try:
            proc.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            res.failures.append(f"{sig.name}: the run did not end")
            continue
        records = harness.read_trace(trace)
        end = records[-1] if records else {}
        res.expect(proc.returncode == 128 + sig, f"{sig.name}: exit status {proc.returncode}, not {128 + sig}")
        res.expect(end.get("ev") == "end" and end.get("reason") == "signal", f"{sig.name}: last record {end}")
        left = [p.name for p in data.iterdir() if p.name.endswith(("-wal", "-shm"))]
        res.expect(not left, f"{sig.name}: the store was not closed ({left} left behind)")
        res.expect(harness.check_store(data / "save.db").ok, f"{sig.name}: save.db damaged")
    harness.figure("signals: TERM, INT, HUP", "checked")


def check_files(rumbo, work, res):
    # The save as a FIFO: the run must not hang in open(), and must say what the file is.
    data = work / "fifo-save"
    data.mkdir()
    os.mkfifo(data / "save.db")
    trace = work / "fifo-save.jsonl"
    try:
        r = run(harness.headless_command(rumbo, data, trace, extra=["--time-limit", "2"]), timeout=60)
        said = [m for m in harness.log_messages(harness.read_trace(trace)) if "save file" in m]
        res.expect(r.returncode == 0, f"fifo save: exit status {r.returncode}: {r.stderr[-500:]}")
        res.expect(len(said) == 1 and "is not a regular file" in said[0], f"fifo save: said {said}")
    except subprocess.TimeoutExpired:
        res.failures.append("fifo save: the run hung")
    # The remote document as a FIFO or a device, through the SDK settings.
    for name, doc in (("fifo", work / "remote-fifo.json"), ("device", Path("/dev/zero"))):
        if name == "fifo":
            os.mkfifo(doc)
        cfg = work / f"sdk-{name}.json"
        cfg.write_text('{"remoteConfig": {"document": "%s"}}' % doc)
        data = work / f"remote-{name}"
        trace = work / f"remote-{name}.jsonl"
        try:
            r = run(harness.headless_command(rumbo, data, trace, extra=["--time-limit", "3", "--sdk-config", str(cfg)]),
                    timeout=60)
            # Said on the worker thread: the console has it whatever reaches the trace.
            said = [m for m in r.stderr.splitlines() if "Remote config fetch failed" in m]
            res.expect(r.returncode == 0, f"remote {name}: exit status {r.returncode}")
            res.expect(len(said) == 1 and "is not a regular file" in said[0], f"remote {name}: said {said}")
        except subprocess.TimeoutExpired:
            res.failures.append(f"remote {name}: the run hung")
    # Another program's SQLite file as the save: moved aside, never written into.
    data = work / "foreign"
    data.mkdir()
    con = sqlite3.connect(data / "save.db")
    con.execute("CREATE TABLE contacts(name TEXT, phone TEXT)")
    con.execute("INSERT INTO contacts VALUES('Ana', '555')")
    con.commit()
    con.close()
    before = harness.sha256(data / "save.db")
    r = run(autoplay(rumbo, data, work / "foreign.jsonl", 52, 1))
    aside = [p for p in data.glob("save.db.corrupt-*") if not p.name.endswith(("-wal", "-shm"))]
    res.expect(r.returncode == 0, f"foreign save: exit status {r.returncode}")
    res.expect(len(aside) == 1 and harness.sha256(aside[0]) == before, "foreign save: not moved aside intact")
    harness.figure("files: FIFO save, FIFO and /dev/zero remote document, foreign save", "checked")


def check_words(rumbo, work, res):
    data = work / "words"
    for args in (["--fixed-dt", "nan"], ["--time-limit", "nan"], ["--screenshot-at", "nan", "--screenshot", "x.png"],
                 ["--time-limit", "inf"], ["--data-dir", ""]):
        try:
            r = run([str(rumbo), "--headless", *(["--data-dir", str(data)] if "--data-dir" not in args else []),
                     *args], timeout=30)
        except subprocess.TimeoutExpired:
            res.failures.append(f"{args}: hung")
            continue
        lines = r.stderr.strip().splitlines()
        res.expect(r.returncode == 2, f"{args}: exit status {r.returncode}")
        res.expect(len(lines) == 1 and len(lines[0]) < 200, f"{args}: printed {lines[:3]}")
    # A file whose content is wrong: one line, not the log's copy and the session's.
    bad = work / "bad-input.jsonl"
    bad.write_text('{"at": 0, "do": "bogus"}\n')
    r = run(harness.headless_command(rumbo, data, None, extra=["--input", str(bad)]), timeout=30)
    lines = r.stderr.strip().splitlines()
    res.expect(r.returncode == 2, f"bad input: exit status {r.returncode}")
    res.expect(len(lines) == 1 and "bogus" in lines[0], f"bad input: printed {lines}")
    harness.figure("words: NaN options, --data-dir '', bad input file", "checked")


def check_taps(rumbo, work, res):
    taps = work / "taps.jsonl"
    taps.write_text('{"at": 0.5, "do": "tap"}\n' * 100_000)
    started = time.monotonic()
    try:
        r = run(harness.headless_command(rumbo, work / "taps", None, extra=["--input", str(taps), "--time-limit", "2"]),
                timeout=120)
        res.expect(r.returncode == 0, f"100k taps: exit status {r.returncode}")
    except subprocess.TimeoutExpired:
        res.failures.append("100k taps at one instant: not played in two minutes")
    harness.figure("100,000 taps at one instant", f"{time.monotonic() - started:.1f}", "s wall")


def check_edges(rumbo, work):
    res = Results()
    check_signals(rumbo, work, res)
    check_files(rumbo, work, res)
    check_words(rumbo, work, res)
    check_taps(rumbo, work, res)
    return res


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    harness.add_common_args(p)
    p.add_argument("check", choices=["shared", "passing", "small-disk", "edges", "all"])
    p.add_argument("--levels", type=int, default=None, help="levels per run (shared: 6, small-disk: 80)")
    args = p.parse_args()
    harness.require_rumbo(args.rumbo)
    results = []
    with harness.WorkDir(args, "rumbo-nothing-lost-") as work:
        if args.check in ("shared", "all"):
            results.append(check_shared(args.rumbo, work, args.levels or 6))
        if args.check in ("passing", "all"):
            results.append(check_passing_lock(args.rumbo, work))
            results.append(check_passing_full_disk(args.rumbo, work))
        if args.check in ("small-disk", "all"):
            results.append(check_small_disk(args.rumbo, work, args.levels or 80))
        if args.check in ("edges", "all"):
            results.append(check_edges(args.rumbo, work))
    return harness.verdict_of(results)


if __name__ == "__main__":
    sys.exit(main())
