#!/usr/bin/env python3
"""Draws the device panels' button pictures (36 x 28 pixels, light symbols on a
transparent ground) as PNG files beside this script. Needs only the standard
library."""

import math
import os
import struct
import zlib

W, H = 36, 28
FG = (230, 230, 230, 255)
ACCENT = (255, 200, 40, 255)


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


def fill(img, inside, colour=FG):
    for y in range(H):
        for x in range(W):
            if inside(x + 0.5, y + 0.5):
                img[y][x] = colour


def dot(img, x, y, colour=FG, radius=1.0):
    fill(img, lambda px, py: math.hypot(px - x, py - y) <= radius, colour)


def line(img, points, colour=FG, radius=1.0):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            dot(img, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, colour, radius)


def triangle(x0, y0, x1, y1, x2, y2):
    def inside(px, py):
        d0 = (px - x1) * (y0 - y1) - (x0 - x1) * (py - y1)
        d1 = (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2)
        d2 = (px - x0) * (y2 - y0) - (x2 - x0) * (py - y0)
        neg = d0 < 0 or d1 < 0 or d2 < 0
        pos = d0 > 0 or d1 > 0 or d2 > 0
        return not (neg and pos)
    return inside


def rect(x0, y0, x1, y1):
    return lambda px, py: x0 <= px <= x1 and y0 <= py <= y1


def play():
    img = canvas()
    fill(img, triangle(13, 6, 13, 22, 26, 14))
    return img


def play_with_trigger():
    img = play()
    line(img, [(4, 22), (8, 22), (8, 6), (11, 6)], ACCENT, 0.9)
    return img


def pause():
    img = canvas()
    fill(img, rect(11, 6, 16, 22))
    fill(img, rect(20, 6, 25, 22))
    return img


def stop():
    img = canvas()
    fill(img, rect(11, 7, 25, 21))
    return img


def loop():
    img = canvas()
    pts = [(18 + 8 * math.cos(a / 40 * 2 * math.pi), 14 + 7 * math.sin(a / 40 * 2 * math.pi))
           for a in range(0, 35)]
    line(img, pts)
    fill(img, triangle(23, 6, 29, 9, 24, 12))
    return img


def center_temp():
    img = canvas()
    line(img, [(5, 14), (31, 14)])
    line(img, [(18, 5), (18, 23)], ACCENT)
    fill(img, triangle(9, 10, 9, 18, 14, 14))
    fill(img, triangle(27, 10, 27, 18, 22, 14))
    return img


def scan_range_to_zoom_range():
    img = canvas()
    line(img, [(5, 8), (31, 8)])
    line(img, [(11, 20), (25, 20)], ACCENT)
    fill(img, triangle(7, 12, 13, 12, 10, 17))
    fill(img, triangle(23, 12, 29, 12, 26, 17))
    return img


def select_all():
    img = canvas()
    line(img, [(6, 6), (30, 6), (30, 22), (6, 22), (6, 6)], FG, 0.8)
    line(img, [(9, 18), (14, 11), (19, 15), (24, 9), (27, 12)], ACCENT, 0.9)
    return img


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in [("icon-play-ohne-hg", play), ("icon-play-with-trigger", play_with_trigger),
                       ("icon-pause-ohne-hg", pause), ("icon-stop-ohne-hg", stop),
                       ("icon-loop-ohne-hg", loop), ("icon-center-temp", center_temp),
                       ("icon-scan-range-to-zoom-range", scan_range_to_zoom_range),
                       ("icon-select-all-ohne-hg", select_all)]:
        png(os.path.join(here, name + ".png"), draw())
