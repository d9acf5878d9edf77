#!/usr/bin/env python3
"""Hostile hands: saves another program wrote, paths that are not the game's files, outputs that
fail or whose reader goes away, a process without HOME, seeds that are not numbers.

Cases (each judged by exit status, stderr, trace and save.db):
  saves     a `store` with a trigger running an endless query on update (the game must finish its
            level, not freeze in the commit); `store` as an endless view (moved aside, memory
            bounded); a later build's save with a table of its own (progress and table kept);
            `store(key, value TEXT)` and a store without a unique key (moved aside, one line);
            Level stored as INT64_MAX and as 1e300 (the fight shows the held value, no overflow)
  paths     --trace naming the save (refused, the save intact), a FIFO (refused, no hang);
            --screenshot on /dev/null and a FIFO (refused, left as they are); status 2, one line
  outputs   a trace that cannot be written past a file-size limit ends the run with status 1 and
            one line, every record whole; `ulimit -f` under the save is a full disk, not SIGXFSZ;
            the console's reader gone (`2>&1 | head -c 100`) ends the console, not the game; the X
            server killed under a windowed run ends it as a closed window (needs Xvfb)
  moved     the data directory deleted mid-run (realtime): the notice shows, the directory and
            the save come back holding the progress the game held
  words     HOME unset for a user the password database does not know (refused, naming
            --data-dir; needs root to run as such a user); --seed -1, 2^64, 1e23 (status 2)
"""

import argparse
import os
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys
import time
from pathlib import Path

import harness
from nothing_lost import NOTICE, Results, autoplay, notices, run, wait_for

INT64_MAX = 2**63 - 1
LEVEL_LABEL = "LEVEL 2147483648"  # the largest level the game counts, plus one


def make_save(path: Path, sql: str):
    path.parent.mkdir(parents=True, exist_ok=True)
    con = sqlite3.connect(path)
    con.executescript(sql)
    con.commit()
    con.close()


OUR_TABLE = "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"


def moved_aside(data: Path):
    return [p for p in data.glob("save.db.corrupt-*") if not p.name.endswith(("-wal", "-shm"))]


def one_level(rumbo, data, trace, seed=61, timeout=120, preexec=None, extra=()):
    cmd = autoplay(rumbo, data, trace, seed, 1, extra=extra)
    try:
        return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                              timeout=timeout, preexec_fn=preexec)
    except subprocess.TimeoutExpired:
        return None


def expect_level_played(res, name, r, records):
    if not res.expect(r is not None, f"{name}: the run hung (killed after its time-out)"):
        return False
    end = records[-1] if records else {}
    ok = res.expect(r.returncode == 0, f"{name}: exit status {r.returncode}: {r.stderr[-600:]}")
    return res.expect(end.get("reason") == "levels", f"{name}: the level did not finish ({end})") and ok


def save_lines(text_or_records):
    lines = (harness.log_messages(text_or_records) if isinstance(text_or_records, list)
             else text_or_records.splitlines())
    return [m for m in lines if "save file" in m.lower()]


def texts(records, obj):
    return [r["text"] for r in records if r.get("ev") == "text" and r.get("object") == obj]


# ------------------------------------------------------------------------------------------------


