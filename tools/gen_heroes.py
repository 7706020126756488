#!/usr/bin/env python3
"""Draws the hero sheet: five heroes, each facing down, left, right and up with two
walking frames a facing, and the health bar pieces. Writes assets/heroes.png and
assets/heroes.json.

Standard library only.

    python3 tools/gen_heroes.py            # writes into assets/ next to this folder
    python3 tools/gen_heroes.py OUT_DIR
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png_bytes  # noqa: E402

CELL = 32
PPU = 32
FACINGS = ["down", "left", "right", "up"]
OUTLINE = (24, 18, 28, 255)
SKIN = (236, 196, 160, 255)

# name: (tunic, trim, hair)
HEROES = {
    "brannoc": ((86, 140, 70, 255), (60, 96, 48, 255), (120, 80, 40, 255)),
    "iselde": ((150, 60, 90, 255), (220, 200, 120, 255), (40, 30, 30, 255)),
    "tovar": ((90, 90, 110, 255), (160, 100, 50, 255), (200, 200, 200, 255)),
    "saffi": ((220, 150, 40, 255), (120, 60, 30, 255), (230, 120, 60, 255)),
    "orrin": ((50, 110, 150, 255), (200, 220, 240, 255), (30, 40, 60, 255)),
}




class Cell:
    """One 32x32 sprite, y down."""

    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * CELL for _ in range(CELL)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(CELL, y1)):
            for x in range(max(0, x0), min(CELL, x1)):
                self.px[y][x] = c

    def outline(self):
        out = [row[:] for row in self.px]
        for y in range(CELL):
            for x in range(CELL):
                if self.px[y][x][3]:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < CELL and 0 <= ny < CELL and self.px[ny][nx][3] and self.px[ny][nx] != OUTLINE:
                        out[y][x] = OUTLINE
                        break
        self.px = out


def hero_cell(colours, facing, frame):
    tunic, trim, hair = colours
    c = Cell()
    step = 1 if frame else 0
    # Legs, one forward on the second frame.
    c.rect(12, 24, 15, 29 - step, OUTLINE)
    c.rect(17, 24, 20, 28 + step, OUTLINE)
    # Body and belt.
    c.rect(10, 14, 22, 25, tunic)
    c.rect(10, 20, 22, 22, trim)
    # Arms swing with the step.
    c.rect(7, 15 + step, 10, 22 + step, tunic)
    c.rect(22, 15 + (1 - step), 25, 22 + (1 - step), tunic)
    # Head.
    c.rect(11, 4, 21, 14, SKIN)
    if facing == "up":
        c.rect(11, 4, 21, 13, hair)
    else:
        c.rect(11, 4, 21, 7, hair)
        if facing == "down":
            c.rect(13, 9, 15, 11, OUTLINE)
            c.rect(17, 9, 19, 11, OUTLINE)
        elif facing == "left":
            c.rect(17, 4, 21, 12, hair)
            c.rect(12, 9, 14, 11, OUTLINE)
        else:
            c.rect(11, 4, 15, 12, hair)
            c.rect(18, 9, 20, 11, OUTLINE)
    c.outline()
    return c


def bar_cell(colour):
    c = Cell()
    c.rect(0, 0, CELL, 4, colour)
    return c


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    cells = []  # (name, cell, pivot)
    for name, colours in HEROES.items():
        for facing in FACINGS:
            for frame in (0, 1):
                cells.append((f"{name}_{facing}_{frame}", hero_cell(colours, facing, frame), [0.5, 0.125]))
    cells.append(("bar", bar_cell((255, 255, 255, 255)), [0.0, 0.5]))
    cells.append(("bar_back", bar_cell((30, 20, 20, 200)), [0.0, 0.5]))
    cols = 8
    rows_n = (len(cells) + cols - 1) // cols
    width, height = cols * CELL, rows_n * CELL
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
    regions = {}
    for i, (name, cell, pivot) in enumerate(cells):
        ox, oy = (i % cols) * CELL, (i // cols) * CELL
        h = 4 if name.startswith("bar") else CELL
        for y in range(CELL):
            for x in range(CELL):
                pixels[oy + y][ox + x] = cell.px[y][x]
        regions[name] = {"pivot": pivot, "rect": [ox, oy, CELL, h]}
        if name.endswith("_down_0"):
            # The catalogue's portrait of the hero.
            regions[name.replace("_down_0", "_0")] = {"pivot": pivot, "rect": [ox, oy, CELL, h]}
    rows = [[v for p in row for v in p] for row in pixels]
    with open(os.path.join(out_dir, "heroes.png"), "wb") as f:
        f.write(png_bytes(width, height, rows))
    with open(os.path.join(out_dir, "heroes.json"), "w") as f:
        json.dump({"image": "heroes.png", "pixels_per_unit": PPU, "regions": regions}, f, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
