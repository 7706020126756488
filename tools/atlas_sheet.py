"""A sheet of sprites being drawn: pixels, named regions (with nine-slice borders),
written as <name>.png and <name>.json, the atlas the game reads."""
import json
import math
import os

from pngwrite import png_bytes


class Sheet:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]
        self.regions = {}

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def region(self, name, x, y, w, h, border=None):
        r = {"rect": [x, y, w, h], "pivot": [0.5, 0.5]}
        if border:
            r["border"] = list(border)
        self.regions[name] = r

    def write(self, out, name):
        rows = [bytearray(b for p in row for b in p) for row in self.px]
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png_bytes(self.w, self.h, rows))
        desc = {"image": name + ".png", "size": [self.w, self.h], "pixels_per_unit": 32, "regions": self.regions}
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(desc, f, indent=1, sort_keys=True)
            f.write("\n")
        print("wrote", name, self.w, "x", self.h, len(self.regions), "regions")


def rounded_cells(w, h, radius):
    """Every (x, y, d, edge_dist) of a w x h box with rounded corners: d is the distance
    beyond the straight edges toward a corner, edge_dist the distance to the nearest side."""
    for y in range(h):
        for x in range(w):
            dx = max(radius - x, x - (w - 1 - radius), 0)
            dy = max(radius - y, y - (h - 1 - radius), 0)
            d = math.hypot(dx, dy)
            if d > radius + 0.5:
                continue
            yield x, y, d, min(x, y, w - 1 - x, h - 1 - y)