def check_saves(rumbo, work):
    res = Results()
    # A trigger that never ends once an update runs (the level's end stores the coins).
    data = work / "trigger"
    make_save(data / "save.db", OUR_TABLE + """
        INSERT INTO store VALUES('Level', 2), ('Currency', 100);
        CREATE TABLE burn(x);
        CREATE TRIGGER forever AFTER UPDATE ON store BEGIN
          INSERT INTO burn WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x FROM n;
        END;""")
    trace = work / "trigger.jsonl"
    started = time.monotonic()
    r = one_level(rumbo, data, trace)
    records = harness.read_trace(trace)
    if expect_level_played(res, "trigger", r, records):
        store = harness.check_store(data / "save.db")
        res.expect(store.get("Level") >= 2 and store.get("Currency") > 100,
                   f"trigger: the level's result was not stored ({store.values})")
        res.expect(not moved_aside(data), "trigger: a save of ours with a trigger was moved aside")
    harness.figure("a save whose trigger never ends", f"{time.monotonic() - started:.1f}", "s wall")

    # `store` as an endless view: the game's memory is capped, so a read that grows fails fast.
    data = work / "view"
    make_save(data / "save.db", """CREATE VIEW store AS WITH RECURSIVE n(x) AS
        (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT 'k' || x AS key, x AS value FROM n;""")

    def cap_memory():
        cap = 3 << 30
        resource.setrlimit(resource.RLIMIT_AS, (cap, cap))

    trace = work / "view.jsonl"
    r = one_level(rumbo, data, trace, preexec=cap_memory)
    records = harness.read_trace(trace)
    if expect_level_played(res, "endless view", r, records):
        said = save_lines(records)
        res.expect(len(said) == 1 and "is a view" in said[0], f"endless view: said {said}")
        res.expect(len(moved_aside(data)) == 1, "endless view: not moved aside")
        res.expect(harness.check_store(data / "save.db").get("Level") == 1, "endless view: the new save lacks the level")

    # A later build's save: our table (with a column of its own) and a table beside it.
    data = work / "later"
    make_save(data / "save.db", """CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL,
        changed INTEGER DEFAULT 0);
        INSERT INTO store(key, value) VALUES('Level', 7), ('Currency', 5000);
        CREATE TABLE outfits(name TEXT PRIMARY KEY, owned INTEGER); INSERT INTO outfits VALUES('cape', 1);""")
    trace = work / "later.jsonl"
    r = one_level(rumbo, data, trace)
    records = harness.read_trace(trace)
    if expect_level_played(res, "later build's save", r, records):
        store = harness.check_store(data / "save.db")
        res.expect(store.get("Level") >= 7 and store.get("Currency") >= 5000,
                   f"later build's save: progress lost ({store.values})")
        res.expect(not moved_aside(data) and not save_lines(records), "later build's save: moved aside")
        con = sqlite3.connect(data / "save.db")
        res.expect(con.execute("SELECT owned FROM outfits").fetchall() == [(1,)], "later build's table changed")
        con.close()
        harness.figure("later build's save: Level / Currency after a level",
                       f"{store.get('Level')} / {store.get('Currency')}")

    # Shapes that read back as nothing or take no write: moved aside with one line.
    for name, sql in (("text values", "CREATE TABLE store(key TEXT PRIMARY KEY, value TEXT);"
                                      "INSERT INTO store VALUES('Level', '9')"),
                      ("no unique key", "CREATE TABLE store(key TEXT, value INTEGER);"
                                        "INSERT INTO store VALUES('Level', 9)")):
        data = work / name.replace(" ", "-")
        make_save(data / "save.db", sql)
        before = harness.sha256(data / "save.db")
        trace = work / (name.replace(" ", "-") + ".jsonl")
        r = one_level(rumbo, data, trace)
        records = harness.read_trace(trace)
        if expect_level_played(res, name, r, records):
            aside = moved_aside(data)
            res.expect(len(aside) == 1 and harness.sha256(aside[0]) == before, f"{name}: not moved aside intact")
            res.expect(len(save_lines(records)) == 1, f"{name}: said {save_lines(records)}")
            res.expect(harness.check_store(data / "save.db").get("Level") == 1, f"{name}: the level was not stored")

    # A level beyond what the game counts: every screen shows the same held value.
    for name, value in (("INT64_MAX", str(INT64_MAX)), ("1e300", "1e300")):
        data = work / f"level-{name}"
        make_save(data / "save.db", OUR_TABLE + f"INSERT INTO store VALUES('Level', {value});")
        trace = work / f"level-{name}.jsonl"
        r = one_level(rumbo, data, trace)
        records = harness.read_trace(trace)
        if expect_level_played(res, f"Level {name}", r, records):
            # The menu's label is made with its text, which the trace does not show (the unit test
            # of the menu reads it); the fight's label is set as the level starts.
            fight = texts(records, "levelText")
            res.expect(fight[-1:] == [LEVEL_LABEL], f"Level {name}: the fight shows {fight[-1:]}")
            report = harness.sanitizer_report(r.stderr)
            res.expect(report is None, f"Level {name}: {report}")
    harness.figure("saves: trigger, endless view, later build, wrong shapes, huge Level", "checked")
    return res


def one_line_refusal(res, name, cmd, timeout=30):
    try:
        r = run(cmd, timeout=timeout)
    except subprocess.TimeoutExpired:
        res.failures.append(f"{name}: hung")
        return None
    lines = r.stderr.strip().splitlines()
    res.expect(r.returncode == 2, f"{name}: exit status {r.returncode}")
    res.expect(len(lines) == 1 and len(lines[0]) < 300, f"{name}: printed {lines[:3]}")
    return r


