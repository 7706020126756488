#!/usr/bin/env python3
"""Draws the sheet of the level-up offers and the HUD slots: the prize card, its
selection frame, the four weapon slot frames by damage type, the class slot frame,
the "new" and "level up" ribbons and the side button. Writes assets/offers.png and
offers.json.

    python3 tools/gen_offers.py            # writes into assets/ next to this folder
    python3 tools/gen_offers.py OUT_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atlas_sheet import Sheet, rounded_cells  # noqa: E402

W, H = 128, 128


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def box(s, ox, oy, w, h, fill_top, fill_bottom, edge, inner=None, radius=4, edge_width=1):
    """A rounded box with a vertical gradient, an outer edge and an optional inner line."""
    for x, y, d, edge_dist in rounded_cells(w, h, radius):
        if d > radius - edge_width + 0.5 or edge_dist < edge_width:
            c = edge
        elif inner and edge_dist == edge_width:
            c = inner
        else:
            c = mix(fill_top, fill_bottom, y / max(h - 1, 1))
        s.set(ox + x, oy + y, c)


def ring(s, ox, oy, w, h, color, glow, radius=6):
    """A frame only: a bright line with a soft glow inside, the middle left clear."""
    for x, y, d, edge_dist in rounded_cells(w, h, radius):
        if d > radius - 2.5 or edge_dist < 3:
            s.set(ox + x, oy + y, color)
        elif edge_dist < 6:
            a = int(glow[3] * (6 - edge_dist) / 3)
            s.set(ox + x, oy + y, (glow[0], glow[1], glow[2], a))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    os.makedirs(out, exist_ok=True)
    s = Sheet(W, H)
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

    s.write(out, "offers")


if __name__ == "__main__":
    main()
