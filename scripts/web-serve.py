#!/usr/bin/env python3
"""Serves the browser build (a folder of static files) for a phone or a desktop browser.

  web-serve.py SITE [--host H] [--port N] [--mount NAME=DIR ...]

Plain files with the types a browser wants (application/wasm lets it compile while downloading).
A file the build compressed beforehand (NAME.br, NAME.gz beside it) is sent as such when the
browser accepts that encoding; other text-like files are gzipped once and kept. Every reply
carries validators (ETag, Last-Modified), so a second request for an unchanged file (the
service worker's, a reload's) is answered 304 without a body, and byte ranges are honoured.
Nothing is cached without asking (the service worker keeps the offline copy).

Only regular files inside SITE (and the folders mounted under /NAME/, which the browser tests use
for their scripted input) are served: no folder listings, no symbolic link leading anywhere, no
hidden files; anything else is 404, a malformed request 400. Port 0 picks a free port; the URL
printed says which.
"""

import argparse
import email.utils
import gzip
import hashlib
import http.server
import os
import sys
import threading
import urllib.parse
from functools import partial
from pathlib import Path

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".jsonl": "application/x-ndjson",
}
COMPRESS = {".wasm", ".js", ".data", ".html", ".webmanifest", ".jsonl", ".json"}
# Encodings the build may have written beside a file, best first.
PRECOMPRESSED = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    # Gzip made here, by file: (mtime, size) of the original and the compressed bytes. Shared by
    # every request (a handler lives for one connection).
    gzip_cache = {}
    gzip_lock = threading.Lock()
    mounts = {}

    def resolve(self):
        """(real path, 0) of the file a request names, or (None, status) when it names none we
        serve: 400 for a path no file can have, 404 for one that is not a file of ours."""
        path = urllib.parse.urlsplit(self.path).path
        try:
            path = urllib.parse.unquote(path, errors="strict")
        except UnicodeDecodeError:
            return None, 400
        if "\0" in path or not path.startswith("/"):
            return None, 400
        root = Path(self.directory)
        for name, folder in self.mounts.items():
            prefix = f"/{name}/"
            if path.startswith(prefix):
                root, path = Path(folder), "/" + path[len(prefix):]
                break
        parts = [p for p in path.split("/") if p not in ("", ".")]
        if any(p == ".." or p.startswith(".") for p in parts):
            return None, 404
        if path.endswith("/") or not parts:
            parts.append("index.html")
        try:
            # No symbolic link is followed, wherever it points: what is served is what is in the
            # folder.
            if any(root.joinpath(*parts[:i]).is_symlink() for i in range(1, len(parts) + 1)):
                return None, 404
            real = root.joinpath(*parts).resolve(strict=True)
        except (OSError, RuntimeError, ValueError):
            return None, 404
        if root not in real.parents or not real.is_file():
            return None, 404
        return real, 0

    def end_headers(self):
        # The page and the worker must be checked on every visit; the rest is named per build
        # by the worker's cache, and checked cheaply with the validators.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path, status = self.resolve()
        if path is None:
            self.send_error(status, "Bad request" if status == 400 else "File not found")
            return None
        stat = path.stat()
        encoding, body_path, body = self.representation(path, stat)
        length = len(body) if body is not None else body_path.stat().st_size
        etag = '"%x-%x-%s"' % (stat.st_mtime_ns, stat.st_size, encoding or "identity")
        last_modified = email.utils.formatdate(stat.st_mtime, usegmt=True)

        if self.not_modified(etag, stat.st_mtime):
            self.send_response(304)
            self.send_validators(etag, last_modified)
            self.end_headers()
            return None

        start, end = 0, length - 1
        status = 200
        wanted = self.headers.get("Range")
        if wanted and self.range_applies(etag, stat.st_mtime):
            span = parse_range(wanted, length)
            if span is False:
                self.send_response(416)
                self.send_header("Content-Range", f"bytes */{length}")
                self.send_header("Content-Length", "0")
                self.send_validators(etag, last_modified)
                self.end_headers()
                return None
            if span is not None:
                start, end = span
                status = 206

        self.send_response(status)
        self.send_header("Content-Type", self.guess_type(str(path)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if status == 206:
            self.send_header("Content-Range", f"bytes {start}-{end}/{length}")
        self.send_header("Content-Length", str(max(0, end - start + 1)))
        self.send_validators(etag, last_modified)
        self.end_headers()
        if body is None:
            with open(body_path, "rb") as f:
                f.seek(start)
                body = f.read(max(0, end - start + 1))
        else:
            body = body[start:end + 1]
        return _Bytes(body)

    def send_validators(self, etag, last_modified):
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", last_modified)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Accept-Ranges", "bytes")

    def accepted(self):
        """The encodings this request accepts (q=0 refuses one)."""
        out = set()
        for item in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = item.strip().partition(";")
            q = params.strip()
            if q.startswith("q="):
                try:
                    if float(q[2:]) == 0:
                        continue
                except ValueError:
                    continue
            if name:
                out.add(name.strip().lower())
        return out

    def representation(self, path, stat):
        """(encoding, file to send, bytes to send): a precompressed file beside this one when the
        browser takes it and it is not older than the original, else gzip made here for a
        text-like file, else the file itself."""
        accepted = self.accepted()
        for encoding, suffix in PRECOMPRESSED:
            if encoding not in accepted:
                continue
            beside = path.with_name(path.name + suffix)
            try:
                if beside.is_file() and not beside.is_symlink() and beside.stat().st_mtime_ns >= stat.st_mtime_ns:
                    return encoding, beside, None
            except OSError:
                pass
        if "gzip" in accepted and path.suffix in COMPRESS:
            key = (stat.st_mtime_ns, stat.st_size)
            with self.gzip_lock:
                cached = Handler.gzip_cache.get(str(path))
            if cached is None or cached[0] != key:
                cached = (key, gzip.compress(path.read_bytes(), compresslevel=6, mtime=0))
                with self.gzip_lock:
                    Handler.gzip_cache[str(path)] = cached
            return "gzip", path, cached[1]
        return None, path, None

    def not_modified(self, etag, mtime):
        match = self.headers.get("If-None-Match")
        if match is not None:
            tags = [t.strip() for t in match.split(",")]
            return "*" in tags or etag in tags or ("W/" + etag) in tags
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                when = email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, IndexError, OverflowError):
                return False
            return int(mtime) <= when
        return False

    def range_applies(self, etag, mtime):
        # If-Range: the range only of the same file, else the whole of the new one.
        cond = self.headers.get("If-Range")
        if not cond:
            return True
        if cond.startswith('"') or cond.startswith("W/"):
            return cond == etag
        try:
            return int(mtime) <= email.utils.parsedate_to_datetime(cond).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the browser went away mid-reply (a closed tab, a cancelled download)

    def list_directory(self, path):
        self.send_error(404, "File not found")
        return None

    def log_message(self, fmt, *args):
        if os.environ.get("RUMBO_WEB_QUIET") != "1":
            super().log_message(fmt, *args)


