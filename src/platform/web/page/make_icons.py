#!/usr/bin/env python3
"""Draws the web app's icons: a fist over a starburst on the game's night blue, as PNGs.

  make_icons.py OUTDIR

Writes icon-192.png, icon-512.png and icon-maskable-512.png (the maskable one keeps its drawing
inside the central safe circle, 80% of the side). Drawn with a few signed-distance shapes, each
edge softened over one pixel; only the standard library (zlib) is used.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

NIGHT = (29, 43, 83)
GOLD = (255, 200, 61)
ORANGE = (255, 119, 44)
SKIN = (255, 224, 189)
INK = (34, 24, 40)


def rounded_box(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def star(px, py, r_in, r_out, points):
    a = math.atan2(py, px)
    d = math.hypot(px, py)
    k = (math.cos(a * points) + 1) / 2  # 1 at a point, 0 between two
    return d - (r_in + (r_out - r_in) * k ** 3)


def mix(under, over, coverage):
    return tuple(u + (o - u) * coverage for u, o in zip(under, over))


def cover(d, pixel):
    """How much of a pixel a shape at signed distance d covers (a one-pixel soft edge)."""
    return min(1.0, max(0.0, 0.5 - d / pixel))


def shade(x, y, scale, pixel):
    """Colour at (x, y) in -1..1 icon space (y down); `scale` shrinks the drawing (maskable)."""
    x /= scale
    y /= scale
    pixel /= scale
    colour = NIGHT
    colour = mix(colour, ORANGE, cover(star(x, y, 0.55, 0.92, 9), pixel))
    colour = mix(colour, GOLD, cover(star(x, y, 0.45, 0.70, 9), pixel))
    # The fist: four knuckles over a palm, a thumb across, an ink outline around all of it.
    parts = [rounded_box(x, y, 0.02, 0.12, 0.34, 0.26, 0.12)]
    for i in range(4):
        parts.append(rounded_box(x, y, -0.24 + i * 0.17, -0.16, 0.085, 0.13, 0.075))
    parts.append(rounded_box(x, y, -0.02, 0.10, 0.24, 0.07, 0.06))
    d = min(parts)
    colour = mix(colour, INK, cover(d - 0.035, pixel))
    # Creases between the knuckles and above the thumb.
    crease = min([max(abs(x - (-0.155 + i * 0.17)) - 0.012, abs(y + 0.145) - 0.125) for i in range(3)]
                 + [max(abs(y - 0.03) - 0.012, abs(x + 0.02) - 0.24)])
    colour = mix(colour, SKIN, cover(max(d, -crease), pixel))
    return colour


def draw(size, scale):
    pixel = 2.0 / size
    rows = []
    for j in range(size):
        row = bytearray([0])  # PNG filter: none
        y = ((j + 0.5) / size) * 2 - 1
        for i in range(size):
            x = ((i + 0.5) / size) * 2 - 1
            row += bytes(round(v) for v in shade(x, y, scale, pixel))
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9))
            + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    # Icons are drawn once per size; a rebuild leaves existing ones alone (they never change
    # unless this program does, which the build tracks).
    for name, size, scale in [("icon-192.png", 192, 1.0), ("icon-512.png", 512, 1.0),
                              ("icon-maskable-512.png", 512, 0.78)]:
        target = out / name
        if target.exists() and target.stat().st_mtime >= Path(__file__).stat().st_mtime:
            continue
        target.write_bytes(png(size, draw(size, scale)))


if __name__ == "__main__":
    main()
