#!/usr/bin/env python3
"""Draws the particle and weather sprites: assets/particles and assets/weather (.png + .json).

Standard library only. Soft shapes drawn by code on 16x16 cells; they are white or
lightly tinted so that a particle system's start colour and colour over life tint them.

    python3 tools/gen_particles.py            # writes into assets/
    python3 tools/gen_particles.py OUT_DIR
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png_bytes  # noqa: E402

CELL = 16
PPU = 32
WEATHER_PPU = 12


def blank():
    return [[(0, 0, 0, 0)] * CELL for _ in range(CELL)]


def soft_disc(radius, colour=(255, 255, 255), hard=0.4):
    px = blank()
    c = (CELL - 1) / 2
    for y in range(CELL):
        for x in range(CELL):
            d = math.hypot(x - c, y - c) / radius
            if d < 1:
                a = 1.0 if d < hard else (1 - d) / (1 - hard)
                px[y][x] = colour + (int(255 * a),)
    return px


def spark():
    px = soft_disc(7.5, hard=0.2)
    c = (CELL - 1) / 2
    for i in range(CELL):  # a small cross glint
        for x, y in ((i, c), (c, i)):
            d = abs(i - c) / 8
            a = int(255 * max(0.0, 1 - d))
            xi, yi = int(x), int(y)
            old = px[yi][xi][3]
            px[yi][xi] = (255, 255, 255, max(old, a))
    return px


def splat(seed, colour):
    """An irregular ground stain: a blob with droplets around it."""
    rnd = random.Random(seed)
    px = blank()
    c = (CELL - 1) / 2
    lobes = [(rnd.uniform(0, 2 * math.pi), rnd.uniform(0.6, 1.0)) for _ in range(5)]
    for y in range(CELL):
        for x in range(CELL):
            ang = math.atan2(y - c, x - c)
            r = 3.2 + sum(1.6 * k * max(0.0, math.cos(ang - a)) ** 6 for a, k in lobes)
            d = math.hypot(x - c, y - c)
            if d < r:
                shade = 0.8 + 0.2 * rnd.random()
                px[y][x] = tuple(int(v * shade) for v in colour) + (230,)
    for _ in range(4):
        ang, dist = rnd.uniform(0, 2 * math.pi), rnd.uniform(5.5, 7.0)
        x, y = int(c + math.cos(ang) * dist), int(c + math.sin(ang) * dist)
        if 0 <= x < CELL and 0 <= y < CELL:
            px[y][x] = colour + (200,)
    return px


def raindrop():
    px = blank()
    for y in range(2, 14):
        a = int(230 * (y - 1) / 13)
        px[y][7] = (200, 220, 255, a)
        if y > 8:
            px[y][8] = (200, 220, 255, a // 2)
    return px


def rain_streak():
    # A falling streak, brightest at its lower end, leaning a little with the wind.
    px = blank()
    for y in range(0, 16):
        x = 9 - y // 6
        a = int(90 + 165 * y / 15)
        px[y][x] = (225, 238, 255, a)
        px[y][x - 1] = (200, 220, 255, a // 2)
    return px


def storm_streak():
    # A steeper slant for wind-driven storm rain.
    px = blank()
    for y in range(0, 16):
        x = 14 - (y * 2) // 3
        a = int(110 + 145 * y / 15)
        px[y][x] = (235, 240, 255, a)
        if x + 1 < CELL:
            px[y][x + 1] = (210, 222, 255, a // 2)
    return px


def bank(seed, colour, lobes_n, alpha):
    # A soft lumpy bank of fog or cloud filling the cell.
    rnd = random.Random(seed)
    px = blank()
    lobes = [(rnd.uniform(4, 11), rnd.uniform(5, 10), rnd.uniform(3.0, 5.5)) for _ in range(lobes_n)]
    for y in range(CELL):
        for x in range(CELL):
            v = 0.0
            for cx, cy, r in lobes:
                d = math.hypot(x - cx, y - cy) / r
                if d < 1:
                    v = max(v, 1 - d * d)
            if v > 0:
                px[y][x] = colour + (int(alpha * v),)
    return px


def cinema_frame():
    # The boss arrival's letterbox: black bars above and below, a red glow at the
    # sides; stretched over the whole view (a cell pixel is a sixteenth of it).
    # Red at under about 60% over the green field mixes to brown, so both bands of
    # the glow stay above that and the inner one is only deeper.
    glow = [(245, 32, 38, 215), (205, 18, 30, 180)]
    px = blank()
    for y in range(CELL):
        for x in range(CELL):
            if y < 2 or y >= CELL - 2:
                px[y][x] = (6, 4, 8, 235)
            else:
                edge = min(x, CELL - 1 - x)
                if edge < len(glow):
                    px[y][x] = glow[edge]
    return px


def snowflake():
    px = soft_disc(3.5, hard=0.5)
    c = 7
    for i in range(-5, 6):  # six arms, drawn as three lines
        for dx, dy in ((i, 0), (i // 2, i), (i // 2, -i)):
            x, y = c + dx, c + dy
            if 0 <= x < CELL and 0 <= y < CELL:
                px[y][x] = (255, 255, 255, 255 - 30 * abs(i))
    return px


def splash():
    px = blank()
    c = (CELL - 1) / 2
    for y in range(CELL):
        for x in range(CELL):
            d = math.hypot(x - c, (y - c) * 2)  # a flat ring on the ground
            if 5 < d < 7:
                px[y][x] = (210, 230, 255, 200)
    return px


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    os.makedirs(out, exist_ok=True)
    sprites = [
        ("spark", spark()),
        ("puff", soft_disc(7.5, hard=0.0)),
        ("dirt_0", splat(1, (120, 30, 36))),
        ("dirt_1", splat(2, (104, 26, 40))),
        ("dirt_2", splat(3, (92, 74, 52))),
        ("raindrop", raindrop()),
        ("snowflake", snowflake()),
        ("splash", splash()),
        ("cinema_frame", cinema_frame()),
    ]
    write_atlas(out, "particles", sprites, PPU)
    # Weather over the whole view: drawn larger (fewer pixels to the unit).
    weather = [
        ("rain_streak", rain_streak()),
        ("storm_streak", storm_streak()),
        ("snowflake", snowflake()),
        ("splash", splash()),
        ("fog_bank", bank(5, (225, 230, 235), 6, 255)),
        ("cloud_shadow", bank(6, (40, 44, 60), 5, 255)),
    ]
    write_atlas(out, "weather", weather, WEATHER_PPU)


def write_atlas(out, name, sprites, ppu):
    columns = 4
    rows_n = (len(sprites) + columns - 1) // columns
    w, h = columns * CELL, rows_n * CELL
    img = [[(0, 0, 0, 0)] * w for _ in range(h)]
    regions = {}
    for i, (region, px) in enumerate(sprites):
        ox, oy = (i % columns) * CELL, (i // columns) * CELL
        for y in range(CELL):
            for x in range(CELL):
                img[oy + y][ox + x] = px[y][x]
        regions[region] = {"rect": [ox, oy, CELL, CELL], "pivot": [0.5, 0.5]}
    rows = [bytes(v for p in row for v in p) for row in img]
    with open(os.path.join(out, name + ".png"), "wb") as f:
        f.write(png_bytes(w, h, rows))
    desc = {"image": name + ".png", "size": [w, h], "pixels_per_unit": ppu, "regions": regions}
    with open(os.path.join(out, name + ".json"), "w") as f:
        json.dump(desc, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote", name, w, "x", h, len(regions), "regions")


if __name__ == "__main__":
    main()
