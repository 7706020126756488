#!/usr/bin/env python3
"""Draws the enemy sheet: four kinds, each facing down, left, right and up, two
walking frames a facing, then four frames of falling over a facing (the death
clips). Writes assets/enemies.png and assets/enemies.json.

Standard library only.

    python3 tools/gen_enemies.py            # writes into assets/ next to this folder
    python3 tools/gen_enemies.py OUT_DIR
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import write_sheet  # noqa: E402

CELL = 32
PPU = 32
FACINGS = ["down", "left", "right", "up"]
OUTLINE = (20, 16, 30, 255)




class Cell:
    """One 32x32 sprite, y down."""

    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * CELL for _ in range(CELL)]

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < CELL and 0 <= y < CELL:
            self.px[y][x] = c

    def disc(self, cx, cy, rx, ry, c):
        for y in range(CELL):
            for x in range(CELL):
                if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                    self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.set(x, y, c)

    def outlined(self):
        out = Cell()
        for y in range(CELL):
            for x in range(CELL):
                if self.px[y][x][3]:
                    out.px[y][x] = self.px[y][x]
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < CELL and 0 <= ny < CELL and self.px[ny][nx][3]:
                        out.px[y][x] = OUTLINE
                        break
        return out


def shade(c, f):
    return (max(0, min(255, int(c[0] * f))), max(0, min(255, int(c[1] * f))), max(0, min(255, int(c[2] * f))), c[3])


def eyes(cell, facing, cx, cy, spread, colour=(250, 245, 220, 255), pupil=(30, 20, 40, 255)):
    """Two eyes looking the way the creature faces; none from behind."""
    if facing == "up":
        return
    if facing == "down":
        pts = [(cx - spread, cy), (cx + spread, cy)]
        look = (0, 1)
    else:
        side = -1 if facing == "left" else 1
        pts = [(cx + side * spread * 0.6, cy), (cx + side * spread * 1.6, cy)]
        look = (side, 0)
    for ex, ey in pts:
        cell.disc(ex, ey, 1.8, 2.0, colour)
        cell.set(ex + look[0] * 0.8, ey + look[1] * 0.8, pupil)


def wisp(facing, frame):
    c = Cell()
    body = (120, 200, 255, 255)
    bob = -1 if frame else 0
    c.disc(16, 14 + bob, 8, 8, body)
    c.disc(16, 12 + bob, 5, 4, shade(body, 1.25))
    # a flickering tail away from the heading
    tail = {"down": (0, -1), "up": (0, 1), "left": (1, 0), "right": (-1, 0)}[facing]
    for k in range(1, 4):
        r = 4 - k + (0.6 if frame else 0)
        c.disc(16 + tail[0] * (6 + k * 3), 14 + bob + tail[1] * (6 + k * 3), r, r, shade(body, 0.9 - 0.1 * k))
    eyes(c, facing, 16, 15 + bob, 3)
    return c.outlined()


def beetle(facing, frame):
    c = Cell()
    shell = (70, 150, 80, 255)
    leg = (40, 60, 40, 255)
    vertical = facing in ("down", "up")
    for k in (-1, 0, 1):
        off = (1 if (k + frame) % 2 else -1)
        if vertical:
            c.rect(7, 15 + k * 4 + off, 25, 16 + k * 4 + off, leg)
        else:
            c.rect(12 + k * 4 + off, 10, 13 + k * 4 + off, 26, leg)
    if vertical:
        c.disc(16, 17, 7, 9, shell)
        c.rect(16, 9, 17, 26, shade(shell, 0.6))
        head_y = 25 if facing == "down" else 9
        c.disc(16, head_y, 4, 3, shade(shell, 0.7))
        if facing == "down":
            eyes(c, facing, 16, 25, 2, colour=(255, 210, 80, 255))
    else:
        c.disc(16, 18, 9, 7, shell)
        c.rect(8, 17, 25, 18, shade(shell, 0.6))
        side = -1 if facing == "left" else 1
        c.disc(16 + side * 9, 18, 3, 4, shade(shell, 0.7))
        c.disc(16 + side * 10, 17, 1.4, 1.6, (255, 210, 80, 255))
    return c.outlined()


def mushroom(facing, frame):
    c = Cell()
    cap = (205, 60, 70, 255)
    stem = (235, 220, 190, 255)
    hop = -2 if frame else 0
    c.rect(11, 16 + hop, 21, 27 + hop, stem)
    c.rect(10 + (1 if frame else 0), 27 + hop, 14 + (1 if frame else 0), 29 + hop, shade(stem, 0.7))
    c.rect(18 - (1 if frame else 0), 27 + hop, 22 - (1 if frame else 0), 29 + hop, shade(stem, 0.7))
    c.disc(16, 13 + hop, 11, 7, cap)
    for sx, sy in ((11, 11), (19, 10), (15, 15), (22, 14)):
        c.disc(sx, sy + hop, 1.6, 1.4, (250, 240, 235, 255))
    eyes(c, facing, 16, 21 + hop, 2.5, colour=(40, 30, 40, 255), pupil=(250, 250, 250, 255))
    return c.outlined()


def wolf(facing, frame):
    c = Cell()
    fur = (140, 135, 150, 255)
    dark = shade(fur, 0.65)
    step = 1 if frame else -1
    if facing in ("left", "right"):
        side = -1 if facing == "left" else 1
        c.disc(16, 18, 9, 5, fur)
        for lx, ph in ((10, 1), (13, -1), (19, 1), (22, -1)):
            c.rect(lx, 21, lx + 2, 27 + ph * step, dark)
        c.disc(16 + side * 9, 13, 4, 4, fur)
        c.disc(16 + side * 13, 14, 2.5, 2, dark)
        c.rect(16 + side * 8, 7, 16 + side * 8 + 2, 11, dark)
        c.disc(16 - side * 10, 15 - step, 3, 1.5, dark)
        c.disc(16 + side * 10, 12, 1.2, 1.2, (255, 220, 90, 255))
    else:
        c.disc(16, 19, 7, 8, fur)
        for lx, ph in ((11, 1), (19, -1)):
            c.rect(lx, 25, lx + 3, 29 + ph * step, dark)
        if facing == "down":
            c.disc(16, 12, 6, 5, fur)
            c.rect(10, 5, 13, 10, dark)
            c.rect(19, 5, 22, 10, dark)
            c.disc(16, 15, 2.5, 2, dark)
            eyes(c, facing, 16, 11, 3, colour=(255, 220, 90, 255))
        else:
            c.disc(16, 11, 6, 5, fur)
            c.rect(10, 4, 13, 9, dark)
            c.rect(19, 4, 22, 9, dark)
            c.disc(16 + step, 27, 2, 3, dark)
    return c.outlined()


KINDS = {"wisp": wisp, "beetle": beetle, "mushroom": mushroom, "wolf": wolf}
PIVOTS = {"wisp": [0.5, 0.5], "beetle": [0.5, 0.2], "mushroom": [0.5, 0.1], "wolf": [0.5, 0.15]}


def write_cell_sheet(out_dir, name, sprites, cols):
    """Lays 32x32 cells out in rows of cols and writes NAME.png and NAME.json.
    sprites: (region name, Cell, pivot) in sheet order."""
    rows = (len(sprites) + cols - 1) // cols
    width, height = cols * CELL, rows * CELL
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
    regions = {}
    for i, (region, cell, pivot) in enumerate(sprites):
        x0, y0 = (i % cols) * CELL, (i // cols) * CELL
        for y in range(CELL):
            pixels[y0 + y][x0:x0 + CELL] = cell.px[y]
        regions[region] = {"pivot": pivot, "rect": [x0, y0, CELL, CELL]}
    os.makedirs(out_dir, exist_ok=True)
    write_sheet(out_dir, name, width, height, pixels, regions, PPU)


def facing_sprites(kinds, pivots):
    """Every kind facing each way with two frames, a row a kind."""
    return [("%s_%s_%d" % (kind, facing, frame), draw(facing, frame), pivots[kind])
            for kind, draw in kinds.items() for facing in FACINGS for frame in (0, 1)]


DEATH_FRAMES = 4
# The way a creature slumps as it falls: sideways for the side views, none otherwise.
LEAN = {"down": 0.0, "up": 0.0, "left": -0.45, "right": 0.45}
HURT = (190, 40, 45)


def dying(cell, facing, k):
    """Frame k of falling over: squashed onto its feet line, slumping the way it
    faced, reddening and fading, the last frame a few specks of dust."""
    opaque = [y for y in range(CELL) if any(p[3] for p in cell.px[y])]
    if not opaque:
        return Cell()
    base = max(opaque) + 0.5
    t = (k + 1) / DEATH_FRAMES
    height = 1.0 - 0.7 * t
    width = 1.0 + 0.3 * t
    lean = LEAN[facing] * t
    out = Cell()
    for y in range(CELL):
        for x in range(CELL):
            up = base - (y + 0.5)
            if up < 0:
                continue
            sy = base - up / height
            sx = 16 + (x + 0.5 - 16 - lean * up / height) / width
            ix, iy = int(sx), int(sy)
            if not (0 <= ix < CELL and 0 <= iy < CELL):
                continue
            r, g, b, a = cell.px[iy][ix]
            if not a:
                continue
            mix = 0.25 + 0.5 * t
            out.px[y][x] = (int(r + (HURT[0] - r) * mix), int(g + (HURT[1] - g) * mix),
                            int(b + (HURT[2] - b) * mix), int(a * (1.0 - 0.55 * t * t)))
    if k == DEATH_FRAMES - 1:
        for i, (dx, dy) in enumerate(((-9, -1), (8, -2), (-5, -4), (11, 0), (3, -5))):
            out.set(16 + dx, base - 1 + dy, (170, 160, 150, 150 - 20 * i))
    return out


def death_sprites(kinds, pivots):
    """Every kind falling over the way it faces, a block of four frames a facing."""
    return [("%s_%s_death_%d" % (kind, facing, k), dying(draw(facing, 0), facing, k), pivots[kind])
            for kind, draw in kinds.items() for facing in FACINGS for k in range(DEATH_FRAMES)]


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    sprites = facing_sprites(KINDS, PIVOTS) + death_sprites(KINDS, PIVOTS)
    write_cell_sheet(out_dir, "enemies", sprites, len(FACINGS) * 2)


if __name__ == "__main__":
    main()
