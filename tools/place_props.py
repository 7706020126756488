#!/usr/bin/env python3
"""Places the breakable props of a level: copies each prop template into the scene's
"Props" object at its spot, with a stable instance id (the level's id base plus the
spot's number, so ids never change while spots are only appended).

    python3 tools/place_props.py            # rewrites data/scenes/Level1.json
"""
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")

# Level1: small groups along the paths the hero walks, none on the starting spot.
LEVEL1 = {
    "id_base": 1001000,
    "spots": [
        ("Crate", 5, 3), ("Crate", 6, 3.8), ("Pot", 7.2, 3.1),
        ("Barrel", -6, -4), ("Barrel", -6.9, -4.5), ("Pot", -5, -5),
        ("Pot", -9, 6), ("Crate", 11, -7), ("Barrel", 12, -6.2),
        ("Pot", 3, -9), ("Pot", 3.8, -9.4), ("Crate", -14, 1),
        ("Barrel", -15, 1.8), ("Crate", 16, 9), ("Pot", 0, 12),
        ("Crate", -20, -12), ("Barrel", 22, -14), ("Pot", -24, 15),
    ],
}


def props_object(spec):
    children = []
    for i, (kind, x, y) in enumerate(spec["spots"], start=1):
        with open(os.path.join(DATA, "templates", kind + ".json")) as fh:
            obj = copy.deepcopy(json.load(fh))
        obj["name"] = "%s %02d" % (kind, i)
        obj["position"] = [x, y]
        for c in obj["components"]:
            if c["type"] == "Destructable":
                c["MyInstanceId"] = spec["id_base"] + i
        children.append(obj)
    return {"name": "Props", "children": children}


def place(scene_name, spec):
    path = os.path.join(DATA, "scenes", scene_name + ".json")
    with open(path) as fh:
        scene = json.load(fh)
    objs = [o for o in scene["objects"] if o["name"] != "Props"]
    at = next((i + 1 for i, o in enumerate(objs) if o["name"] == "Ground"), len(objs))
    objs.insert(at, props_object(spec))
    scene["objects"] = objs
    with open(path, "w") as fh:
        json.dump(scene, fh, indent=1, ensure_ascii=False)
        fh.write("\n")


if __name__ == "__main__":
    place("Level1", LEVEL1)