def parse_range(header, length):
    """(start, end) of a single byte range, None to send the whole (a form not understood or
    several ranges), False when the range lies outside the file."""
    unit, _, byte_range = header.partition("=")
    if unit.strip().lower() != "bytes" or "," in byte_range:
        return None
    first, dash, last = byte_range.strip().partition("-")
    if not dash:
        return None
    try:
        if first == "":
            n = int(last)
            if n <= 0:
                return False
            return max(0, length - n), length - 1
        start = int(first)
        end = int(last) if last else length - 1
    except ValueError:
        return None
    if start >= length:
        return False
    if start < 0 or end < start:
        return None
    return start, min(end, length - 1)


class _Bytes:
    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def make_server(site, host, port, mounts=()):
    for m in mounts:
        name, _, folder = m.partition("=")
        if not name.replace("-", "_").isidentifier() or not Path(folder).is_dir():
            sys.exit(f"web-serve: --mount wants NAME=DIR with an existing DIR, not {m}")
        Handler.mounts[name] = Path(folder).resolve()
    site = Path(site).resolve()
    if not (site / "index.html").is_file():
        sys.exit(f"web-serve: no page in {site} (build it with scripts/web)")
    return http.server.ThreadingHTTPServer((host, port), partial(Handler, directory=str(site)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("site")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--mount", action="append", default=[], metavar="NAME=DIR")
    args = ap.parse_args()
    server = make_server(args.site, args.host, args.port, args.mount)
    host = "127.0.0.1" if args.host in ("", "0.0.0.0") else args.host
    print(f"Rumbo: http://{host}:{server.server_address[1]}/", flush=True)
    if args.host == "0.0.0.0":
        print("(listening on every address of this machine: open it on a phone of the same network"
              " with this machine's address)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
