#!/usr/bin/env python3
"""Draws the touch controls: the stick's ring and knob and the on-screen pause
button. Writes assets/touch.png + touch.json.

    python3 tools/gen_touch.py            # writes into assets/ next to this folder
    python3 tools/gen_touch.py OUT_DIR
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png_bytes  # noqa: E402

W, H = 128, 64


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    os.makedirs(out, exist_ok=True)
    px = [[(0, 0, 0, 0)] * W for _ in range(H)]
    regions = {}

    def put(x, y, c):
        if 0 <= x < W and 0 <= y < H:
            px[y][x] = c

    def region(name, x, y, w, h):
        regions[name] = {"rect": [x, y, w, h], "pivot": [0.5, 0.5]}

    def disc(ox, size, shade):
        """A disc of `size` pixels at x = ox; shade(x, y, d, r) gives each pixel's colour."""
        r = size / 2 - 0.5
        for y in range(size):
            for x in range(size):
                d = math.hypot(x - r, y - r)
                if d <= r + 0.3:
                    put(ox + x, y, shade(x, y, d, r))

    # Ring: a translucent disc with a brighter rim and a faint inner circle.
    def ring(x, y, d, r):
        if d > r - 2.5:
            return (210, 225, 255, 170)
        if abs(d - r * 0.55) < 0.8:
            return (210, 225, 255, 70)
        return (20, 28, 48, 90)

    disc(0, 64, ring)
    region("stick_base", 0, 0, 64, 64)

    # Knob: a lit ball, lighter to the top left.
    def ball(x, y, d, r):
        if d > r - 1.5:
            return (40, 50, 80, 230)
        light = max(0.0, 1.0 - math.hypot(x - r * 0.6, y - r * 0.6) / (r * 1.6))
        v = int(170 + 80 * light)
        return (v, min(255, v + 8), 255, 225)

    disc(64, 32, ball)
    region("stick_knob", 64, 0, 32, 32)

    # Pause button: a rounded dark square with two bars.
    size = 32
    for y in range(size):
        for x in range(size):
            dx = max(5 - x, x - (size - 6), 0)
            dy = max(5 - y, y - (size - 6), 0)
            d = math.hypot(dx, dy)
            if d > 5.5:
                continue
            edge = d > 4.5 or x == 0 or y == 0 or x == size - 1 or y == size - 1
            c = (200, 215, 250, 220) if edge else (24, 30, 52, 200)
            if not edge and 8 <= y <= 23 and (9 <= x <= 13 or 18 <= x <= 22):
                c = (235, 240, 255, 255)
            put(96 + x, y, c)
    region("pause", 96, 0, size, size)

    rows = [bytearray(b for p in row for b in p) for row in px]
    with open(os.path.join(out, "touch.png"), "wb") as f:
        f.write(png_bytes(W, H, rows))
    desc = {"image": "touch.png", "size": [W, H], "pixels_per_unit": 32, "regions": regions}
    with open(os.path.join(out, "touch.json"), "w") as f:
        json.dump(desc, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote touch", W, "x", H, len(regions), "regions")


if __name__ == "__main__":
    main()
