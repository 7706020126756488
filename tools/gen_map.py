#!/usr/bin/env python3
"""Draws the map sheet: the off-screen chest pointer, the hero's minimap marker, the
ground tiles of the Ashen Dunes (two sands, scattered stones, ash) and of the Frozen Fen
(two snows, cracked ice, frozen reeds). Writes assets/map.png + map.json.

    python3 tools/gen_map.py            # writes into assets/ next to this folder
    python3 tools/gen_map.py OUT_DIR
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import write_sheet  # noqa: E402

TILE = 32
GROUND = ["sand_0", "sand_1", "rock", "ash", "snow_0", "snow_1", "ice", "reeds"]
W, H = 64 + TILE * len(GROUND), 32
OUTLINE = (28, 20, 36, 255)


def blank():
    return [[(0, 0, 0, 0)] * W for _ in range(H)]


def put(px, x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c


def arrow(px, ox, oy, w, h):
    """A pointer facing right: a rounded body for the chest icon and a sharp head."""
    cy = (h - 1) / 2.0
    body_r = h / 2.0 - 0.5
    body_cx = body_r + 0.5
    head_from = w * 0.55

    def inside(x, y):
        if x <= body_cx:
            return math.hypot(x - body_cx, y - cy) <= body_r
        if x < head_from:
            return abs(y - cy) <= body_r
        # The head narrows to a point at the right edge.
        t = (x - head_from) / (w - 1 - head_from)
        return abs(y - cy) <= body_r * (1.0 - t)

    for y in range(h):
        for x in range(w):
            if not inside(x + 0.5, y + 0.5) and not inside(x, y):
                continue
            edge = any(not inside(x + dx, y + dy) for dx, dy in ((-1.2, 0), (1.2, 0), (0, -1.2), (0, 1.2)))
            if edge:
                c = OUTLINE
            else:
                # Warm gold, lighter toward the top.
                k = y / (h - 1)
                c = (int(255 - 40 * k), int(214 - 70 * k), int(90 - 50 * k), 255)
            put(px, ox + x, oy + y, c)
    # A darker socket behind the chest icon.
    for y in range(h):
        for x in range(w):
            d = math.hypot(x + 0.5 - body_cx, y + 0.5 - cy)
            if d <= body_r - 3:
                put(px, ox + x, oy + y, (92, 52, 30, 255))


def hero_marker(px, ox, oy, size):
    r = size / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r)
            if d > r:
                continue
            if d > r - 1.5:
                c = OUTLINE
            elif d > r - 4.5:
                c = (250, 250, 250, 255)
            elif d > r - 6:
                c = OUTLINE
            else:
                c = (80, 200, 255, 255)
            put(px, ox + x, oy + y, c)


def ground_tile(px, ox, kind):
    """A 32x32 ground tile: a base colour with speckles from a fixed seed per kind."""
    import random
    rnd = random.Random(kind)
    base = {"sand_0": (196, 164, 108), "sand_1": (186, 152, 98), "rock": (190, 158, 104), "ash": (120, 104, 92),
            "snow_0": (222, 230, 238), "snow_1": (208, 218, 232), "ice": (150, 196, 222), "reeds": (214, 222, 230)}[kind]
    for y in range(TILE):
        for x in range(TILE):
            d = rnd.randint(-6, 6)
            px[y][ox + x] = (base[0] + d, base[1] + d, base[2] + d, 255)
    # Ripples on the sands, stones on the rock tile, embers on the ash.
    if kind.startswith("sand"):
        for row in (6, 17, 27) if kind == "sand_0" else (11, 23):
            for x in range(TILE):
                y = row + int(2 * math.sin((x + rnd.random()) / 5.0))
                if 0 <= y < TILE:
                    px[y][ox + x] = (base[0] - 22, base[1] - 24, base[2] - 20, 255)
    elif kind == "rock":
        for cx, cy, r in ((9, 10, 4.5), (22, 20, 5.5), (12, 25, 3)):
            for y in range(TILE):
                for x in range(TILE):
                    dist = (x - cx) ** 2 + (y - cy) ** 2
                    if dist <= r * r:
                        shade = 140 if (x - cx) + (y - cy) < 0 else 112
                        px[y][ox + x] = (shade, shade - 6, shade - 14, 255)
                    elif dist <= (r + 1) ** 2:
                        px[y][ox + x] = OUTLINE
    elif kind == "ash":
        for _ in range(14):
            x, y = rnd.randrange(TILE), rnd.randrange(TILE)
            px[y][ox + x] = (230, 120, 50, 255)
    elif kind.startswith("snow"):
        # Soft drifts: a blue shadow under each bright crest.
        for cx, cy, r in ((8, 9, 6), (24, 22, 7)) if kind == "snow_0" else ((18, 12, 8),):
            for y in range(TILE):
                for x in range(TILE):
                    dx, dy = x - cx, (y - cy) * 2
                    dist = dx * dx + dy * dy
                    if dist <= r * r:
                        shade = 12 if dy < 0 else -16
                        px[y][ox + x] = (base[0] + shade, base[1] + shade, min(255, base[2] + shade + 6), 255)
    elif kind == "ice":
        # Cracks: short random walks in a darker blue, a few white glints.
        for _ in range(3):
            x, y = rnd.randrange(TILE), rnd.randrange(TILE)
            for _ in range(18):
                px[y][ox + x] = (96, 140, 172, 255)
                x = (x + rnd.choice((-1, 0, 1, 1))) % TILE
                y = (y + rnd.choice((-1, 0, 1))) % TILE
        for _ in range(6):
            x, y = rnd.randrange(TILE), rnd.randrange(TILE)
            px[y][ox + x] = (236, 246, 255, 255)
    else:
        # Frozen reeds: thin brown stalks with frosted tips.
        for _ in range(7):
            x, y0 = rnd.randrange(2, TILE - 2), rnd.randrange(14, TILE)
            h = rnd.randint(7, 12)
            for k in range(h):
                yy = y0 - k
                if 0 <= yy < TILE:
                    xx = x + (1 if k > h * 2 // 3 and rnd.random() < 0.5 else 0)
                    px[yy][ox + xx] = (118, 96, 64, 255) if k < h - 2 else (240, 244, 250, 255)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    os.makedirs(out, exist_ok=True)
    px = blank()
    regions = {}
    arrow(px, 0, 4, 36, 24)
    regions["arrow"] = {"rect": [0, 4, 36, 24], "pivot": [0.5, 0.5]}
    hero_marker(px, 40, 4, 24)
    regions["hero"] = {"rect": [40, 4, 24, 24], "pivot": [0.5, 0.5]}
    for i, kind in enumerate(GROUND):
        ground_tile(px, 64 + i * TILE, kind)
        regions[kind] = {"rect": [64 + i * TILE, 0, TILE, TILE], "pivot": [0.5, 0.5]}
    write_sheet(out, "map", W, H, px, regions)
    print("wrote map", W, "x", H, len(regions), "regions")


if __name__ == "__main__":
    main()
