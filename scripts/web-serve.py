#!/usr/bin/env python3
"""Serves the browser build (a folder of static files) for a phone or a desktop browser.

  web-serve.py SITE [--host H] [--port N] [--mount NAME=DIR ...]

Plain files with the types a browser wants (application/wasm lets it compile while downloading),
gzip when the browser accepts it, and no caching of the page itself (the service worker keeps
the offline copy). Only files inside SITE (and the folders mounted under /NAME/, which the
browser tests use for their scripted input) are served; anything else is 404. Port 0 picks a
free port; the URL printed says which.
"""

import argparse
import gzip
import http.server
import os
import sys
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


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    gzip_cache = {}
    mounts = {}

    def translate_path(self, path):
        # The standard translation (which drops "..", drive letters and the like), inside the
        # mounted folder for /NAME/... paths.
        for name, folder in self.mounts.items():
            prefix = f"/{name}/"
            if path.startswith(prefix):
                saved = self.directory
                self.directory = folder
                try:
                    return super().translate_path("/" + path[len(prefix):])
                finally:
                    self.directory = saved
        return super().translate_path(path)

    def end_headers(self):
        # The page and the worker must be checked on every visit; the rest is named per build
        # by the worker's cache.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = Path(self.translate_path(self.path))
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or path.suffix not in COMPRESS or not path.is_file():
            return super().send_head()
        stat = path.stat()
        key = (str(path), stat.st_mtime_ns, stat.st_size)
        body = self.gzip_cache.get(key)
        if body is None:
            body = gzip.compress(path.read_bytes(), compresslevel=6)
            self.gzip_cache = {k: v for k, v in self.gzip_cache.items() if k[0] != key[0]}
            self.gzip_cache[key] = body
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(str(path)))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return _Bytes(body)

    def log_message(self, fmt, *args):
        if os.environ.get("RUMBO_WEB_QUIET") != "1":
            super().log_message(fmt, *args)


class _Bytes:
    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("site")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--mount", action="append", default=[], metavar="NAME=DIR")
    args = ap.parse_args()
    for m in args.mount:
        name, _, folder = m.partition("=")
        if not name.isidentifier() and not name.replace("-", "_").isidentifier() or not Path(folder).is_dir():
            sys.exit(f"web-serve: --mount wants NAME=DIR with an existing DIR, not {m}")
        Handler.mounts[name] = str(Path(folder).resolve())
    site = Path(args.site).resolve()
    if not (site / "index.html").is_file():
        sys.exit(f"web-serve: no page in {site} (build it with scripts/web)")
    server = http.server.ThreadingHTTPServer((args.host, args.port), partial(Handler, directory=str(site)))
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
