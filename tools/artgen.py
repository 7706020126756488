#!/usr/bin/env python3
"""Draws the game's pixel-art sheets and writes assets/<atlas>.png + assets/<atlas>.json.

Standard library only. Sprites are drawn on a 16x16 grid from small character maps
(or by code), outlined, and scaled 2x to 32x32 pixels (32 pixels per world unit).

    python3 tools/artgen.py            # writes into assets/ next to this folder
    python3 tools/artgen.py OUT_DIR
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import png_bytes  # noqa: E402

CELL = 32          # pixels of one sprite cell in the sheet
SCALE = 2          # character maps are 16x16, drawn at 2x
PPU = 32
OUTLINE = (24, 20, 37, 255)




class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return (0, 0, 0, 0)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                c = other.px[y][x]
                if c[3]:
                    self.set(ox + x, oy + y, c)

    def outlined(self):
        out = Canvas(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x][3]:
                    out.px[y][x] = self.px[y][x]
                elif any(self.get(x + dx, y + dy)[3] for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    out.px[y][x] = OUTLINE
        return out

    def scaled(self, s):
        out = Canvas(self.w * s, self.h * s)
        for y in range(out.h):
            for x in range(out.w):
                out.px[y][x] = self.px[y // s][x // s]
        return out

    def rows(self):
        return [bytearray(b for p in row for b in p) for row in self.px]


def from_map(lines, palette):
    c = Canvas(16, 16)
    for y, line in enumerate(lines):
        for x, ch in enumerate(line):
            if ch in palette:
                c.set(x, y, palette[ch])
    return c


def shade(c, f):
    return (max(0, min(255, int(c[0] * f))), max(0, min(255, int(c[1] * f))),
            max(0, min(255, int(c[2] * f))), c[3])


# ---- Characters -------------------------------------------------------------

HERO_PAL = {
    "h": (122, 68, 40, 255),    # hair
    "s": (244, 196, 152, 255),  # skin
    "e": (30, 30, 46, 255),     # eyes
    "c": (52, 110, 200, 255),   # coat
    "C": (36, 78, 150, 255),    # coat shade
    "b": (226, 178, 64, 255),   # belt
    "p": (70, 58, 86, 255),     # trousers
    "f": (92, 56, 36, 255),     # boots
}
HERO_TOP = [
    "................",
    "................",
    ".....hhhhh......",
    "....hhhhhhh.....",
    "....hssssshh....",
    "....sesssesh....",
    "....sssssss.....",
    ".....sssss......",
    "....cccccccc....",
    "...ccCccccCcc...",
    "...s.cccccc.s...",
    ".....bbbbbb.....",
]
HERO_LEGS = [
    [".....pp..pp.....", ".....pp..pp.....", ".....ff..ff.....", "................"],
    ["....pp....pp....", "....pp....pp....", "....ff....ff....", "................"],
]

BAT_PAL = {"w": (120, 62, 150, 255), "W": (86, 40, 112, 255), "e": (255, 220, 80, 255), "t": (240, 240, 240, 255)}
BAT = [
    [
        "................", "................", "................", "................",
        "W.............W.", "WW....w.w....WW.", "WWw..wwwww..wWW.", "WWww.wewew.wwWW.",
        ".WwwwwwwwwwwwW..", "..Wwwwwtwtwwww..", "...ww..www..ww..", "................",
        "................", "................", "................", "................",
    ],
    [
        "................", "................", "................", "................",
        "................", "......w.w.......", ".....wwwww......", ".....wewew......",
        "...wwwwwwwwww...", "..WwwwwtwtwwwW..", ".WWw...www..wWW.", "WWW..........WW.",
        "W.............W.", "................", "................", "................",
    ],
]

SLIME_PAL = {"g": (96, 200, 96, 255), "G": (58, 150, 70, 255), "l": (200, 255, 200, 255), "e": (24, 40, 30, 255)}
SLIME = [
    [
        "................", "................", "................", "................",
        "................", "................", "......gggg......", "....gggggggg....",
        "...gglggggggg...", "..gglgeggegggg..", "..gggggggggggg..", "..ggggggggggGg..",
        "..GgggggggggGG..", "...GGGGGGGGGG...", "................", "................",
    ],
    [
        "................", "................", "................", "................",
        "................", "................", "................", "......gggg......",
        "....gggggggg....", "...gglgeggeggg..", "..gglggggggggGg.", ".gggggggggggggG.",
        ".GggggggggggGGG.", "..GGGGGGGGGGGG..", "................", "................",
    ],
]

SKULL_PAL = {"b": (230, 226, 210, 255), "B": (170, 164, 150, 255), "e": (200, 40, 40, 255), "k": (40, 36, 48, 255)}
SKELETON = [
    [
        "................", ".....bbbbb......", "....bbbbbbb.....", "....bkebkeb.....",
        "....bbbbbbb.....", ".....bkbkb......", "......bbb.......", "....bBbbbBb.....",
        "...b.bBbBb.b....", "...b.bbbbb.b....", "......bBb.......", ".....bb.bb......",
        ".....b...b......", ".....b...b......", "....bb...bb.....", "................",
    ],
    [
        "................", ".....bbbbb......", "....bbbbbbb.....", "....bkebkeb.....",
        "....bbbbbbb.....", ".....bkbkb......", "......bbb.......", "....bBbbbBb.....",
        "....bbBbBbb.....", "....b.bbb.b.....", "......bBb.......", "......bbb.......",
        ".....b..b.......", "....bb...b......", "..........bb....", "................",
    ],
]


def hero_frame(i):
    lines = HERO_TOP + HERO_LEGS[i]
    return from_map(lines, HERO_PAL)


def ogre_frame(i):
    """The boss: a big horned brute drawn by code on the 16x16 grid."""
    c = Canvas(16, 16)
    body, dark, horn, eye = (196, 90, 60, 255), (140, 58, 40, 255), (240, 230, 200, 255), (255, 240, 90, 255)
    bob = i
    for y in range(3 + bob, 14):
        half = 3 + min(y - 2 - bob, 4)
        for x in range(8 - half, 8 + half):
            c.set(x, y, dark if (x + y) % 5 == 0 or y > 11 else body)
    for x, y in ((4, 2 + bob), (3, 1 + bob), (11, 2 + bob), (12, 1 + bob)):
        c.set(x, y, horn)
    c.set(6, 5 + bob, eye)
    c.set(9, 5 + bob, eye)
    for x in range(6, 10):
        c.set(x, 8 + bob, (60, 20, 20, 255))
    c.set(6, 8 + bob, horn)
    c.set(9, 8 + bob, horn)
    for x in (5, 6, 9, 10):
        c.set(x, 14, dark)
        c.set(x, 15 if i == 0 else 14, dark)
    return c


# ---- Items --------------------------------------------------------------------

def coin_frame(i):
    c = Canvas(16, 16)
    gold, light, dark = (250, 204, 60, 255), (255, 244, 170, 255), (196, 140, 30, 255)
    rx = [5, 3, 1][i]
    for y in range(3, 13):
        for x in range(8 - rx, 8 + rx + 1):
            dx = (x - 8) / (rx + 0.5)
            dy = (y - 8) / 5.5
            if dx * dx + dy * dy <= 1.0:
                c.set(x, y, dark if dx > 0.45 or dy > 0.6 else gold)
    if rx >= 3:
        for y in range(5, 11):
            c.set(8, y, dark)
        c.set(7 - rx // 2, 5, light)
        c.set(7 - rx // 2, 6, light)
    return c


def gem_sprite(base):
    c = Canvas(16, 16)
    light = shade(base, 1.5)
    dark = shade(base, 0.6)
    shape = [
        "................", "................", "................", "....aaaaaaa.....",
        "...alaaaaaaab...", "..allaaaaaaabb..", "..aaaaaaaaaabb..", "...aaaaaaaabb...",
        "....aaaaaabb....", ".....aaaabb.....", "......aabb......", ".......ab.......",
        "................", "................", "................", "................",
    ]
    return from_map(shape, {"a": base, "l": light, "b": dark})


def small_gem_sprite(base):
    light, dark = shade(base, 1.5), shade(base, 0.6)
    shape = [
        "................", "................", "................", "................",
        "................", "......aaaa......", ".....alaaab.....", ".....aaaaab.....",
        "......aaab......", ".......ab.......", "................", "................",
        "................", "................", "................", "................",
    ]
    return from_map(shape, {"a": base, "l": light, "b": dark})


def big_gem_sprite(base):
    light, dark = shade(base, 1.5), shade(base, 0.6)
    shape = [
        "................", "....aaaaaaaa....", "...allaaaaaabb..", "..alllaaaaaaabb.",
        ".aaaaaaaaaaaaabb", ".aaaaaaaaaaaabbb", "..aaaaaaaaaaabb.", "...aaaaaaaaabb..",
        "....aaaaaaabb...", ".....aaaaabb....", "......aaabb.....", ".......abb......",
        "........b.......", "................", "................", "................",
    ]
    return from_map(shape, {"a": base, "l": light, "b": dark})


ITEM_PAL = {
    "r": (220, 50, 70, 255), "R": (150, 28, 48, 255), "w": (255, 220, 225, 255),
    "m": (200, 40, 50, 255), "M": (130, 24, 32, 255), "g": (200, 204, 214, 255),
    "k": (52, 48, 60, 255), "K": (28, 26, 34, 255), "f": (255, 200, 80, 255), "o": (255, 130, 40, 255),
    "b": (150, 96, 52, 255), "B": (104, 64, 34, 255), "y": (250, 204, 60, 255), "Y": (196, 140, 30, 255),
    "p": (120, 90, 200, 255), "P": (80, 56, 150, 255), "s": (210, 220, 240, 255),
}
HEART = [
    "................", "................", "................", "...rrr....rrr...",
    "..rwwrr..rrrrr..", ".rwwrrrrrrrrrRr.", ".rwrrrrrrrrrrRr.", ".rrrrrrrrrrrrRr.",
    "..rrrrrrrrrrRR..", "...rrrrrrrrRR...", "....rrrrrrRR....", ".....rrrrRR.....",
    "......rrRR......", ".......RR.......", "................", "................",
]
MAGNET = [
    "................", "................", "...mmmm..mmmm...", "...mmMm..mMmm...",
    "...mmMm..mMmm...", "...mmMm..mMmm...", "...mmMm..mMmm...", "...mmMmmmmMmm...",
    "...mmMMMMMMmm...", "....mmMMMMmm....", ".....mmmmmm.....", "................",
    "...gggg..gggg...", "...gggg..gggg...", "................", "................",
]
BOMB = [
    "................", "..........f.....", ".........fo.....", "........k.......",
    "........k.......", "......kkkkk.....", ".....kkkkkkk....", "....kkgkkkkkk...",
    "....kgkkkkkkK...", "....kkkkkkkkK...", "....kkkkkkkKK...", ".....kkkkkKK....",
    "......kkKKK.....", "................", "................", "................",
]
CHEST = [
    "................", "................", "................", "...BBBBBBBBBB...",
    "..BbbbbbbbbbbB..", "..BbbbbbbbbbbB..", "..BBBBBByBBBBB..", "..yyyyyYYyyyyy..",
    "..BbbbbbYbbbbB..", "..BbbbbbbbbbbB..", "..BbbbbbbbbbbB..", "..BBBBBBBBBBBB..",
    "................", "................", "................", "................",
]
WEAPON_CHEST = [
    "................", "................", "................", "...PPPPPPPPPP...",
    "..PppppppppppP..", "..PppsppppppP...", "..PPPPPsyPPPPP..", "..sssssYYsssss..",
    "..PppppsYpppP...", "..PppppppppppP..", "..PppppppppppP..", "..PPPPPPPPPPPP..",
    "................", "................", "................", "................",
]
COIN_PILE = [
    "................", "................", "................", "................",
    "................", "......yyy.......", ".....yyyyY......", "...yyyYYyyyy....",
    "..yyyyyyyyyyY...", "..yYyyyYyyyyyY..", ".yyyyyyyyyyyyYY.", ".yyYyyyyYyyyyyY.",
    "..YYYYYYYYYYYY..", "................", "................", "................",
]


def bullet_sprite():
    c = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            d = math.hypot(x - 7.5, y - 7.5)
            if d < 3.0:
                c.set(x, y, (255, 255, 230, 255))
            elif d < 4.5:
                c.set(x, y, (255, 190, 70, 255))
    return c


# ---- Ground tiles -------------------------------------------------------------

def noise_tile(seed, base, speck, density, spots=()):
    rnd = random.Random(seed)
    c = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            f = 0.92 + 0.16 * rnd.random()
            c.set(x, y, shade(base, f))
    for _ in range(int(256 * density)):
        c.set(rnd.randrange(16), rnd.randrange(16), speck)
    for (x, y, col) in spots:
        c.set(x, y, col)
    return c


def stone_tile():
    c = noise_tile(7, (118, 118, 128, 255), (96, 96, 108, 255), 0.08)
    mortar = (74, 72, 84, 255)
    for y in (0, 8):
        for x in range(16):
            c.set(x, y, mortar)
    for y in range(0, 8):
        c.set(4, y, mortar)
        c.set(12, y + 8, mortar)
    return c


def flowers_tile():
    spots = [(3, 4, (250, 240, 120, 255)), (4, 3, (255, 255, 255, 255)), (2, 3, (255, 255, 255, 255)),
             (11, 10, (240, 110, 140, 255)), (12, 11, (255, 255, 255, 255)), (10, 11, (255, 255, 255, 255)),
             (7, 13, (250, 240, 120, 255))]
    return noise_tile(5, (84, 156, 74, 255), (66, 130, 60, 255), 0.12, spots)


# ---- Sheets -------------------------------------------------------------------

def sheet(name, sprites, columns, outline=True, pivot=(0.5, 0.5)):
    """sprites: list of (region name, 16x16 canvas[, pivot])."""
    rows = (len(sprites) + columns - 1) // columns
    img = Canvas(columns * CELL, rows * CELL)
    regions = {}
    for i, entry in enumerate(sprites):
        rname, canvas = entry[0], entry[1]
        piv = entry[2] if len(entry) > 2 else pivot
        if outline:
            canvas = canvas.outlined()
        x, y = (i % columns) * CELL, (i // columns) * CELL
        img.blit(canvas.scaled(SCALE), x, y)
        regions[rname] = {"rect": [x, y, CELL, CELL], "pivot": list(piv)}
    desc = {"image": name + ".png", "size": [img.w, img.h], "pixels_per_unit": PPU, "regions": regions}
    return img, desc


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    os.makedirs(out, exist_ok=True)
    feet = (0.5, 0.125)
    sheets = {
        "actors": sheet("actors", [
            ("hero_0", hero_frame(0), feet), ("hero_1", hero_frame(1), feet),
            ("bat_0", from_map(BAT[0], BAT_PAL)), ("bat_1", from_map(BAT[1], BAT_PAL)),
            ("slime_0", from_map(SLIME[0], SLIME_PAL), feet), ("slime_1", from_map(SLIME[1], SLIME_PAL), feet),
            ("skeleton_0", from_map(SKELETON[0], SKULL_PAL), feet),
            ("skeleton_1", from_map(SKELETON[1], SKULL_PAL), feet),
            ("ogre_0", ogre_frame(0), feet), ("ogre_1", ogre_frame(1), feet),
        ], 4),
        "items": sheet("items", [
            ("bullet", bullet_sprite()),
            ("coin_0", coin_frame(0)), ("coin_1", coin_frame(1)), ("coin_2", coin_frame(2)),
            ("gem_blue", gem_sprite((70, 140, 240, 255))), ("gem_green", gem_sprite((70, 210, 110, 255))),
            ("gem_red", gem_sprite((230, 70, 80, 255))),
            ("gem_small", small_gem_sprite((80, 170, 250, 255))),
            ("gem_medium", gem_sprite((70, 210, 110, 255))),
            ("gem_large", big_gem_sprite((200, 90, 230, 255))),
            ("heart", from_map(HEART, ITEM_PAL)), ("magnet", from_map(MAGNET, ITEM_PAL)),
            ("bomb", from_map(BOMB, ITEM_PAL)), ("chest", from_map(CHEST, ITEM_PAL)),
            ("weapon_chest", from_map(WEAPON_CHEST, ITEM_PAL)), ("coin_pile", from_map(COIN_PILE, ITEM_PAL)),
        ], 4),
        "tiles": sheet("tiles", [
            ("grass_0", noise_tile(1, (84, 156, 74, 255), (66, 130, 60, 255), 0.12)),
            ("grass_1", noise_tile(2, (90, 164, 78, 255), (112, 184, 90, 255), 0.10)),
            ("flowers", flowers_tile()),
            ("dirt", noise_tile(3, (150, 110, 72, 255), (122, 88, 58, 255), 0.15)),
            ("stone", stone_tile()),
            ("water", noise_tile(4, (60, 110, 200, 255), (120, 170, 240, 255), 0.05)),
        ], 4, outline=False),
    }
    for name, (img, desc) in sheets.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png_bytes(img.w, img.h, img.rows()))
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(desc, f, indent=1, sort_keys=True)
            f.write("\n")
        print("wrote", name, img.w, "x", img.h, len(desc["regions"]), "regions")


if __name__ == "__main__":
    main()
