#!/usr/bin/env python3
"""Draws the UI sheet: panels and buttons for nine-slicing, slider parts, a check
mark, the small stat icons used inline in texts and the shop's button states. Writes assets/ui.png + ui.json.

    python3 tools/gen_ui.py            # writes into assets/ next to this folder
    python3 tools/gen_ui.py OUT_DIR
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atlas_sheet import Sheet  # noqa: E402

W, H = 128, 64


def frame(s, ox, oy, size, fill, edge, light, radius=3):
    """A rounded box with a one-pixel edge and a lit top row."""
    for y in range(size):
        for x in range(size):
            dx = max(radius - x, x - (size - 1 - radius), 0)
            dy = max(radius - y, y - (size - 1 - radius), 0)
            d = math.hypot(dx, dy)
            if d > radius + 0.5:
                continue
            if d > radius - 0.5 or x == 0 or y == 0 or x == size - 1 or y == size - 1:
                c = edge
            elif y <= 2:
                c = light
            else:
                c = fill
            s.set(ox + x, oy + y, c)


def disc(s, ox, oy, size, fill, edge):
    r = size / 2 - 0.5
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - r, y - r)
            if d <= r - 1:
                s.set(ox + x, oy + y, fill)
            elif d <= r + 0.3:
                s.set(ox + x, oy + y, edge)


def icon(s, ox, oy, rows, palette):
    for y, line in enumerate(rows):
        for x, ch in enumerate(line):
            if ch in palette:
                s.set(ox + x, oy + y, palette[ch])


SWORD = [
    "             oo ",
    "            owwo",
    "           owwo ",
    "          owwo  ",
    "         owwo   ",
    "        owwo    ",
    "       owwo     ",
    "  oo  owwo      ",
    "  oyoowwo       ",
    "   oyywo        ",
    "    oyo         ",
    "   oyoyo        ",
    "  obo  oo       ",
    " obo            ",
    " oo             ",
    "                ",
]
HEART = [
    "                ",
    "  oooo    oooo  ",
    " orrrro  orrrro ",
    "orrwwrrooorrrrro",
    "orrwrrrrrrrrrrro",
    "orrrrrrrrrrrrrro",
    "orrrrrrrrrrrrrro",
    " orrrrrrrrrrrro ",
    "  orrrrrrrrrro  ",
    "   orrrrrrrro   ",
    "    orrrrrro    ",
    "     orrrro     ",
    "      orro      ",
    "       oo       ",
    "                ",
    "                ",
]
BOOT = [
    "                ",
    "    oooooo      ",
    "    occcco      ",
    "    occcco      ",
    "    occcco      ",
    "    occcco      ",
    "    occcco      ",
    "    occccoo     ",
    "    occccccoo   ",
    "   occcccccccoo ",
    "   occcccccccco ",
    "   occcccccccco ",
    "   oddddddddddo ",
    "   oooooooooooo ",
    "                ",
    "                ",
]
CHECK = [
    "                ",
    "              oo",
    "             ogo",
    "            oggo",
    "           oggo ",
    "          oggo  ",
    " oo      oggo   ",
    "oggo    oggo    ",
    "ogggo  oggo     ",
    " ogggooggo      ",
    "  oggggggo      ",
    "   oggggo       ",
    "    oggo        ",
    "     oo         ",
    "                ",
    "                ",
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    os.makedirs(out, exist_ok=True)
    s = Sheet(W, H)
    white = (255, 255, 255, 255)
    for y in range(8):
        for x in range(8):
            s.set(x, y, white)
    s.region("white", 0, 0, 8, 8)
    # Panel: dark blue body, light edge. Button: white body (tinted by the button).
    frame(s, 8, 0, 24, (34, 40, 64, 240), (150, 170, 220, 255), (52, 60, 92, 240), radius=4)
    s.region("panel", 8, 0, 24, 24, border=(8, 8, 8, 8))
    frame(s, 32, 0, 24, (236, 236, 236, 255), (70, 70, 84, 255), (255, 255, 255, 255), radius=4)
    s.region("button", 32, 0, 24, 24, border=(8, 8, 8, 8))
    frame(s, 56, 0, 24, (180, 200, 255, 255), (255, 230, 120, 255), (220, 230, 255, 255), radius=4)
    s.region("button_selected", 56, 0, 24, 24, border=(8, 8, 8, 8))
    # Slider: a track and its fill, both sliced, and a round knob.
    frame(s, 80, 0, 12, (20, 22, 30, 255), (90, 96, 120, 255), (30, 32, 44, 255), radius=2)
    s.region("track", 80, 0, 12, 12, border=(4, 4, 4, 4))
    frame(s, 92, 0, 12, (90, 200, 110, 255), (40, 110, 60, 255), (150, 240, 160, 255), radius=2)
    s.region("track_fill", 92, 0, 12, 12, border=(4, 4, 4, 4))
    disc(s, 104, 0, 16, (250, 250, 250, 255), (60, 60, 70, 255))
    s.region("knob", 104, 0, 16, 16)
    o = (24, 20, 37, 255)
    icon(s, 0, 24, SWORD, {"o": o, "w": (220, 226, 236, 255), "y": (230, 190, 60, 255), "b": (120, 80, 50, 255)})
    s.region("attack", 0, 24, 16, 16)
    icon(s, 16, 24, HEART, {"o": o, "r": (220, 50, 70, 255), "w": (255, 200, 210, 255)})
    s.region("health", 16, 24, 16, 16)
    icon(s, 32, 24, BOOT, {"o": o, "c": (150, 100, 60, 255), "d": (90, 60, 40, 255)})
    s.region("speed", 32, 24, 16, 16)
    icon(s, 48, 24, CHECK, {"o": o, "g": (90, 220, 110, 255)})
    s.region("check", 48, 24, 16, 16)
    # The shop's grid buttons by state: an upgrade on sale, one the gold does not
    # reach, one bought to its top level.
    frame(s, 0, 40, 24, (214, 238, 214, 255), (60, 120, 70, 255), (240, 255, 240, 255), radius=4)
    s.region("shop_canbuy", 0, 40, 24, 24, border=(8, 8, 8, 8))
    frame(s, 24, 40, 24, (170, 170, 182, 255), (90, 80, 90, 255), (196, 196, 206, 255), radius=4)
    s.region("shop_nobuy", 24, 40, 24, 24, border=(8, 8, 8, 8))
    frame(s, 48, 40, 24, (250, 222, 140, 255), (150, 100, 30, 255), (255, 240, 190, 255), radius=4)
    s.region("shop_completed", 48, 40, 24, 24, border=(8, 8, 8, 8))

    s.write(out, "ui")


if __name__ == "__main__":
    main()
