#!/usr/bin/env python3
"""Draws the sheet of the level-up offers and the HUD slots: the prize card, its
selection frame, the four weapon slot frames by damage type, the class slot frame,
the "new" and "level up" ribbons and the side button. Writes assets/offers.png and
offers.json.

    python3 tools/gen_offers.py            # writes into assets/ next to this folder
    python3 tools/gen_offers.py OUT_DIR
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png_bytes  # noqa: E402

W, H = 128, 128


class Sheet:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * W for _ in range(H)]
        self.regions = {}

    def set(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def region(self, name, x, y, w, h, border=None):
        r = {"rect": [x, y, w, h], "pivot": [0.5, 0.5]}
        if border:
            r["border"] = list(border)
        self.regions[name] = r


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def box(s, ox, oy, w, h, fill_top, fill_bottom, edge, inner=None, radius=4, edge_width=1):
    """A rounded box with a vertical gradient, an outer edge and an optional inner line."""
    for y in range(h):
        for x in range(w):
            dx = max(radius - x, x - (w - 1 - radius), 0)
            dy = max(radius - y, y - (h - 1 - radius), 0)
            d = math.hypot(dx, dy)
            if d > radius + 0.5:
                continue
            edge_dist = min(x, y, w - 1 - x, h - 1 - y)
            if d > radius - edge_width + 0.5 or edge_dist < edge_width:
                c = edge
            elif inner and edge_dist == edge_width:
                c = inner
            else:
                c = mix(fill_top, fill_bottom, y / max(h - 1, 1))
            s.set(ox + x, oy + y, c)


def ring(s, ox, oy, w, h, color, glow, radius=6):
    """A frame only: a bright line with a soft glow inside, the middle left clear."""
    for y in range(h):
        for x in range(w):
            dx = max(radius - x, x - (w - 1 - radius), 0)
            dy = max(radius - y, y - (h - 1 - radius), 0)
            d = math.hypot(dx, dy)
            if d > radius + 0.5:
                continue
            edge_dist = min(x, y, w - 1 - x, h - 1 - y)
            if d > radius - 2.5 or edge_dist < 3:
                s.set(ox + x, oy + y, color)
            elif edge_dist < 6:
                a = int(glow[3] * (6 - edge_dist) / 3)
                s.set(ox + x, oy + y, (glow[0], glow[1], glow[2], a))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    os.makedirs(out, exist_ok=True)
    s = Sheet()
    # The prize card: deep violet, a gold edge and a light inner line.
    box(s, 0, 0, 32, 32, (70, 52, 112, 250), (36, 28, 66, 250), (214, 170, 80, 255), (120, 96, 170, 255), radius=5)
    s.region("card", 0, 0, 32, 32, border=(10, 10, 10, 10))
    # The selection frame drawn over the selected card.
    ring(s, 32, 0, 32, 32, (255, 236, 120, 255), (255, 220, 90, 150), radius=7)
    s.region("cursor", 32, 0, 32, 32, border=(11, 11, 11, 11))
    # Weapon slot frames by damage type, and the class slot.
    frames = [
        ("slot_normal", (70, 74, 90, 240), (44, 46, 58, 240), (170, 176, 196, 255)),
        ("slot_physical", (120, 56, 50, 240), (70, 32, 30, 240), (236, 140, 110, 255)),
        ("slot_magic", (50, 70, 140, 240), (28, 38, 86, 240), (130, 180, 255, 255)),
        ("slot_hybrid", (106, 56, 130, 240), (58, 30, 76, 240), (214, 150, 240, 255)),
        ("slot_class", (52, 104, 74, 240), (28, 60, 42, 240), (150, 230, 170, 255)),
    ]
    for i, (name, top, bottom, edge) in enumerate(frames):
        x = (i % 4) * 32
        y = 32 + (i // 4) * 32
        box(s, x, y, 32, 32, top, bottom, edge, mix(edge, top, 0.5), radius=5, edge_width=2)
        s.region(name, x, y, 32, 32, border=(8, 8, 8, 8))
    # Ribbons: "new" in green, "level up" in blue.
    box(s, 32, 64, 24, 16, (110, 220, 120, 255), (50, 150, 70, 255), (20, 70, 30, 255), radius=4)
    s.region("ribbon_new", 32, 64, 24, 16, border=(6, 6, 6, 6))
    box(s, 56, 64, 24, 16, (110, 170, 250, 255), (50, 100, 200, 255), (20, 40, 90, 255), radius=4)
    s.region("ribbon_up", 56, 64, 24, 16, border=(6, 6, 6, 6))
    # Side buttons: white body for tinting, dark edge.
    box(s, 80, 64, 24, 24, (250, 250, 250, 255), (200, 200, 210, 255), (60, 56, 80, 255), radius=5)
    s.region("side_button", 80, 64, 24, 24, border=(8, 8, 8, 8))
    # The header band behind the screen's title.
    box(s, 104, 64, 24, 24, (130, 60, 40, 245), (80, 30, 24, 245), (240, 190, 90, 255), (190, 110, 70, 255), radius=6)
    s.region("header", 104, 64, 24, 24, border=(9, 9, 9, 9))

    rows = [bytearray(b for p in row for b in p) for row in s.px]
    with open(os.path.join(out, "offers.png"), "wb") as f:
        f.write(png_bytes(W, H, rows))
    desc = {"image": "offers.png", "size": [W, H], "pixels_per_unit": 32, "regions": s.regions}
    with open(os.path.join(out, "offers.json"), "w") as f:
        json.dump(desc, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote offers", W, "x", H, len(s.regions), "regions")


if __name__ == "__main__":
    main()
