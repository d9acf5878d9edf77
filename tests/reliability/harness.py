"""Shared pieces of the whole-run reliability checks: finding and running the game, reading its
trace (also one cut short by a kill), and reading a save file without touching it.

Every check drives the real `rumbo` executable headless, as a player's machine or CI would, and
judges it only by what it leaves behind: exit status, trace, log and save.db.
"""

import argparse
import hashlib
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]

# Texts the sanitizers print when they find something; a run that prints one has failed whatever
# its exit status says.
SANITIZER_MARKS = (
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer",
    "WARNING: ThreadSanitizer",
    "runtime error:",
    "SUMMARY: UndefinedBehaviorSanitizer",
)


def default_rumbo(build_dir="build-rel"):
    env = os.environ.get("RUMBO_BIN")
    if env:
        return Path(env)
    return REPO / build_dir / "rumbo"


def add_common_args(parser: argparse.ArgumentParser, build_dir="build-rel"):
    parser.add_argument("--rumbo", type=Path, default=default_rumbo(build_dir),
                        help="the game executable (default: %(default)s, or $RUMBO_BIN)")
    parser.add_argument("--work", type=Path, default=None,
                        help="keep the runs' files here instead of a temporary directory")
    parser.add_argument("--keep", action="store_true", help="keep the temporary directory")


class WorkDir:
    """A directory for one check's runs: temporary unless --work was given."""

    def __init__(self, args, prefix):
        self.keep = args.keep or args.work is not None
        if args.work is not None:
            self.path = args.work.resolve()
            if self.path.exists():
                shutil.rmtree(self.path)
            self.path.mkdir(parents=True)
        else:
            self.path = Path(tempfile.mkdtemp(prefix=prefix))

    def __enter__(self):
        return self.path

    def __exit__(self, *exc):
        if self.keep:
            print(f"(files kept in {self.path})")
        else:
            shutil.rmtree(self.path, ignore_errors=True)


def require_rumbo(path: Path):
    if not path.is_file() or not os.access(path, os.X_OK):
        sys.exit(f"no game executable at {path}: build the `rumbo` target first "
                 "(or pass --rumbo / set RUMBO_BIN)")


def headless_command(rumbo, data_dir, trace=None, seed=1, extra=()):
    cmd = [str(rumbo), "--headless", "--data-dir", str(data_dir), "--seed", str(seed)]
    if trace is not None:
        cmd += ["--trace", str(trace)]
    return cmd + list(extra)


def read_trace(path: Path):
    """The trace's records in order. A run killed mid-write may leave a cut last line; it is
    dropped (every earlier record was flushed whole)."""
    records = []
    if not path.exists():
        return records
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    for i, raw in enumerate(lines):
        if not raw.strip():
            continue
        try:
            records.append(json.loads(raw))
        except json.JSONDecodeError:
            if i == len(lines) - 1:
                break  # the cut end of a killed run
            raise ValueError(f"{path}: record {i + 1} is not JSON: {raw[:120]!r}")
    return records


def last_store_values(records):
    """The last value the trace shows written for each store key."""
    out = {}
    for r in records:
        if r.get("ev") == "store":
            out[r["key"]] = r["value"]
    return out


def log_messages(records):
    return [r["msg"] for r in records if r.get("ev") == "log"]


def levels_finished(records):
    """Finished levels (won or lost), from the progression events the level flow sends."""
    return [r for r in records
            if r.get("ev") == "analytics" and r.get("type") == "progression"
            and r.get("status") in ("complete", "fail")]


class StoreCheck:
    """What a save file holds, read from a copy so that the check changes nothing the game sees
    next (opening a WAL database can recover and checkpoint it)."""

    def __init__(self, ok, detail, values):
        self.ok = ok            # opens and PRAGMA integrity_check says ok (a missing file is ok)
        self.detail = detail    # the integrity check's answer or the error
        self.values = values    # key -> int

    def get(self, key):
        return self.values.get(key, 0)


def check_store(db_path: Path) -> StoreCheck:
    if not db_path.exists():
        return StoreCheck(True, "no file yet", {})
    with tempfile.TemporaryDirectory(prefix="rumbo-store-") as tmp:
        copy = Path(tmp) / db_path.name
        for suffix in ("", "-wal", "-shm"):
            src = Path(str(db_path) + suffix)
            if src.exists():
                shutil.copyfile(src, str(copy) + suffix)
        try:
            con = sqlite3.connect(f"file:{copy}?mode=rw", uri=True)
            try:
                answer = [row[0] for row in con.execute("PRAGMA integrity_check")]
                if answer != ["ok"]:
                    return StoreCheck(False, "; ".join(answer), {})
                tables = {row[0] for row in con.execute("SELECT name FROM sqlite_master WHERE type='table'")}
                values = {}
                if "store" in tables:
                    values = {k: v for k, v in con.execute("SELECT key, value FROM store")}
                return StoreCheck(True, "ok", values)
            finally:
                con.close()
        except sqlite3.DatabaseError as e:
            return StoreCheck(False, str(e), {})


def sha256(path: Path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def sanitizer_report(text: str):
    """The first sanitizer finding in a run's output, with some context, or None."""
    for mark in SANITIZER_MARKS:
        at = text.find(mark)
        if at >= 0:
            return text[max(0, at - 200): at + 3000]
    return None


def make_saved_game(rumbo: Path, data_dir: Path, seed=5, levels=1):
    """A data directory with a real save in it: the game plays `levels` levels and exits cleanly
    (so the WAL is checkpointed into save.db). Returns the values the store holds."""
    data_dir.mkdir(parents=True, exist_ok=True)
    cmd = headless_command(rumbo, data_dir, seed=seed, extra=["--autoplay", "--levels", str(levels)])
    run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=600)
    if run.returncode != 0:
        raise RuntimeError(f"making a saved game failed ({run.returncode}): {run.stderr[-2000:]}")
    store = check_store(data_dir / "save.db")
    if not store.ok:
        raise RuntimeError(f"the game left a damaged save: {store.detail}")
    return store.values


def figure(name, value, unit=""):
    """One result line; the harnesses print their figures this way so a reader or a script can
    pick them out."""
    print(f"  {name:<44} {value}{(' ' + unit) if unit else ''}")
    sys.stdout.flush()


def verdict(failures):
    """Prints each failure and the closing PASS or FAIL line; returns the exit status."""
    for f in failures:
        print("  !", f)
    print("PASS" if not failures else "FAIL")
    return 0 if not failures else 1


def verdict_of(results):
    """The verdict of several checks' results (each with .failures and .skipped): what was skipped
    first, then each failure and the closing line; returns the exit status."""
    for r in results:
        for s in r.skipped:
            print("  SKIP", s)
    return verdict([f for r in results for f in r.failures])
