#!/usr/bin/env python3
"""Draws the second weapons' sheet: the projectiles and icons of the weapons after the
first six. Writes assets/arsenal.png and assets/arsenal.json (32 pixels per unit)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from weapon_art import CELL, blank, disc, star, ring, pack_cells, write_sheet  # noqa: E402
from forge_art import dart, diamond, drop, crescent, spiked  # noqa: E402


def chakram(col):
    img = ring(col)
    for y in range(CELL):
        for x in range(CELL):
            dx, dy = x + 0.5 - 16, y + 0.5 - 16
            d = math.hypot(dx, dy)
            a = math.atan2(dy, dx) % (math.pi / 2)
            if 9 <= d <= 15 and a < 0.35:
                img[y][x] = (255, 255, 255, 255)
    return img


def lance(col, edge):
    img = blank()
    for x in range(1, 31):
        half = 1.5 if x < 24 else max(0.0, 1.5 + (x - 24) * 0.5 if x < 27 else 3 - (x - 27) * 1.0)
        for y in range(CELL):
            d = abs(y + 0.5 - 16)
            if d <= half:
                img[y][x] = col + (255,) if d < half - 0.7 else edge + (255,)
    return img


def comet(col):
    img = disc(22, 16, 6, (255, 255, 255), col)
    for y in range(CELL):
        for x in range(2, 17):
            d = abs(y + 0.5 - 16)
            w = (x - 2) / 15 * 5
            if d <= w and not img[y][x][3]:
                img[y][x] = col + (int(60 + 150 * (x - 2) / 15),)
    return img


WEAPONS = [
    ("chakram", chakram((120, 230, 200))),
    ("pellet", disc(16, 16, 4, (255, 255, 230), (200, 160, 60))),
    ("halo", disc(16, 16, 6, (255, 255, 255), (255, 220, 120))),
    ("meteor", spiked((255, 140, 60), (120, 40, 20), 6)),
    ("leaf", crescent((140, 230, 110), 8, 4)),
    ("lance", lance((230, 230, 255), (90, 90, 170))),
    ("ripple", ring((120, 170, 255))),
    ("comet", comet((120, 200, 255))),
]


def main():
    cells = []
    for name, img in WEAPONS:
        cells.append((name, img))
        cells.append(("icon_" + name, img))
    write_sheet("arsenal", *pack_cells(cells))


if __name__ == "__main__":
    main()
