#!/usr/bin/env python3
"""Draws the icon sheet (stat terms, classes, permanent upgrades) by code and writes
assets/icons.png and assets/icons.json. Simple placeholder shapes on the 16x16 grid,
outlined and scaled like the other sheets.

Standard library only.

    python3 tools/gen_icons.py            # writes into assets/ next to this folder
    python3 tools/gen_icons.py OUT_DIR
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from artgen import Canvas, shade, sheet  # noqa: E402
from pngwrite import png_bytes  # noqa: E402


def shape(inside, colour, light=None):
    """A 16x16 canvas filled where inside(x, y) holds (pixel centres), lit top-left."""
    c = Canvas(16, 16)
    light = light or shade(colour, 1.35)
    for y in range(16):
        for x in range(16):
            if inside(x + 0.5, y + 0.5):
                lit = inside(x + 1.5, y + 1.5) and not inside(x - 0.5, y - 0.5)
                c.set(x, y, light if lit else colour)
    return c


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def union(*fs):
    return lambda x, y: any(f(x, y) for f in fs)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def heart(x, y):
    u, v = (x - 8) / 6.0, (8.5 - y) / 6.0
    return (u * u + v * v - 0.5) ** 3 - u * u * v ** 3 <= 0


def star(x, y):
    a = math.atan2(y - 8, x - 8)
    r = math.hypot(x - 8, y - 8)
    k = (math.cos(5 * (a + math.pi / 2)) + 1) / 2
    return r <= 3 + 3.5 * k


def shield(x, y):
    if y < 2.5 or y > 14:
        return False
    half = 5.5 if y < 8 else 5.5 * (14 - y) / 6
    return abs(x - 8) <= half


def hourglass(x, y):
    return 2 <= y <= 14 and abs(x - 8) <= 0.8 + abs(y - 8) * 0.8


def line(x0, y0, x1, y1, w):
    def f(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w
    return f


def triangle(ax, ay, bx, by, cx, cy):
    def f(x, y):
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return f


RED, GOLD, STEEL, GREEN = (220, 60, 70, 255), (245, 200, 60, 255), (170, 180, 200, 255), (80, 190, 90, 255)
BROWN, BLUE, WHITE, PURPLE = (150, 100, 60, 255), (80, 130, 230, 255), (235, 235, 240, 255), (150, 90, 200, 255)


def padlock():
    """A closed padlock: a shackle over a body with a keyhole."""
    c = shape(minus(union(minus(disc(8, 6, 4.2), disc(8, 6, 2.4)), box(3, 7, 13, 14.5)),
                    union(box(5.6, 6, 10.4, 7), disc(8, 10, 1.2), box(7.5, 10, 8.5, 12.5))), GOLD)
    return c


def pointed_star(outer, inner):
    """A five-pointed star with sharp points, point up."""
    def f(x, y):
        a = (math.atan2(x - 8, 8 - y) + 2 * math.pi) % (2 * math.pi / 5)
        t = abs(a - math.pi / 5) / (math.pi / 5)
        # The rim runs straight from an inner corner (t 0) to a point (t 1).
        edge = inner * outer / (outer * (1 - t) + inner * t)
        return math.hypot(x - 8, y - 8.6) <= edge
    return f


def shop_star(filled):
    """The shop's star of a level bought (gold) or for sale (dim, gold rim)."""
    c = shape(pointed_star(7.6, 3.4), (245, 200, 60, 255) if filled else (150, 120, 50, 255))
    if not filled:
        c.blit(shape(pointed_star(5.2, 2.2), (50, 54, 72, 255), (60, 64, 84, 255)), 0, 0)
    return c


def candle():
    c = shape(box(6, 6, 10, 14), (240, 230, 200, 255))
    c.blit(shape(disc(8, 3.5, 1.8), (255, 170, 50, 255)), 0, 0)
    return c


