#!/usr/bin/env python3
"""Draws the map sheet: the off-screen chest pointer and the hero's minimap marker.
Writes assets/map.png + map.json.

    python3 tools/gen_map.py            # writes into assets/ next to this folder
    python3 tools/gen_map.py OUT_DIR
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import write_sheet  # noqa: E402

W, H = 64, 32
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
    write_sheet(out, "map", W, H, px, regions)
    print("wrote map", W, "x", H, len(regions), "regions")


if __name__ == "__main__":
    main()
