#!/usr/bin/env python3
"""Draws the breakable props and their debris: a wooden crate, a hooped barrel and a
clay pot, each whole and cracked, plus splinter and shard particles. Writes
assets/props.png and assets/props.json.

Standard library only.

    python3 tools/gen_props.py            # writes into assets/ next to this folder
    python3 tools/gen_props.py OUT_DIR
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_enemies import Cell, shade, write_cell_sheet  # noqa: E402

WOOD = (168, 112, 62, 255)
DARK_WOOD = (112, 70, 38, 255)
IRON = (96, 100, 112, 255)
CLAY = (196, 104, 70, 255)


def cracks(c, seed, colour):
    rnd = random.Random(seed)
    for _ in range(3):
        x, y = rnd.uniform(10, 22), rnd.uniform(10, 24)
        ang = rnd.uniform(0, 2 * math.pi)
        for _ in range(7):
            c.set(x, y, colour)
            ang += rnd.uniform(-0.7, 0.7)
            x += math.cos(ang)
            y += math.sin(ang)


def crate(cracked):
    c = Cell()
    c.rect(5, 7, 27, 29, WOOD)
    for y in (7, 28):  # top and bottom boards
        c.rect(5, y, 27, y + 1, DARK_WOOD)
    for x in (5, 26):
        c.rect(x, 7, x + 1, 29, DARK_WOOD)
    for k in range(22):  # the diagonal brace
        c.set(6 + k, 28 - k, DARK_WOOD)
        c.set(6 + k, 27 - k, shade(WOOD, 0.8))
    for y in (13, 20):  # plank seams
        c.rect(6, y, 26, y + 1, shade(WOOD, 0.85))
    c.rect(6, 8, 26, 9, shade(WOOD, 1.2))  # light on the top edge
    if cracked:
        cracks(c, 3, DARK_WOOD)
    return c.outlined()


def barrel(cracked):
    c = Cell()
    for y in range(5, 30):
        t = (y - 17.5) / 12.5
        half = 9 + 2.2 * (1 - t * t)
        for x in range(32):
            dx = x + 0.5 - 16
            if abs(dx) <= half:
                f = 1.15 - 0.45 * (abs(dx) / half) ** 2
                c.set(x, y, shade(WOOD, f))
    for y in (8, 17, 26):  # iron hoops
        for x in range(32):
            if c.px[y][x][3]:
                c.set(x, y, IRON)
                c.set(x, y + 1, shade(IRON, 0.7))
    for x in (12, 16, 20):  # staves
        for y in range(6, 29):
            if c.px[y][x][3] and c.px[y][x] not in (IRON, shade(IRON, 0.7)):
                c.set(x, y, shade(WOOD, 0.8))
    c.disc(16, 5.5, 9, 2, DARK_WOOD)  # the lid
    if cracked:
        cracks(c, 5, DARK_WOOD)
    return c.outlined()


def pot(cracked):
    c = Cell()
    for y in range(8, 30):
        t = (y - 21) / 9
        half = 4 + 7 * math.sqrt(max(0.0, 1 - t * t))
        for x in range(32):
            dx = x + 0.5 - 16
            if abs(dx) <= half:
                c.set(x, y, shade(CLAY, 1.2 - 0.5 * (dx / half + 1) / 2))
    c.rect(11, 5, 21, 9, shade(CLAY, 0.95))  # the neck
    c.rect(10, 4, 22, 6, shade(CLAY, 1.15))  # the rim
    for x in range(8, 25):  # a painted band
        c.set(x, 19, (240, 214, 150, 255))
        if x % 3 == 0:
            c.set(x, 20, (240, 214, 150, 255))
    if cracked:
        cracks(c, 7, shade(CLAY, 0.5))
    return c.outlined()


def splinter():
    c = Cell()
    for k in range(-6, 7):
        c.set(16 + k, 16 + k * 0.4, WOOD)
        c.set(16 + k, 17 + k * 0.4, DARK_WOOD)
    return c


def shard():
    c = Cell()
    for y in range(10, 22):
        for x in range(10, 22):
            if x + y < 38 and x - y > -6 and y - x > -8:
                c.set(x, y, CLAY)
    return c


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    sprites = [
        ("crate", crate(False), [0.5, 0.15]),
        ("crate_cracked", crate(True), [0.5, 0.15]),
        ("barrel", barrel(False), [0.5, 0.12]),
        ("barrel_cracked", barrel(True), [0.5, 0.12]),
        ("pot", pot(False), [0.5, 0.12]),
        ("pot_cracked", pot(True), [0.5, 0.12]),
        ("splinter", splinter(), [0.5, 0.5]),
        ("shard", shard(), [0.5, 0.5]),
    ]
    write_cell_sheet(out_dir, "props", sprites, 4)


if __name__ == "__main__":
    main()
