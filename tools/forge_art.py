#!/usr/bin/env python3
"""Draws the forge's sheet: each form's projectile and icon, the growths' icons and
the three archetypes' icons. Writes assets/forge.png and assets/forge.json
(32 pixels per unit)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from weapon_art import CELL, blank, disc, star, ring, pack_cells, write_sheet  # noqa: E402


def dart(col, edge):  # a slim dart heading right
    img = blank()
    for x in range(6, 28):
        half = 2.5 if x < 22 else max(0.0, 2.5 - (x - 22) * 0.45)
        for y in range(CELL):
            d = abs(y + 0.5 - 16)
            if d <= half:
                img[y][x] = col + (255,) if d < half - 0.8 else edge + (255,)
    return img


def twin(col, edge):  # two darts side by side
    a = dart(col, edge)
    img = blank()
    for y in range(CELL):
        for x in range(CELL):
            for off in (-5, 5):
                sy = y - off
                if 0 <= sy < CELL and a[sy][x][3]:
                    img[y][x] = a[sy][x]
    return img


def diamond(col, edge, r):
    img = blank()
    for y in range(CELL):
        for x in range(CELL):
            d = abs(x + 0.5 - 16) + abs(y + 0.5 - 16)
            if d <= r:
                img[y][x] = col + (255,) if d < r - 1.5 else edge + (255,)
    return img


def drop(col, edge):  # a falling drop, point up
    img = blank()
    for y in range(CELL):
        for x in range(CELL):
            dx, dy = x + 0.5 - 16, y + 0.5 - 19
            r = 7 if dy >= 0 else 7 * (1 + dy / 14)
            if dy > -14 and math.hypot(dx, max(dy, 0)) <= 7 and abs(dx) <= max(r, 0):
                img[y][x] = col + (255,) if math.hypot(dx, max(dy, 0)) < 5.8 and abs(dx) < r - 1 else edge + (255,)
    return img


def crescent(col, r_out, shift):
    img = blank()
    for y in range(CELL):
        for x in range(CELL):
            d1 = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
            d2 = math.hypot(x + 0.5 - 16 - shift, y + 0.5 - 16)
            if d1 <= r_out and d2 > r_out * 0.8:
                img[y][x] = col + (255,)
    return img


def spiked(col, edge, r):  # an orb with short spikes
    img = star(8, r + 4, r, edge)
    core = disc(16, 16, r - 1, (255, 255, 255), col)
    for y in range(CELL):
        for x in range(CELL):
            if core[y][x][3] and math.hypot(x + 0.5 - 16, y + 0.5 - 16) <= r - 1:
                img[y][x] = core[y][x]
    return img


def bars(n, col):  # a growth: n rising bars
    img = blank()
    w = 5
    for i in range(n):
        h = 6 + i * 6
        x0 = 4 + i * (w + 2)
        for y in range(28 - h, 28):
            for x in range(x0, x0 + w):
                img[y][x] = col + (255,) if x0 < x < x0 + w - 1 and y > 28 - h else (30, 20, 40, 255)
    return img


def grey(img):
    out = blank()
    for y in range(CELL):
        for x in range(CELL):
            r, g, b, a = img[y][x]
            v = (r + g + b) // 3
            out[y][x] = (v, v, v, a)
    return out


def forms():
    """(id, projectile, icon) for each form."""
    gold, ember = (255, 220, 120), (170, 90, 30)
    return [
        (13, dart(gold, ember), dart(gold, ember)),
        (14, twin((160, 230, 255), (40, 90, 170)), twin((160, 230, 255), (40, 90, 170))),
        (15, diamond((255, 120, 160), (120, 20, 60), 8), diamond((255, 120, 160), (120, 20, 60), 13)),
        (103, drop((120, 190, 255), (30, 60, 140)), drop((120, 190, 255), (30, 60, 140))),
        (104, crescent((190, 255, 170), 9, 5), crescent((190, 255, 170), 13, 6)),
        (105, ring((255, 150, 60)), ring((255, 150, 60))),
        (211, disc(16, 16, 7, (240, 240, 255), (120, 120, 210)), disc(16, 16, 12, (240, 240, 255), (120, 120, 210))),
        (212, spiked((255, 200, 90), (120, 70, 20), 6), spiked((255, 200, 90), (120, 70, 20), 9)),
        (213, disc(16, 16, 7, (220, 120, 255), (70, 20, 120)), grey(disc(16, 16, 12, (220, 120, 255), (70, 20, 120)))),
    ]


def main():
    cells = []
    for fid, shot, icon in forms():
        cells.append(("shot_%d" % fid, shot))
        cells.append(("icon_%d" % fid, icon))
    cells.append(("splinter", diamond((255, 230, 160), (140, 80, 20), 4)))
    growth_cols = [(200, 200, 210), (255, 110, 90), (120, 220, 140), (250, 210, 80)]
    for i, col in enumerate(growth_cols):
        cells.append(("growth_%d" % (i + 1), bars(i + 1 if i < 3 else 4, col)))
    cells.append(("archetype_0", dart((255, 220, 120), (170, 90, 30))))
    cells.append(("archetype_1", drop((120, 190, 255), (30, 60, 140))))
    cells.append(("archetype_2", disc(16, 16, 12, (240, 240, 255), (120, 120, 210))))
    write_sheet("forge", *pack_cells(cells))


if __name__ == "__main__":
    main()
