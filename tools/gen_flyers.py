#!/usr/bin/env python3
"""Draws the flying enemies: a dusk bat that comes in flocks and a magpie that steals
coins, each facing down, left, right and up with two wing beats. Writes
assets/flyers.png and assets/flyers.json.

Standard library only.

    python3 tools/gen_flyers.py            # writes into assets/ next to this folder
    python3 tools/gen_flyers.py OUT_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_enemies import FACINGS, Cell, eyes, facing_sprites, shade, write_cell_sheet  # noqa: E402



def wings(c, cx, cy, span, lift, colour, facing):
    """Two membranes spread from the body; lift raises their tips (the wing beat)."""
    for side in (-1, 1):
        if facing in ("left", "right") and side == (1 if facing == "left" else -1):
            span_s = span * 0.6  # the far wing looks shorter from the side
        else:
            span_s = span
        for k in range(int(span_s)):
            t = k / span_s
            x = cx + side * (3 + k)
            top = cy - 1 - lift * t * 6 + t * t * 2
            depth = 5 * (1 - t) + 1
            for y in range(int(top), int(top + depth)):
                c.set(x, y, shade(colour, 1.0 - 0.25 * t))
            if k % 4 == 3:  # scalloped trailing edge
                c.set(x, top + depth, shade(colour, 0.7))


def bat(facing, frame):
    c = Cell()
    fur = (92, 70, 120, 255)
    lift = 1.0 if frame else -0.4
    wings(c, 16, 15, 11, lift, shade(fur, 0.85), facing)
    c.disc(16, 16, 4.5, 5.5, fur)
    c.disc(16, 11.5, 3.5, 3.2, shade(fur, 1.15))
    for ex in (-2, 2):  # ears
        c.set(16 + ex, 8, fur)
        c.set(16 + ex, 7, fur)
    glow = (255, 214, 90, 255)
    if facing == "down":
        for ex in (-1.5, 1.5):
            c.set(16 + ex, 12, glow)
    elif facing != "up":
        side = -1 if facing == "left" else 1
        c.set(16 + side * 2, 12, glow)
    return c.outlined()


def magpie(facing, frame):
    c = Cell()
    black = (34, 38, 54, 255)
    white = (236, 238, 244, 255)
    lift = 0.9 if frame else -0.3
    wings(c, 16, 15, 10, lift, (52, 70, 120, 255), facing)
    c.disc(16, 16, 4.5, 6, black)
    c.disc(16, 18, 3, 3.5, white)  # the white belly
    c.disc(16, 10.5, 3.2, 3, black)
    beak = {"down": (0, 1), "up": (0, -1), "left": (-1, 0), "right": (1, 0)}[facing]
    if facing != "up":
        for k in range(1, 4):
            c.set(16 + beak[0] * (3 + k), 11 + beak[1] * (2 + k * 0.5), (230, 180, 60, 255))
    tail = (-beak[0], -beak[1] if facing != "down" else 1)
    for k in range(1, 6):
        c.set(16 + tail[0] * (4 + k), 20 + max(tail[1], 0) * k, shade(black, 1.2))
    eyes(c, facing, 16, 10.5, 1.4, colour=(250, 250, 250, 255), pupil=(10, 10, 10, 255))
    # a coin in its beak as it looks down at you
    if facing == "down":
        c.disc(16, 14.5, 1.3, 1.3, (250, 205, 60, 255))
    return c.outlined()


KINDS = {"bat": bat, "magpie": magpie}


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    write_cell_sheet(out_dir, "flyers", facing_sprites(KINDS, {k: [0.5, 0.4] for k in KINDS}), len(FACINGS) * 2)


if __name__ == "__main__":
    main()
