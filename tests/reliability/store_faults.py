#!/usr/bin/env python3
"""Store faults: the game meets a save it cannot write or cannot trust.

Cases:
  read-only     the data directory and save.db cannot be written (run as an unprivileged user
                when we are root, since root writes anyway)
  full-disk     save.db on a full filesystem (a small tmpfs when we may mount, else a file-size
                limit that makes every write past it fail), from the start and filling up while
                the fight is on
  truncated     save.db cut short (inside its header, and in the middle of its pages)
  random-bytes  save.db replaced by random bytes, its header or one page overwritten by them

Every case: the game runs to the end of a level and exits 0, says what happened exactly once in
the log, never crashes and never deletes the damaged file: a moved-aside copy keeps the original
bytes, and a save it could only read keeps its values.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

import harness

NOBODY = 65534
SAVE_MESSAGE = "save file"  # every line the store writes about its file says this


class Case:
    def __init__(self, name):
        self.name = name
        self.failures = []
        self.skipped = None
        self.notes = []

    def expect(self, ok, what):
        if not ok:
            self.failures.append(what)
        return ok


def save_lines(records):
    return [m for m in harness.log_messages(records) if SAVE_MESSAGE in m.lower()]


def coins_on_menu(records):
    """The coins the menu showed after reading the store (its label starts at "0 $")."""
    menu = next((r["frame"] for r in records if r.get("ev") == "scene" and r.get("op") == "activate"
                 and r.get("name") == "MainMenu"), None)
    shown = None
    for r in records:
        if menu is not None and r["frame"] > menu + 1:
            break
        if r.get("ev") == "text" and r.get("object") == "coinsText":
            shown = int(r["text"].split()[0])
    return shown


def run_game(cmd, timeout=600, preexec=None):
    return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=timeout,
                          preexec_fn=preexec)


def check_ran(case, run, records, levels=1):
    case.expect(run.returncode == 0, f"exit status {run.returncode}: {run.stderr[-1500:]}")
    report = harness.sanitizer_report(run.stderr)
    case.expect(report is None, f"sanitizer: {report}")
    end = records[-1] if records else {}
    case.expect(end.get("ev") == "end" and end.get("reason") == "levels",
                f"the run did not finish its level (last record {end})")
    case.expect(len(harness.levels_finished(records)) >= levels, "no level finished")


def check_said_once(case, records, stderr=None):
    lines = save_lines(records) if records else [l for l in stderr.splitlines() if SAVE_MESSAGE in l.lower()]
    case.expect(len(lines) == 1, f"expected one log line about the save file, got {len(lines)}: {lines[:4]}")
    if lines:
        case.notes.append(lines[0])


def level_command(rumbo, data, trace, seed, extra=()):
    return harness.headless_command(rumbo, data, trace, seed=seed, extra=["--autoplay", "--levels", "1", *extra])


# ------------------------------------------------------------------------------------------------


def case_read_only(rumbo, work, saved_dir, saved):
    case = Case("read-only data directory")
    # '?', '#' and '%' mean something in an SQLite URI, which the read-only fallback builds.
    data = work / "ro?#%41data"
    shutil.copytree(saved_dir, data)
    for f in data.iterdir():
        if f.name != "save.db":
            f.unlink()
    before = harness.sha256(data / "save.db")
    out = work / "ro-out"
    out.mkdir()
    trace = out / "trace.jsonl"
    preexec = None
    if os.geteuid() == 0:
        # Root writes through permissions: the check runs the game as "nobody". Its binary and
        # every directory on the way must be reachable for that user.
        binary = work / "bin" / "rumbo"
        binary.parent.mkdir(exist_ok=True)
        if not binary.exists():
            shutil.copy2(rumbo, binary)
        os.chmod(binary.parent, 0o755)
        os.chmod(binary, 0o755)
        os.chmod(work, 0o755)
        os.chmod(out, 0o777)
        rumbo = binary

        def drop():
            os.setgroups([])
            os.setgid(NOBODY)
            os.setuid(NOBODY)

        preexec = drop
        probe = subprocess.run([str(rumbo), "--version"], capture_output=True, preexec_fn=drop)
        if probe.returncode != 0:
            case.skipped = f"cannot run the game as an unprivileged user here ({probe.returncode})"
            return case
    os.chmod(data / "save.db", 0o444)
    os.chmod(data, 0o555)
    try:
        listing = sorted(p.name for p in data.iterdir())
        run = run_game(level_command(rumbo, data, trace, 11), preexec=preexec)
        records = harness.read_trace(trace)
        check_ran(case, run, records)
        check_said_once(case, records)
        case.expect(sorted(p.name for p in data.iterdir()) == listing, "the directory's files changed")
        case.expect(harness.sha256(data / "save.db") == before, "save.db changed")
        case.expect(coins_on_menu(records) == saved.get("Currency", 0),
                    f"the menu showed {coins_on_menu(records)} coins, the save holds {saved.get('Currency', 0)}")
    finally:
        os.chmod(data, 0o755)
    return case


class SmallDisk:
    """A tiny tmpfs when we may mount one; None otherwise."""

    def __init__(self, path: Path, size_kib):
        self.path = path
        path.mkdir(parents=True, exist_ok=True)
        self.mounted = False
        if os.geteuid() != 0 or not shutil.which("mount"):
            return
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size_kib}k,mode=0755", "tmpfs", str(path)],
                           capture_output=True)
        self.mounted = r.returncode == 0

    def fill(self):
        """Writes a filler file until the filesystem has no room left."""
        fd = os.open(self.path / "filler", os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
        try:
            for size in (1 << 16, 4096, 1):  # then whatever partial block is left
                try:
                    while os.write(fd, b"\0" * size) > 0:
                        pass
                except OSError:
                    pass
        finally:
            os.close(fd)

    def free(self):
        (self.path / "filler").unlink(missing_ok=True)

    def close(self):
        if self.mounted:
            if subprocess.run(["umount", str(self.path)], capture_output=True).returncode != 0:
                subprocess.run(["umount", "-l", str(self.path)], capture_output=True)  # busy: detach it
            self.mounted = False


def case_full_disk_at_start(rumbo, work, saved_dir, saved):
    case = Case("full disk from the start")
    disk = SmallDisk(work / "full", 512)
    if not disk.mounted:
        return case_file_size_limit(rumbo, work, saved_dir, saved, case)
    try:
        shutil.copy2(saved_dir / "save.db", disk.path / "save.db")
        disk.fill()
        trace = work / "full-trace.jsonl"
        run = run_game(level_command(rumbo, disk.path, trace, 12))
        records = harness.read_trace(trace)
        check_ran(case, run, records)
        check_said_once(case, records)
        case.expect(coins_on_menu(records) == saved.get("Currency", 0), "the saved coins were not read")
        disk.free()
        store = harness.check_store(disk.path / "save.db")
        case.expect(store.ok, f"save.db damaged: {store.detail}")
        case.expect(store.values == saved, f"save.db holds {store.values}, was {saved}")
        case.expect(not list(disk.path.glob("save.db.corrupt-*")), "a sound save was moved aside")
    finally:
        disk.close()
    return case


def case_full_disk_mid_run(rumbo, work, saved_dir, saved):
    case = Case("disk fills during the fight")
    disk = SmallDisk(work / "filling", 1024)
    if not disk.mounted:
        case.skipped = "cannot mount a small filesystem here (needs root); the start-up case used a file-size limit"
        return case
    try:
        shutil.copy2(saved_dir / "save.db", disk.path / "save.db")
        trace = work / "filling-trace.jsonl"
        # Paced to the wall clock: unpaced, the whole level can be played and saved in the few
        # milliseconds between the fight's start reaching the trace and the check seeing it.
        proc = subprocess.Popen(level_command(rumbo, disk.path, trace, 13, ["--realtime"]),
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # Stop the game once the fight scene is up (the store is open, its write comes at the
        # level's end), fill the disk, let it go on.
        deadline = time.monotonic() + 60
        stopped = False
        while time.monotonic() < deadline and proc.poll() is None:
            if trace.exists() and b'"name":"GamePlay","op":"activate"' in trace.read_bytes():
                proc.send_signal(signal.SIGSTOP)
                stopped = True
                break
            time.sleep(0.0005)
        case.expect(stopped, "never saw the fight scene start")
        disk.fill()
        if stopped:
            proc.send_signal(signal.SIGCONT)
        _, stderr = proc.communicate(timeout=600)
        run = subprocess.CompletedProcess(proc.args, proc.returncode, None, stderr)
        records = harness.read_trace(trace)
        check_ran(case, run, records)
        check_said_once(case, records)
        traced = harness.last_store_values(records)
        disk.free()
        store = harness.check_store(disk.path / "save.db")
        case.expect(store.ok, f"save.db damaged: {store.detail}")
        # The writes of the level failed: the file keeps what it had; the next run reads it.
        for key, value in saved.items():
            case.expect(store.get(key) in (value, traced.get(key, value)), f"{key} is {store.get(key)}")
        again = run_game(harness.headless_command(rumbo, disk.path, work / "filling-again.jsonl", seed=14,
                                                  extra=["--time-limit", "3"]))
        later = harness.read_trace(work / "filling-again.jsonl")
        case.expect(again.returncode == 0 and not save_lines(later),
                    f"the next run had trouble with the save: {save_lines(later)}")
        case.expect(not list(disk.path.glob("save.db.corrupt-*")), "a sound save was moved aside")
        case.notes.append(f"level result written in memory: {traced}; on disk: {store.values}")
    finally:
        disk.close()
    return case


def case_file_size_limit(rumbo, work, saved_dir, saved, case):
    """No mount here: every write past the save's current size fails (RLIMIT_FSIZE, with the
    signal it raises ignored, so writes fail with an error as on a full disk). The trace cannot
    be written either, so the log on the console is what is checked."""
    import resource

    data = work / "limit-data"
    data.mkdir()
    shutil.copy2(saved_dir / "save.db", data / "save.db")
    limit = (data / "save.db").stat().st_size

    def limit_writes():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    run = run_game(harness.headless_command(rumbo, data, None, seed=12, extra=["--autoplay", "--levels", "1"]),
                   preexec=limit_writes)
    case.expect(run.returncode == 0, f"exit status {run.returncode}: {run.stderr[-1500:]}")
    check_said_once(case, None, run.stderr)
    store = harness.check_store(data / "save.db")
    case.expect(store.ok and store.values == saved, f"save.db holds {store.values} ({store.detail})")
    case.notes.append("no mount permitted: writes failed through a file-size limit")
    return case


def damaged_case(rumbo, work, name, saved_dir, damage):
    """A save damaged by `damage(bytes) -> bytes`; the game must move it aside untouched."""
    case = Case(name)
    data = work / ("dmg-" + name.replace(" ", "-"))
    data.mkdir()
    original = (saved_dir / "save.db").read_bytes()
    broken = damage(original)
    (data / "save.db").write_bytes(broken)
    trace = data.parent / (data.name + "-trace.jsonl")
    run = run_game(level_command(rumbo, data, trace, 21))
    records = harness.read_trace(trace)
    check_ran(case, run, records)
    check_said_once(case, records)
    aside = sorted(data.glob("save.db.corrupt-*"))
    aside = [a for a in aside if not a.name.endswith(("-wal", "-shm"))]
    if case.expect(len(aside) == 1, f"expected one moved-aside file, found {[a.name for a in aside]}"):
        case.expect(aside[0].read_bytes() == broken, "the moved-aside copy does not keep the original bytes")
    store = harness.check_store(data / "save.db")
    case.expect(store.ok, f"the new save.db is damaged: {store.detail}")
    case.expect(coins_on_menu(records) == 0, "the game did not start with an empty store")
    return case


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    harness.add_common_args(p)
    p.add_argument("--seed", type=int, default=99, help="seeds the random bytes")
    args = p.parse_args()
    harness.require_rumbo(args.rumbo)
    rng = random.Random(args.seed)

    with harness.WorkDir(args, "rumbo-faults-") as work:
        saved_dir = work / "saved"
        saved = harness.make_saved_game(args.rumbo, saved_dir, seed=5, levels=2)
        if saved.get("Level", 0) == 0:
            print("  (the bot lost both levels of the saved game; its save still has the settings)")
        page = 4096

        def overwrite(at, count):
            return lambda b: b[:at] + rng.randbytes(count) + b[at + count:]

        cases = [
            case_read_only(args.rumbo, work, saved_dir, saved),
            case_full_disk_at_start(args.rumbo, work, saved_dir, saved),
            case_full_disk_mid_run(args.rumbo, work, saved_dir, saved),
            damaged_case(args.rumbo, work, "truncated inside the header", saved_dir, lambda b: b[:50]),
            damaged_case(args.rumbo, work, "truncated mid-file", saved_dir, lambda b: b[:len(b) // 2 + 100]),
            damaged_case(args.rumbo, work, "random bytes", saved_dir, lambda b: rng.randbytes(len(b))),
            damaged_case(args.rumbo, work, "random header", saved_dir, overwrite(0, 100)),
            damaged_case(args.rumbo, work, "random page", saved_dir, overwrite(page, page)),
        ]

    print(f"store faults ({len(cases)} cases; saved game: {saved})")
    failed = 0
    for c in cases:
        state = "SKIP" if c.skipped else ("ok" if not c.failures else "FAIL")
        print(f"  {state:<5} {c.name}")
        if c.skipped:
            print(f"        {c.skipped}")
        for n in c.notes:
            print(f"        log: {n}" if SAVE_MESSAGE in n.lower() else f"        {n}")
        for f in c.failures:
            print(f"        ! {f}")
        failed += bool(c.failures)
    harness.figure("cases", len(cases))
    harness.figure("failed", failed)
    harness.figure("skipped", sum(1 for c in cases if c.skipped))
    print("PASS" if failed == 0 else "FAIL")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
