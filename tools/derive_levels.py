#!/usr/bin/env python3
"""Writes the scenes of the later levels from the first one: the same camera, HUD,
props and scripted spots, each on its own ground, waves, weather and catalogue entry.

    python3 tools/derive_levels.py      # rewrites data/scenes/Level2.json, Level3.json
"""
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "data", "scenes")

LEVELS = {
    "Level2": {
        "settings": {
            "unique_level_id": 2, "priority": 1, "locking_gold_cost": 800,
            "LevelGameplayName": "Ashen Dunes", "LevelGameplayNameLoc": "level_2_name",
            "LevelGameplayDescription": "Dunes under a burnt sky, where the wind hides what crawls.",
            "LevelGameplayDescriptionLoc": "level_2_description",
        },
        "weather": {"default_type": 5, "reference_temperature": 30, "reference_moisture": 10},
        "tiles": ["map/sand_0", "map/sand_1", "map/rock", "map/ash"],
        # Chance of each tile: mostly the two sands, some stones and ash.
        "weights": [48, 34, 10, 8],
        "camera": "#3a2c22",
    },
    "Level3": {
        "settings": {
            "unique_level_id": 3, "priority": 2, "locking_gold_cost": 1500,
            "LevelGameplayName": "Frozen Fen", "LevelGameplayNameLoc": "level_3_name",
            "LevelGameplayDescription": "A marsh frozen to its reeds; what sleeps under the ice is waking.",
            "LevelGameplayDescriptionLoc": "level_3_description",
        },
        "weather": {"default_type": 3, "default_power": 0.4, "reference_temperature": -6, "reference_moisture": 70},
        "tiles": ["map/snow_0", "map/snow_1", "map/ice", "map/reeds"],
        "weights": [56, 34, 0, 10],
        # Frozen ponds: round patches of ice.
        "ponds": {"tile": 2, "count": 26, "radius": (2.5, 6.0)},
        "camera": "#2a3444",
    },
}


def ground_rows(name, count, width, weights, ponds=None):
    rnd = random.Random(name)
    digits = "0123"
    rows = [rnd.choices(digits, weights=weights, k=width) for _ in range(count)]
    if ponds:
        for _ in range(ponds["count"]):
            cx, cy = rnd.uniform(0, width), rnd.uniform(0, count)
            r = rnd.uniform(*ponds["radius"])
            for y in range(max(0, int(cy - r)), min(count, int(cy + r) + 1)):
                for x in range(max(0, int(cx - r * 1.4)), min(width, int(cx + r * 1.4) + 1)):
                    # Wider than tall, with a ragged shore.
                    if ((x - cx) / 1.4) ** 2 + (y - cy) ** 2 <= r * r * rnd.uniform(0.75, 1.0):
                        rows[y][x] = digits[ponds["tile"]]
    return ["".join(r) for r in rows]


def derive(base, name, spec):
    scene = json.loads(json.dumps(base))
    for obj in scene["objects"]:
        comps = obj.get("components", [])
        if obj.get("name") == "Main Camera":
            for c in comps:
                if c["type"] == "Camera":
                    c["background_color"] = spec["camera"]
        elif obj.get("name") == "Background":
            for c in comps:
                if c["type"] == "SpriteRenderer":
                    c["sprite"] = spec["tiles"][0]
        elif obj.get("name") == "Ground":
            for c in comps:
                if c["type"] == "Tilemap":
                    c["tiles"] = spec["tiles"]
                    c["rows"] = ground_rows(name, len(c["rows"]), len(c["rows"][0]), spec["weights"], spec.get("ponds"))
        elif obj.get("name") == "LevelSettings":
            for c in comps:
                if c["type"] == "LevelSettings":
                    c["SceneName"] = name
                    c["spawnWaves"] = "levels/%s_waves.json" % name
                    c.update(spec["settings"])
                    c["weather"].update(spec["weather"])
    return scene


def main():
    with open(os.path.join(SCENES, "Level1.json"), encoding="utf-8") as f:
        base = json.load(f)
    for name, spec in LEVELS.items():
        path = os.path.join(SCENES, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(derive(base, name, spec), indent=1, ensure_ascii=False) + "\n")
        print("wrote", path)


if __name__ == "__main__":
    main()
