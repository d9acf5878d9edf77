"""The browser build's server (scripts/web-serve.py) on a small site of its own: what it refuses,
and the precompressed replies with their validators and ranges."""

import gzip
import http.client
import importlib.util
import os
import tempfile
import threading
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
loader = importlib.util.spec_from_file_location("web_serve", REPO / "scripts" / "web-serve.py")
serve = importlib.util.module_from_spec(loader)
loader.loader.exec_module(serve)

WASM = bytes(range(256)) * 64  # 16 KiB that compress well
SCRIPT = b"console.log('rumbo');\n" * 200


class ServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.environ["RUMBO_WEB_QUIET"] = "1"
        cls.tmp = tempfile.TemporaryDirectory()
        base = Path(cls.tmp.name)
        site = base / "site"
        site.mkdir()
        (site / "index.html").write_text("<!doctype html><title>Rumbo</title>")
        (site / "rumbo.wasm").write_bytes(WASM)
        (site / "rumbo.wasm.gz").write_bytes(gzip.compress(WASM, 9))
        (site / "rumbo.wasm.br").write_bytes(b"pretend brotli")
        (site / "rumbo.js").write_bytes(SCRIPT)
        (site / "folder").mkdir()
        (site / "folder" / "inside.txt").write_text("inside")
        (site / ".hidden").write_text("hidden")
        outside = base / "secret.txt"
        outside.write_text("not of the site")
        (site / "link-out.txt").symlink_to(outside)
        (site / "link-in.txt").symlink_to(site / "folder" / "inside.txt")
        (site / "linked-folder").symlink_to(base)
        cls.server = serve.make_server(site, "127.0.0.1", 0)
        cls.port = cls.server.server_address[1]
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.tmp.cleanup()

    def get(self, path, method="GET", **headers):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request(method, path, headers=headers)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_serves_only_regular_files_of_the_site(self):
        for path, status in [
            ("/", 200),
            ("/folder/inside.txt", 200),
            ("/folder/", 404),  # no listing
            ("/folder", 404),
            ("/link-out.txt", 404),  # a link leading out
            ("/link-in.txt", 404),  # nor one inside: no link is followed
            ("/linked-folder/secret.txt", 404),
            ("/.hidden", 404),
            ("/../secret.txt", 404),
            ("/%2e%2e/secret.txt", 404),
            ("/%00", 400),
            ("/rumbo.wasm%00.txt", 400),
            ("/%ff", 400),
        ]:
            with self.subTest(path=path):
                r, body = self.get(path)
                self.assertEqual(r.status, status, body[:200])
                self.assertNotIn(b"not of the site", body)
        # Still serving after the malformed ones.
        self.assertEqual(self.get("/rumbo.js")[0].status, 200)

    def test_precompressed_file_with_validators_and_ranges(self):
        r, body = self.get("/rumbo.wasm", **{"Accept-Encoding": "gzip, deflate"})
        self.assertEqual(r.status, 200)
        self.assertEqual(r.getheader("Content-Encoding"), "gzip")
        self.assertEqual(r.getheader("Content-Type"), "application/wasm")
        self.assertEqual(gzip.decompress(body), WASM)
        etag, modified = r.getheader("ETag"), r.getheader("Last-Modified")
        self.assertTrue(etag and modified)
        self.assertEqual(r.getheader("Vary"), "Accept-Encoding")

        for name, value in [("If-None-Match", etag), ("If-Modified-Since", modified)]:
            with self.subTest(conditional=name):
                r, again = self.get("/rumbo.wasm", **{"Accept-Encoding": "gzip", name: value})
                self.assertEqual(r.status, 304)
                self.assertEqual(again, b"")
                self.assertEqual(r.getheader("ETag"), etag)
        # Another encoding is another representation: its own tag.
        r, _ = self.get("/rumbo.wasm", **{"If-None-Match": etag})
        self.assertEqual(r.status, 200)
        self.assertNotEqual(r.getheader("ETag"), etag)

        r, part = self.get("/rumbo.wasm", **{"Accept-Encoding": "gzip", "Range": "bytes=0-9"})
        self.assertEqual(r.status, 206)
        self.assertEqual(part, body[:10])
        self.assertEqual(r.getheader("Content-Range"), f"bytes 0-9/{len(body)}")
        r, tail = self.get("/rumbo.wasm", **{"Accept-Encoding": "gzip", "Range": "bytes=-5"})
        self.assertEqual((r.status, tail), (206, body[-5:]))
        r, _ = self.get("/rumbo.wasm", **{"Accept-Encoding": "gzip", "Range": f"bytes={len(body)}-"})
        self.assertEqual(r.status, 416)
        r, whole = self.get("/rumbo.wasm", **{"Accept-Encoding": "gzip", "Range": "bytes=0-1",
                                              "If-Range": '"another build"'})
        self.assertEqual((r.status, whole), (200, body))
        r, plain = self.get("/rumbo.wasm", **{"Range": "bytes=16-31"})
        self.assertEqual((r.status, plain, r.getheader("Content-Encoding")), (206, WASM[16:32], None))

    def test_brotli_when_the_browser_takes_it(self):
        r, body = self.get("/rumbo.wasm", **{"Accept-Encoding": "gzip, deflate, br"})
        self.assertEqual((r.getheader("Content-Encoding"), body), ("br", b"pretend brotli"))
        r, body = self.get("/rumbo.wasm", **{"Accept-Encoding": "gzip, br;q=0"})
        self.assertEqual(r.getheader("Content-Encoding"), "gzip")

    def test_gzip_made_here_is_made_once(self):
        calls = []
        real = serve.gzip.compress

        def counting(data, *a, **k):
            calls.append(len(data))
            return real(data, *a, **k)

        serve.gzip.compress = counting
        try:
            bodies = [self.get("/rumbo.js", **{"Accept-Encoding": "gzip"})[1] for _ in range(3)]
        finally:
            serve.gzip.compress = real
        self.assertEqual(len(calls), 1, "each request compressed the file again")
        self.assertEqual({gzip.decompress(b) for b in bodies}, {SCRIPT})
        r, _ = self.get("/rumbo.js", method="HEAD", **{"Accept-Encoding": "gzip"})
        self.assertEqual((r.status, r.getheader("Content-Length")), (200, str(len(bodies[0]))))


if __name__ == "__main__":
    unittest.main()
