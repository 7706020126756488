#!/usr/bin/env python3
"""Writes the debug mode's in-run screens and places them in the first level's HUD:
data/templates/CheatsScreen.json (the wave, class, weapon and upgrade dropdowns with
their apply buttons, and resume), data/templates/PerformancesScreen.json (the thirteen
quality toggles, apply and cancel), and in data/scenes/Level1.json the copies
"xCheatsScreen" and "xPerformancesScreen" beside the pause menu, the frame-rate text
"Benchmark" under "xIngameUI" and the second HUD group "xIngameUI2". The names are
the ones interface/CheatScreen, interface/PerformanceScreen and
interface/Benchmarking look up. Then run tools/derive_levels.py for the later levels.

Standard library only.

    python3 tools/gen_debug_ui.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_options_ui import dropdown, toggle_row  # noqa: E402
from gen_title_ui import GOLD, PALE, PANEL, ROOT, button, full, obj, rect, text  # noqa: E402

CHEATS = "xCheatsScreen"
PERFORMANCES = "xPerformancesScreen"
# The quality flags in the order of their index.
FLAGS = ["DirtMorePersistent", "EnemyDeathParticles", "LightingEnabled", "ManyDrops", "ManyEnemies",
         "ParticlesOnDrops", "PlayerTrail", "ProjectileTrails", "PostProcessing", "ShowDamage",
         "ShowDestructableShaders", "ToneChangeEnabled", "WeatherEnabled"]


def label(content, loc, x, y, width=150):
    return text("Label " + loc, content, 20, rect((width, 40), (x, y)), PALE, align="Left", loc=loc)


def panel(root, title, loc, size, kids):
    return obj(root, [full(), {"type": "UIAnimator"}], [
        obj("xCentering", [rect(size), {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced",
                                        "color": PANEL}],
            [text("Title", title, 30, rect((size[0] - 100, 50), (0, size[1] / 2 - 40)), GOLD, loc=loc)] + kids)])


def cheats():
    def drop(name, x, y, width, rows=8):
        return dropdown(name, x, y, ["0"], 0, width=width, rows=rows,
                        base="/".join((CHEATS, "xCentering", name)))

    def apply(name, y):
        return button(name, "Apply", "cheats_apply", rect((150, 44), (390, y)), size=20)

    rows = [
        (150, [label("Wave", "cheats_wave", -395, 150), drop("xWaveDrop", -70, 150, 430),
               apply("xApplyWave", 150)]),
        (60, [label("Class", "cheats_class", -395, 60), drop("xEquipSlotDrop", -240, 60, 90),
              drop("xEquipTypeDrop", -30, 60, 300), drop("xEquipLevelDrop", 205, 60, 130),
              apply("xApplyEquip", 60)]),
        (-30, [label("Weapon", "cheats_weapon", -395, -30), drop("xWeaponSlotDrop", -240, -30, 90),
               drop("xWeaponTypeDrop", -30, -30, 300), drop("xWeaponLevelDrop", 205, -30, 130),
               apply("xApplyWeapon", -30)]),
        (-120, [label("Upgrade", "cheats_upgrade", -395, -120), drop("xUnlockTypeDrop", -135, -120, 300),
                drop("xUnlockLevelDrop", 205, -120, 130), apply("xApplyUnlock", -120)]),
    ]
    heads = [text("Head " + loc, content, 16, rect((130, 24), (x, 100)), [0.65, 0.7, 0.85, 1], loc=loc)
             for content, loc, x in [("Slot", "cheats_slot", -240), ("Kind", "cheats_kind", -30),
                                     ("Level", "cheats_level", 205)]]
    kids = heads
    # Later rows first, so an open list of an upper row draws over the rows below it.
    for _, row in reversed(rows):
        kids = kids + row
    kids.append(button("xResume", "Resume", "cheats_resume", rect((220, 50), (0, -225))))
    screen = panel(CHEATS, "Cheats", "cheats_title", (1000, 560), kids)
    screen["components"].append({"type": "CheatScreen"})
    screen["active"] = False
    return screen


def performances():
    base = "/".join((PERFORMANCES, "xCentering"))
    kids = []
    for i, flag in enumerate(FLAGS):
        x = -250 if i < 7 else 250
        y = 170 - 52 * (i if i < 7 else i - 7)
        row = toggle_row(flag, flag, "performance_" + flag, x, y, base=base + "/" + flag)
        # A wider label than the options' rows: some names are long.
        row["children"][0]["components"][0].update(size_delta=[420, 40], anchored_position=[-40, 0])
        row["children"][0]["components"][1]["font_size"] = 20
        kids.append(row)
    kids.append(button("xApply", "Apply", "performance_apply", rect((220, 50), (130, -225))))
    kids.append(button("xCancel", "Cancel", "performance_cancel", rect((220, 50), (-130, -225))))
    screen = panel(PERFORMANCES, "Performance", "performance_title", (1080, 560), kids)
    screen["components"].append({"type": "PerformanceScreen"})
    screen["active"] = False
    return screen


def benchmark():
    return obj("Benchmark", [rect((360, 320), (16, -150), (0, 1), (0, 1), (0, 1)),
                             {"type": "Text", "text": "", "font_size": 18, "color": [1, 1, 0.6, 1],
                              "alignment": "Left", "vertical_alignment": "Top", "wrap": True,
                              "raycast_target": False},
                             {"type": "Benchmarking"}], active=False)


def place_in_level(scene):
    hud = next(o for o in scene["objects"] if o.get("name") == "HUD")
    kids = hud["children"]
    first = next(o for o in kids if o.get("name") == "xIngameUI")
    first["children"] = [c for c in first.get("children", []) if c.get("name") != "Benchmark"] + [benchmark()]
    names = [c.get("name") for c in kids]
    if "xIngameUI2" not in names:
        kids.insert(names.index("xIngameUI") + 1,
                    obj("xIngameUI2", [full(), {"type": "CanvasGroup", "blocks_raycasts": False}]))
    kids[:] = [c for c in kids if c.get("name") not in (CHEATS, PERFORMANCES)]
    at = [c.get("name") for c in kids].index("xFeedbackForm") + 1
    kids[at:at] = [{"template": "CheatsScreen", "name": CHEATS, "active": False},
                   {"template": "PerformancesScreen", "name": PERFORMANCES, "active": False}]


def write(path, data, ensure_ascii=True):
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, indent=1, ensure_ascii=ensure_ascii) + "\n")
    print("wrote", path)


def main():
    templates = os.path.join(ROOT, "data", "templates")
    write(os.path.join(templates, "CheatsScreen.json"), cheats())
    write(os.path.join(templates, "PerformancesScreen.json"), performances())
    level = os.path.join(ROOT, "data", "scenes", "Level1.json")
    with open(level, encoding="utf-8") as f:
        scene = json.load(f)
    place_in_level(scene)
    write(level, scene, ensure_ascii=False)


if __name__ == "__main__":
    main()
