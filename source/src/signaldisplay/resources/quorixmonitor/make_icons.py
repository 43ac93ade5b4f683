#!/usr/bin/env python3
"""Draws the signal monitor's display-mode icons (35 x 22 pixels) as PNG files
beside this script: an XY figure, a time trace and a spectrum, each in a
normal, an active and an inactive colour. Needs only the standard library."""

import math
import os
import struct
import zlib

W, H = 35, 22
COLOURS = {
    "": (220, 220, 220, 255),
    "_active": (255, 255, 255, 255),
    "_inactive": (110, 110, 110, 255),
}


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def canvas():
    return [[(0, 0, 0, 0) for _ in range(W)] for _ in range(H)]


def dot(img, x, y, colour, radius=0.9):
    for yy in range(int(y - 2), int(y + 3)):
        for xx in range(int(x - 2), int(x + 3)):
            if 0 <= xx < W and 0 <= yy < H:
                d = math.hypot(xx + 0.5 - x, yy + 0.5 - y)
                if d <= radius:
                    img[yy][xx] = colour


def curve(img, points, colour):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 3) + 1
        for i in range(steps + 1):
            t = i / steps
            dot(img, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, colour)


def axes(img, colour):
    curve(img, [(3, 2), (3, 19), (32, 19)], colour)


def xy(colour):
    img = canvas()
    axes(img, colour)
    curve(img, [(17.5 + 11 * math.sin(2 * t / 40 * math.pi * 2),
                 10.5 + 7 * math.sin(3 * t / 40 * math.pi * 2 + 0.5)) for t in range(41)], colour)
    return img


def scope(colour):
    img = canvas()
    axes(img, colour)
    curve(img, [(5 + t * 0.675, 10.5 - 6.5 * math.sin(t / 40 * math.pi * 4)) for t in range(41)], colour)
    return img


def spectrum(colour):
    img = canvas()
    axes(img, colour)
    for x, height in ((8, 6), (12, 14), (16, 9), (20, 4), (24, 11), (28, 3)):
        curve(img, [(x, 18), (x, 18 - height)], colour)
    return img


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in (("xy", xy), ("scope", scope), ("spectrum", spectrum)):
        for suffix, colour in COLOURS.items():
            png(os.path.join(here, "icon_%s%s.png" % (name, suffix)), draw(colour))