def check_paths(rumbo, work):
    res = Results()
    data = work / "paths"
    harness.make_saved_game(rumbo, data)
    before = harness.sha256(data / "save.db")
    fifo = work / "paths.fifo"
    os.mkfifo(fifo)
    null = os.stat("/dev/null")
    base = [str(rumbo), "--headless", "--data-dir", str(data), "--time-limit", "1"]
    one_line_refusal(res, "--trace the save", base + ["--trace", str(data / "save.db")])
    one_line_refusal(res, "--trace a FIFO", base + ["--trace", str(fifo)])
    for target in ("/dev/null", str(fifo)):
        one_line_refusal(res, f"--screenshot {target}", base + ["--screenshot", target, "--screenshot-at", "0.5"])
    res.expect(harness.sha256(data / "save.db") == before, "the save changed")
    after = os.stat("/dev/null")
    res.expect((after.st_ino, after.st_mode) == (null.st_ino, null.st_mode), "/dev/null was replaced")
    res.expect(fifo.is_fifo(), "the FIFO was replaced")
    harness.figure("paths: --trace save/FIFO, --screenshot /dev/null/FIFO", "refused")
    return res


def check_outputs(rumbo, work):
    res = Results()
    # The trace past a file-size limit (SIGXFSZ left at its default: the game must ignore it).
    limit = 32 << 10

    def file_limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    data = work / "trace-limit"
    trace = work / "trace-limit.jsonl"
    r = one_level(rumbo, data, trace, preexec=file_limit)
    if res.expect(r is not None, "trace at the limit: hung"):
        lines = r.stderr.strip().splitlines()
        res.expect(r.returncode == 1, f"trace at the limit: exit status {r.returncode}, not 1: {lines[-3:]}")
        res.expect(len([l for l in lines if "trace file" in l]) == 1, f"trace at the limit: said {lines[-3:]}")
        try:
            records = harness.read_trace(trace)
            res.expect(trace.read_bytes().endswith(b"\n"), "trace at the limit: the last record is cut")
        except ValueError as e:
            res.failures.append(f"trace at the limit: {e}")
            records = []
        harness.figure("trace at a 32 KiB limit: records / exit status", f"{len(records)} / {r.returncode}")
        res.expect(harness.check_store(data / "save.db").ok, "trace at the limit: save damaged")

    # `ulimit -f` under the save: a full disk, said once; the level is played to its end.
    data = work / "save-limit"
    harness.make_saved_game(rumbo, data)
    (data / "rumbo.log").unlink(missing_ok=True)
    size = (data / "save.db").stat().st_size
    save_before = harness.check_store(data / "save.db").values

    def save_limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))

    r = one_level(rumbo, data, None, preexec=save_limit)
    if res.expect(r is not None, "ulimit -f: hung"):
        res.expect(r.returncode == 0, f"ulimit -f: exit status {r.returncode} (153 is SIGXFSZ): {r.stderr[-500:]}")
        said = save_lines(r.stderr)
        res.expect(len(said) >= 1 and "size limit" in said[0], f"ulimit -f: said {said[:2]}")
        store = harness.check_store(data / "save.db")
        res.expect(store.ok and store.get("Level") >= save_before.get("Level", 0), "ulimit -f: the save lost progress")
        harness.figure("ulimit -f: exit status / said", f"{r.returncode} / {said[:1]}")

    # The console's reader goes after 100 bytes; the game plays on and ends cleanly.
    data = work / "console-gone"
    trace = work / "console-gone.jsonl"
    cmd = autoplay(rumbo, data, trace, 62, 1, extra=["--verbose"])
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    proc.stdout.read(100)
    proc.stdout.close()
    try:
        proc.wait(timeout=120)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    records = harness.read_trace(trace)
    end = records[-1] if records else {}
    res.expect(proc.returncode == 0, f"console gone: exit status {proc.returncode} (141 is SIGPIPE)")
    res.expect(end.get("reason") == "levels", f"console gone: the trace ends with {end}")
    res.expect(not list(data.glob("*-wal")), "console gone: the store was not closed")
    res.expect(harness.check_store(data / "save.db").get("Level") == 1, "console gone: the level was not stored")
    harness.figure("console reader gone: exit status", proc.returncode)
    check_display_gone(rumbo, work, res)
    return res


