#!/usr/bin/env python3
"""Draws the weapons' sheet: projectiles, weapon icons and the damage-number digits.
Writes assets/weapons.png and assets/weapons.json (32 pixels per unit)."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png_bytes  # noqa: E402

PPU = 32
CELL = 32




def blank():
    return [[(0, 0, 0, 0)] * CELL for _ in range(CELL)]


def disc(cx, cy, r, inner, outer):
    img = blank()
    for y in range(CELL):
        for x in range(CELL):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d <= r:
                t = d / r
                c = tuple(int(inner[i] * (1 - t) + outer[i] * t) for i in range(3))
                img[y][x] = c + (255,)
            elif d <= r + 1:
                img[y][x] = (30, 20, 40, 255)
    return img


def bolt():  # a pointed bolt heading right
    img = blank()
    for y in range(CELL):
        for x in range(4, 28):
            half = 3 if x < 20 else max(0, 3 - (x - 20) // 2)
            if abs(y - 15.5) <= half:
                img[y][x] = (250, 230, 120, 255) if abs(y - 15.5) < half else (150, 90, 30, 255)
    return img


def shard():  # a thin piercing needle
    img = blank()
    for x in range(2, 30):
        for y in (15, 16):
            img[y][x] = (170, 240, 255, 255)
        if x > 24:
            img[14][x] = img[17][x] = (0, 0, 0, 0)
    for x in range(2, 24):
        img[14][x] = img[17][x] = (60, 120, 200, 255)
    return img


def star(points, r_out, r_in, col):
    img = blank()
    for y in range(CELL):
        for x in range(CELL):
            dx, dy = x + 0.5 - 16, y + 0.5 - 16
            a = math.atan2(dy, dx)
            k = (a * points / (2 * math.pi)) % 1.0
            edge = r_in + (r_out - r_in) * abs(1 - 2 * k)
            if math.hypot(dx, dy) <= edge:
                img[y][x] = col + (255,)
    return img


def ring(col):
    img = blank()
    for y in range(CELL):
        for x in range(CELL):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
            if 11 <= d <= 14:
                img[y][x] = col + (int(255 * (1 - abs(d - 12.5) / 2)),)
    return img


def marker():
    img = blank()
    for y in range(CELL):
        for x in range(CELL):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
            if 12 <= d <= 14 or (abs(x - 15.5) < 1 and d < 14) or (abs(y - 15.5) < 1 and d < 14):
                img[y][x] = (255, 60, 60, 200)
    return img


# 5x7 digit glyphs; "1" is narrower, so widths differ.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["010", "110", "010", "010", "010", "010", "111"],
    "2": ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


def digit(ch):
    rows = GLYPHS[ch]
    s = 3
    w, h = len(rows[0]) * s + 2, len(rows) * s + 2
    img = [[(0, 0, 0, 0)] * w for _ in range(h)]
    for gy, row in enumerate(rows):
        for gx, bit in enumerate(row):
            if bit == "1":
                for yy in range(s + 2):
                    for xx in range(s + 2):
                        if img[gy * s + yy][gx * s + xx][3] == 0:
                            img[gy * s + yy][gx * s + xx] = (20, 20, 20, 255)
    for gy, row in enumerate(rows):
        for gx, bit in enumerate(row):
            if bit == "1":
                for yy in range(s):
                    for xx in range(s):
                        img[gy * s + yy + 1][gx * s + xx + 1] = (255, 255, 255, 255)
    return img


def pack_cells(cells, columns=8, below=0):
    """Lays CELL-square images out in rows of `columns`, `below` empty pixel rows under
    them: the sheet's pixel rows and the cells' regions by name."""
    rows = (len(cells) + columns - 1) // columns
    w, h = columns * CELL, rows * CELL + below
    px = [[(0, 0, 0, 0)] * w for _ in range(h)]
    regions = {}
    for i, (name, img) in enumerate(cells):
        ox, oy = (i % columns) * CELL, (i // columns) * CELL
        for y in range(CELL):
            px[oy + y][ox:ox + CELL] = img[y]
        regions[name] = {"rect": [ox, oy, CELL, CELL], "pivot": [0.5, 0.5]}
    return px, regions


def write_sheet(name, px, regions):
    """Writes assets/<name>.png and its atlas description assets/<name>.json."""
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    w, h = len(px[0]), len(px)
    desc = {"image": name + ".png", "size": [w, h], "pixels_per_unit": PPU, "regions": regions}
    with open(os.path.join(out, name + ".png"), "wb") as f:
        f.write(png_bytes(w, h, [bytes(c for p in px[y] for c in p) for y in range(h)]))
    with open(os.path.join(out, name + ".json"), "w") as f:
        json.dump(desc, f, indent=1, sort_keys=True)
        f.write("\n")


def main():
    cells = [
        ("bolt", bolt()),
        ("orb", disc(16, 16, 7, (255, 250, 200), (230, 120, 250))),
        ("bomb", disc(16, 16, 8, (120, 120, 130), (40, 40, 50))),
        ("needle", shard()),
        ("wave", disc(16, 16, 6, (200, 255, 200), (40, 180, 90))),
        ("star", star(5, 13, 6, (255, 210, 60))),
        ("blast", ring((255, 140, 40))),
        ("marker", marker()),
        ("icon_bolt", bolt()),
        ("icon_orb", disc(16, 16, 12, (255, 250, 200), (230, 120, 250))),
        ("icon_bomb", disc(16, 16, 12, (120, 120, 130), (40, 40, 50))),
        ("icon_needle", shard()),
        ("icon_wave", disc(16, 16, 12, (200, 255, 200), (40, 180, 90))),
        ("icon_star", star(5, 15, 7, (255, 210, 60))),
    ]
    digits = [(str(d), digit(str(d))) for d in range(10)]
    dh = max(len(g) for _, g in digits)
    px, regions = pack_cells(cells, below=dh)
    top = len(px) - dh
    x = 0
    for name, img in digits:
        w, h = len(img[0]), len(img)
        for y in range(h):
            px[top + y][x:x + w] = img[y]
        regions["digit_" + name] = {"rect": [x, top, w, h], "pivot": [0, 0.5]}
        x += w
    write_sheet("weapons", px, regions)


if __name__ == "__main__":
    main()
