#!/usr/bin/env python3
"""Prints which game folders include which, from the `#include "folder/..."` lines.

Lists every folder pair that includes each other both ways (a knot), every include
from foundations/ upward, and every include of the screen kit (interface/kit/) above
foundations/. Tests, benchmarks and tools are left out; app/ is the top.

    python3 tools/folder_floors.py          # summary
    python3 tools/folder_floors.py -v       # with the files behind each knot
"""
import os
import re
import sys
from collections import defaultdict

GAME = ["foundations", "control", "actors", "input", "presentation", "interface", "menus", "forge", "services"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/')


def folder_of(path):
    return path.split(os.sep)[0]


def scan(root):
    edges = defaultdict(list)  # (from, to) -> [file]
    for top in GAME:
        base = os.path.join(root, top)
        for dirpath, _, files in os.walk(base):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target in GAME and target != top:
                            edges[(top, target)].append(rel)
    return edges


KIT = os.path.join("interface", "kit")
KIT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+/[A-Za-z_/]*?)[A-Za-z_]*\.h"')


def kit_reach(root):
    """(file, included folder) for each include of the kit above foundations/."""
    out = []
    for dirpath, _, files in os.walk(os.path.join(root, KIT)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = KIT_INCLUDE.match(line)
                    if not m:
                        continue
                    folder = m.group(1).rstrip("/")
                    top = folder.split("/")[0]
                    if top in GAME and top != "foundations" and not folder.startswith("interface/kit"):
                        out.append((os.path.relpath(path, root), folder))
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    verbose = "-v" in sys.argv[1:]
    edges = scan(root)
    knots = []
    for (a, b) in sorted(edges):
        if a < b and (b, a) in edges:
            knots.append((a, b))
    print(f"folder pairs that include each other both ways: {len(knots)}")
    for a, b in knots:
        ab = sorted(set(edges[(a, b)]))
        ba = sorted(set(edges[(b, a)]))
        print(f"  {a} -> {b}: {len(ab)} files;  {b} -> {a}: {len(ba)} files")
        if verbose:
            for f in ab:
                print(f"      {f}  ->  {b}/")
            for f in ba:
                print(f"      {f}  ->  {a}/")
    up = sorted((b, sorted(set(files))) for (a, b), files in edges.items() if a == "foundations")
    print(f"folders foundations/ includes: {len(up)}")
    for b, files in up:
        print(f"  foundations -> {b}: {', '.join(files) if verbose else len(files)}")
    kit = kit_reach(root)
    print(f"includes of interface/kit/ above foundations/: {len(kit)}")
    for f, folder in kit:
        print(f"  {f} -> {folder}/")
    if verbose:
        print("all folder edges (files):")
        for (a, b) in sorted(edges):
            print(f"  {a} -> {b}: {len(set(edges[(a, b)]))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
