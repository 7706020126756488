#!/usr/bin/env python3
"""Writes the forge scene's layout: data/templates/ForgeCanvas.json (the weapon list
screen with its archetype dropdown, list, buttons, active-design texts, confirmation
window and shout panel) and data/scenes/WeaponRoom_Scene.json (camera, floor, the
forge level, controllers, the canvas)."""
import copy
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
ROOT_NAME = "ForgeCanvas"
SCREEN = ROOT_NAME + "/Screens/ForgeWeaponSelection"
INK = "#14182a"
GOLD = [1, 0.86, 0.45, 1]


def rect(amin=(0.5, 0.5), amax=(0.5, 0.5), size=(0, 0), pos=(0, 0), pivot=None):
    r = {"type": "RectTransform", "anchor_min": list(amin), "anchor_max": list(amax),
         "size_delta": list(size), "anchored_position": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def text(value, size=22, color=INK, align="Center", key=None, **extra):
    t = {"type": "Text", "text": value, "font_size": size, "color": color, "alignment": align,
         "vertical_alignment": "Middle"}
    t.update(extra)
    out = [t]
    if key:
        out.append({"type": "LocalizedText", "textLoc": {"table": "MenuContentTable", "entry": key}})
    return out


def fill():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def button(name, label, key, pos, size=(150, 44)):
    return {"name": name,
            "components": [rect(size=size, pos=pos),
                           {"type": "Image", "sprite": "ui/button", "image_type": "Sliced", "color": [0.72, 0.78, 0.92, 1]},
                           {"type": "Button", "transition": "SpriteSwap", "sprite_state": {"selected": "ui/button_selected"}},
                           {"type": "ButtonBehaviour", "normalTextColor": INK, "selectedTextColor": INK}],
            "children": [{"name": "Label", "components": [fill()] + text(label, 20, key=key)}]}


def list_button():
    return {"name": "xForgeWeaponListButton", "active": False,
            "components": [rect(size=(320, 52)),
                           {"type": "Image", "sprite": "ui/button", "image_type": "Sliced", "color": [0.72, 0.78, 0.92, 1]},
                           {"type": "Button", "transition": "SpriteSwap", "sprite_state": {"selected": "ui/button_selected"}},
                           {"type": "ButtonBehaviour", "normalTextColor": INK, "selectedTextColor": INK,
                            "toggledColor": [1, 1, 1, 1], "toggledTextColor": [0.55, 0.32, 0.02, 1]}],
            "children": [
                {"name": "xName", "components": [rect((0, 0), (1, 1), (-110, 0), (10, 0))] + text("Design", 20, align="Left")},
                {"name": "Image", "components": [rect((0, 0.5), (0, 0.5), (40, 40), (28, 0))],
                 "children": [{"name": "Icon", "components": [fill(), {"type": "Image", "sprite": "forge/archetype_0",
                                                                       "preserve_aspect": True}]}]},
                {"name": "active", "active": False,
                 "components": [rect((1, 0.5), (1, 0.5), (28, 28), (-24, 0)),
                                {"type": "Image", "sprite": "icons/star", "color": [0.88, 0.69, 0.22, 1]}]}]}


def dropdown():
    path = SCREEN + "/Frame/xForgeWeaponTypeDropdown"
    return {"name": "xForgeWeaponTypeDropdown",
            "components": [rect(size=(320, 48), pos=(-400, 228)),
                           {"type": "Image", "sprite": "ui/button", "image_type": "Sliced", "color": [0.92, 0.84, 0.62, 1]},
                           {"type": "Dropdown", "transition": "SpriteSwap", "sprite_state": {"selected": "ui/button_selected"},
                            "list_template": path + "/Template", "caption_text": path + "/Label",
                            "item_text": path + "/Template/Item/ItemLabel",
                            "options": [{"text": "Projectile"}, {"text": "Support"}, {"text": "Orbital"}]}],
            "children": [
                {"name": "Label", "components": [fill()] + text("Projectile", 22)},
                {"name": "Template", "active": False,
                 "components": [rect((0, 0), (1, 0), (0, 150), (0, 0), pivot=(0.5, 1)),
                                {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced"},
                                {"type": "VerticalLayoutGroup", "spacing": 4, "padding": [6, 6, 6, 6],
                                 "child_control_width": True, "child_control_height": True}],
                 "children": [{"name": "Item",
                               "components": [rect(size=(300, 40)),
                                              {"type": "Image", "sprite": "ui/button", "image_type": "Sliced",
                                               "color": [0.72, 0.78, 0.92, 1]},
                                              {"type": "Toggle", "transition": "SpriteSwap",
                                               "sprite_state": {"selected": "ui/button_selected"}}],
                               "children": [{"name": "ItemLabel", "components": [fill()] + text("Option", 20)}]}]}]}


def shout_panel():
    title = json.load(open(os.path.join(ROOT, "data", "templates", "TitleCanvas.json")))

    def find(o, name):
        if o.get("name") == name:
            return o
        for c in o.get("children", []):
            r = find(c, name)
            if r:
                return r
        return None

    return copy.deepcopy(find(title, "xShoutMessage Edge"))


def canvas():
    frame = {"name": "Frame", "components": [fill()], "children": [
        dropdown(),
        {"name": "xScroll",
         "components": [rect(size=(340, 380), pos=(-400, 6)),
                        {"type": "Image", "sprite": "ui/white", "color": [0.06, 0.08, 0.14, 0.8]},
                        {"type": "RectMask2D"},
                        {"type": "ScrollRect", "content": SCREEN + "/Frame/xScroll/xContent",
                         "viewport": SCREEN + "/Frame/xScroll", "horizontal": False}],
         "children": [{"name": "xContent",
                       "components": [rect((0, 1), (1, 1), (0, 380), (0, 0), pivot=(0.5, 1))],
                       "children": [{"name": "xForgeWeaponsScrollList",
                                     "components": [fill(),
                                                    {"type": "GridLayoutGroup", "cell_size": [320, 52], "spacing": [8, 8],
                                                     "padding": [10, 10, 10, 10]}],
                                     "children": [list_button()]}]}]},
        button("xActivate", "Activate", "forge_button_activate", (-480, -232)),
        button("xDuplicate", "Duplicate", "forge_button_duplicate", (-320, -232)),
        button("xModify", "Modify", "forge_button_modify", (-480, -284)),
        button("xDelete", "Delete", "forge_button_delete", (-320, -284)),
        button("Back", "Back", "forge_button_back", (520, -300), (160, 44)),
    ]}
    centering = {"name": "CenteringText", "components": [rect(size=(420, 260), pos=(380, 170))], "children": [
        {"name": n, "components": [rect((0, 1), (1, 1), (0, 80), (0, -10 - 86 * i), pivot=(0.5, 1))]
         + text(label + ":\n", 22, [1, 1, 1, 1], align="Left")}
        for i, (n, label) in enumerate([("ProjectileWeapon", "Active Projectile"), ("SupportWeapon", "Active Support"),
                                        ("OrbitalWeapon", "Active Orbital")])]}
    confirm = {"name": "WindowConfirm", "active": False,
               "components": [rect(size=(420, 200)), {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced"}],
               "children": [
                   {"name": "xPrompt", "components": [rect((0, 1), (1, 1), (-30, 100), (0, -16), pivot=(0.5, 1))]
                    + text("Delete this weapon?", 22, [1, 1, 1, 1], key="forge_delete_confirm_prompt", wrap=True)},
                   button("xConfirm", "Delete", "forge_button_delete", (-90, -60)),
                   button("xCancel", "Cancel", "forge_button_cancel", (90, -60))]}
    screen = {"name": "ForgeWeaponSelection",
              "components": [fill(), {"type": "ForgeWeaponSelection"}],
              "children": [
                  {"name": "xBack", "components": [rect(size=(380, 640), pos=(-400, -20)),
                                                   {"type": "Image", "sprite": "ui/white", "color": [0.04, 0.05, 0.09, 0.75]}]},
                  {"name": "xScreenTitle", "components": [rect(size=(600, 50), pos=(0, 318))]
                   + text("The Forge", 34, GOLD, key="forge_title")},
                  frame, centering, confirm]}
    root = {"name": ROOT_NAME,
            "components": [{"type": "Canvas", "reference_resolution": [1280, 720], "match_width_or_height": 0.5}],
            "children": [{"name": "Screens", "components": [fill()], "children": [screen]}, shout_panel()]}
    return root


def scene():
    title = json.load(open(os.path.join(ROOT, "data", "scenes", "TitleScreen.json")))
    keep = {o["name"]: o for o in title["objects"] if "name" in o}
    objects = [
        {"name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "orthographic_size": 5.625, "background_color": "#241c18"},
                        {"type": "cameraFollow", "smoothSpeed": 0.2}]},
        {"name": "Floor",
         "components": [{"type": "SpriteRenderer", "sprite": "tiles/stone", "tiled": True,
                         "color": [0.55, 0.5, 0.48, 1], "sorting_layer": "Background", "order_in_layer": -1},
                        {"type": "BackgroundFollow"}]},
        {"name": "GameObjectPool", "components": [{"type": "GameObjectPool"}]},
        {"name": "LevelSettings", "position": [2.5, 0],
         "components": [{"type": "LevelSettings", "SceneName": "WeaponRoom_Scene", "IsForge": True,
                         "LevelGameplayName": "The Forge", "camera": "Main Camera"}]},
        keep["SoundManager"], keep["AsyncManager"], keep["GameLogic"], keep["EventSystem"],
        {"template": ROOT_NAME, "name": ROOT_NAME},
    ]
    return {"name": "WeaponRoom_Scene", "objects": objects}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write(os.path.join(ROOT, "data", "templates", ROOT_NAME + ".json"), canvas())
    write(os.path.join(ROOT, "data", "scenes", "WeaponRoom_Scene.json"), scene())


if __name__ == "__main__":
    main()