def icon_shapes():
    return {
        "arrow": shape(union(line(3, 13, 12, 4, 0.8), triangle(13.5, 2.5, 8.5, 4, 12, 7.5)), STEEL),
        "blade": shape(union(triangle(8, 1.5, 6.2, 11, 9.8, 11), box(4.5, 11, 11.5, 12), box(7.2, 12, 8.8, 15)), STEEL),
        "boot": shape(union(box(5, 2, 9, 12), box(5, 10, 13, 13.5)), BROWN),
        "candle": candle(),
        "clover": shape(union(disc(8, 4.5, 2.8), disc(4.5, 8.5, 2.8), disc(11.5, 8.5, 2.8), box(7.4, 9, 8.6, 15)), GREEN),
        "coin": shape(disc(8, 8, 5.5), GOLD),
        "cross": shape(union(box(6.5, 2, 9.5, 14), box(2, 6.5, 14, 9.5)), RED),
        "dice": shape(minus(box(2.5, 2.5, 13.5, 13.5), union(disc(5.5, 5.5, 1.1), disc(8, 8, 1.1), disc(10.5, 10.5, 1.1))), WHITE),
        "eye": shape(minus(lambda x, y: ((x - 8) / 6.5) ** 2 + ((y - 8) / 3.5) ** 2 <= 1, disc(8, 8, 1.6)), WHITE),
        "heart": shape(heart, RED),
        "hourglass": shape(hourglass, GOLD),
        "magnet": shape(minus(union(disc(8, 8, 6), box(2, 8, 14, 14)), union(disc(8, 8, 2.5), box(5.5, 8, 10.5, 14))), RED),
        "quiver": shape(union(box(5, 5, 11, 14), line(6, 5, 4, 1.5, 0.6), line(10, 5, 12, 1.5, 0.6)), BROWN),
        "regen": shape(union(box(6.5, 3, 9.5, 13), box(3, 6.5, 13, 9.5)), GREEN),
        "ring": shape(minus(disc(8, 8, 5.5), disc(8, 8, 3)), GOLD),
        "shield": shape(shield, STEEL),
        "star": shape(star, GOLD),
        # The shop's stars (a level bought, a level for sale), the lock of an element
        # behind a challenge and the mark of one still to come.
        "star_full": shop_star(True),
        "star_empty": shop_star(False),
        "lock": padlock(),
        "comingsoon": shape(hourglass, (200, 170, 255, 255)),
        # Hero selection: the best level, the cup of a hero taken to its target level,
        # the kill count.
        "LevelReached": shape(union(triangle(8, 2, 2.5, 8.5, 13.5, 8.5), box(6, 8.5, 10, 14)), GREEN),
        "Cup": shape(union(minus(disc(8, 5, 5), box(2, 0, 14, 4.5)), box(3, 3, 13, 5), box(7, 9.5, 9, 12.5),
                           box(4.5, 12.5, 11.5, 14.5), minus(disc(3, 6, 2), disc(3, 6, 1)),
                           minus(disc(13, 6, 2), disc(13, 6, 1))), GOLD),
        "Skull_Iconset": shape(minus(union(disc(8, 7, 5.5), box(5, 10, 11, 14)),
                                     union(disc(5.8, 7.2, 1.5), disc(10.2, 7.2, 1.5), box(7.5, 11.5, 8.5, 14))), WHITE),
    }


def badge(inner, colour, round_badge):
    back = disc(8, 8, 7.5) if round_badge else box(0.5, 0.5, 15.5, 15.5)
    c = shape(back, shade(colour, 0.7), shade(colour, 0.85))
    c.blit(inner, 0, 0)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    os.makedirs(out, exist_ok=True)
    s = icon_shapes()
    sprites = sorted(s.items())
    classes = {"marksman": ("arrow", BLUE), "quickhand": ("hourglass", PURPLE), "warden": ("shield", BLUE),
               "scavenger": ("coin", GREEN), "volley": ("star", RED), "veteran": ("blade", BROWN),
               "bulwark": ("shield", BROWN), "gambler": ("dice", GREEN), "pathfinder": ("boot", BLUE),
               "duellist": ("blade", PURPLE), "hoarder": ("coin", RED)}
    upgrades = {"toughness": ("heart", STEEL), "might": ("blade", RED), "swiftness": ("boot", GREEN),
                "magnetism": ("magnet", BLUE), "reroll": ("dice", PURPLE), "forge": ("star", BROWN),
                "vigour": ("regen", GREEN), "fortune": ("clover", GREEN), "tinker": ("ring", BROWN),
                "spinner": ("ring", BLUE), "keen": ("eye", RED), "exile": ("cross", PURPLE),
                "windfall": ("coin", GOLD), "plating": ("shield", STEEL), "insight": ("candle", PURPLE),
                "quickdraw": ("hourglass", RED), "widereach": ("magnet", PURPLE), "momentum": ("arrow", GOLD)}
    sprites += [("class_" + n, badge(s[i], c, True)) for n, (i, c) in sorted(classes.items())]
    sprites += [("up_" + n, badge(s[i], c, False)) for n, (i, c) in sorted(upgrades.items())]
    img, desc = sheet("icons", sprites, 8)
    with open(os.path.join(out, "icons.png"), "wb") as f:
        f.write(png_bytes(img.w, img.h, img.rows()))
    with open(os.path.join(out, "icons.json"), "w") as f:
        json.dump(desc, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote icons", img.w, "x", img.h, len(desc["regions"]), "regions")


if __name__ == "__main__":
    main()