def check_display_gone(rumbo, work, res):
    """A windowed run whose X server dies mid-fight ends as a closed window does."""
    if not shutil.which("Xvfb"):
        res.skipped.append("X server gone: no Xvfb here")
        return
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = f.readline().strip()
    data = work / "display-gone"
    trace = work / "display-gone.jsonl"
    env = dict(os.environ, DISPLAY=f":{display}")
    cmd = [str(rumbo), "--data-dir", str(data), "--trace", str(trace), "--autoplay", "--levels", "50", "--max-fps", "60"]
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        if res.expect(wait_for(trace, b'"name":"GamePlay","op":"activate"', proc, limit=60),
                      "X server gone: the fight never started"):
            xvfb.kill()
        _, err = proc.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        _, err = proc.communicate()
        res.failures.append("X server gone: the game did not end")
    finally:
        if xvfb.poll() is None:
            xvfb.kill()
        xvfb.wait()
    records = harness.read_trace(trace)
    end = records[-1] if records else {}
    res.expect(proc.returncode == 0, f"X server gone: exit status {proc.returncode}: {err[-400:]}")
    res.expect(end.get("reason") == "window-closed", f"X server gone: the trace ends with {end}")
    res.expect(not list(data.glob("*-wal")), "X server gone: the store was not closed")
    harness.figure("X server gone mid-fight: exit status / end", f"{proc.returncode} / {end.get('reason')}")


def check_moved(rumbo, work):
    res = Results()
    data = work / "deleted"
    held = harness.make_saved_game(rumbo, data)
    trace = work / "deleted.jsonl"
    proc = subprocess.Popen(autoplay(rumbo, data, trace, 63, 100, extra=["--realtime"], time_limit=None),
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        if res.expect(wait_for(trace, b'"name":"GamePlay","op":"activate"', proc, limit=60),
                      "deleted: the fight never started"):
            shutil.rmtree(data)
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and not (data / "save.db").exists():
                time.sleep(0.05)
            time.sleep(0.5)
        proc.send_signal(signal.SIGTERM)
        _, err = proc.communicate(timeout=60)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    records = harness.read_trace(trace)
    seen = [t for t in notices(records) if t]
    res.expect(proc.returncode == 128 + signal.SIGTERM, f"deleted: exit status {proc.returncode}: {err[-500:]}")
    res.expect(any(NOTICE in t for t in seen), f"deleted: the player was not told ({seen})")
    store = harness.check_store(data / "save.db")
    res.expect(store.ok and store.get("Level") == held.get("Level") and store.get("Currency") == held.get("Currency"),
               f"deleted: the save came back as {store.values}, the game held {held}")
    said = [m for m in harness.log_messages(records) if "deleted or replaced" in m]
    res.expect(len(said) == 1, f"deleted: said {said}")
    harness.figure("data directory deleted mid-run: held / written again",
                   f"{held} / {store.values}")
    return res


def check_words(rumbo, work):
    res = Results()
    for seed in ("-1", str(2**64), "1e23"):
        one_line_refusal(res, f"--seed {seed}", [str(rumbo), "--headless", "--data-dir", str(work / "w"),
                                                  "--seed", seed])
    if os.geteuid() == 0:
        # A user the password database does not know, with no HOME: nowhere to keep the save.
        cwd = work / "no-home"
        cwd.mkdir()
        os.chmod(cwd, 0o777)
        os.chmod(work, 0o755)
        env = {k: v for k, v in os.environ.items() if k not in ("HOME", "XDG_DATA_HOME", "XDG_STATE_HOME")}

        def stranger():
            os.setgroups([])
            os.setgid(54321)
            os.setuid(54321)

        binary = work / "bin" / "rumbo"
        binary.parent.mkdir()
        shutil.copy2(rumbo, binary)
        os.chmod(binary.parent, 0o755)
        r = subprocess.run([str(binary), "--headless", "--time-limit", "1"], cwd=cwd, env=env, preexec_fn=stranger,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30)
        lines = r.stderr.strip().splitlines()
        res.expect(r.returncode == 2 and len(lines) == 1 and "--data-dir" in lines[0],
                   f"no HOME: exit status {r.returncode}, said {lines[:3]}")
        res.expect(not (cwd / ".local").exists(), "no HOME: a save was made where the game was started")
    else:
        res.skipped.append("no HOME for an unknown user: needs root to run as one")
    harness.figure("words: --seed -1 / 2^64 / 1e23, no HOME", "checked")
    return res


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    harness.add_common_args(p)
    p.add_argument("check", nargs="?", default="all", choices=["saves", "paths", "outputs", "moved", "words", "all"])
    args = p.parse_args()
    harness.require_rumbo(args.rumbo)
    results = []
    with harness.WorkDir(args, "rumbo-hostile-") as work:
        for name, check in (("saves", check_saves), ("paths", check_paths), ("outputs", check_outputs),
                            ("moved", check_moved), ("words", check_words)):
            if args.check in (name, "all"):
                results.append(check(args.rumbo, work))
    return harness.verdict_of(results)


if __name__ == "__main__":
    sys.exit(main())
