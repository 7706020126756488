#!/usr/bin/env python3
"""Draws the level fixtures of scripted places: assets/fixtures.png + assets/fixtures.json.

Standard library only. A ring of standing stones (an event zone, 4 units across), a
small healing shrine and a cairn of piled stones.

    python3 tools/gen_fixtures.py            # writes into assets/
    python3 tools/gen_fixtures.py OUT_DIR
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png_bytes  # noqa: E402

PPU = 32


def canvas(w, h):
    return [[(0, 0, 0, 0)] * w for _ in range(h)]


def blend(px, x, y, c):
    h, w = len(px), len(px[0])
    if not (0 <= x < w and 0 <= y < h):
        return
    r, g, b, a = c
    br, bg, bb, ba = px[y][x]
    fa = a / 255.0
    out_a = a + ba * (1 - fa)
    if out_a <= 0:
        return
    mix = lambda s, d: int((s * a + d * ba * (1 - fa)) / out_a)
    px[y][x] = (mix(r, br), mix(g, bg), mix(b, bb), int(out_a))


def stone(px, cx, cy, rx, ry, base, rnd):
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
            if d <= 1:
                shade = 1.15 - 0.45 * ((y - (cy - ry)) / (2 * ry)) + rnd.uniform(-0.05, 0.05)
                if d > 0.75:
                    shade *= 0.7
                c = tuple(max(0, min(255, int(v * shade))) for v in base)
                blend(px, x, y, c + (255,))


def stone_ring():
    size = 128
    px = canvas(size, size)
    rnd = random.Random(7)
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if 44 < d < 52:
                blend(px, x, y, (96, 78, 52, 90))  # a worn path
            elif d <= 44:
                blend(px, x, y, (70, 120, 60, 40))
    for i in range(8):
        t = i / 8 * 2 * math.pi + 0.2
        sx, sy = c + math.cos(t) * 50, c + math.sin(t) * 50
        stone(px, sx, sy - 4, 5, 9, (150, 150, 160), rnd)
    return px


def shrine():
    w, h = 32, 48
    px = canvas(w, h)
    rnd = random.Random(3)
    stone(px, 15.5, 38, 12, 6, (130, 130, 140), rnd)
    for y in range(12, 36):
        for x in range(11, 21):
            s = 1.0 - 0.25 * (x - 11) / 10
            blend(px, x, y, (int(170 * s), int(165 * s), int(175 * s), 255))
    for y in range(6, 16):
        for x in range(8, 24):
            d = math.hypot(x - 15.5, y - 11)
            if d < 7:
                a = int(255 * (1 - d / 7))
                blend(px, x, y, (255, 90, 110, a))
    return px


def cairn():
    w, h = 32, 32
    px = canvas(w, h)
    rnd = random.Random(11)
    for cx, cy, rx, ry in [(9, 25, 7, 5), (22, 25, 7, 5), (15.5, 18, 7, 5), (15.5, 11, 5, 4), (15.5, 5.5, 3, 3)]:
        stone(px, cx, cy, rx, ry, (140, 132, 120), rnd)
    return px


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    os.makedirs(out, exist_ok=True)
    sprites = [("stone_ring", stone_ring()), ("shrine", shrine()), ("cairn", cairn())]
    w = sum(len(p[0]) for _, p in sprites)
    h = max(len(p) for _, p in sprites)
    img = canvas(w, h)
    regions = {}
    ox = 0
    for name, px in sprites:
        for y, row in enumerate(px):
            for x, v in enumerate(row):
                img[y][ox + x] = v
        regions[name] = {"rect": [ox, 0, len(px[0]), len(px)], "pivot": [0.5, 0.5]}
        ox += len(px[0])
    rows = [bytes(v for p in row for v in p) for row in img]
    with open(os.path.join(out, "fixtures.png"), "wb") as f:
        f.write(png_bytes(w, h, rows))
    desc = {"image": "fixtures.png", "size": [w, h], "pixels_per_unit": PPU, "regions": regions}
    with open(os.path.join(out, "fixtures.json"), "w") as f:
        json.dump(desc, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote fixtures", w, "x", h, len(regions), "regions")


if __name__ == "__main__":
    main()
