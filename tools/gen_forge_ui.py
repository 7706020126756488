#!/usr/bin/env python3
"""Writes the forge scene's layout: data/templates/ForgeCanvas.json (the weapon list
screen with its archetype dropdown, list, buttons, active-design texts, confirmation
window and shout panel, and one editor per archetype with its slider presets and row
template), data/templates/ForgeUICanvas.json (the part picker "xForgeSelection" and
the tutorial over the screens) and data/scenes/WeaponRoom_Scene.json (camera, floor,
the forge level, controllers, the canvases)."""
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


# The editors, one per archetype: the screen's own slider presets (slider integers:
# hundredths for durations and distances, tenths for speeds, shots per ten seconds for
# the two rates), in display order; the fire rate never first nor last (a clip of one
# hides it).
EDITORS = [
    ("Projectile", "ForgeWeaponCustomization_Projectile", [
        ("Damage", [4, 6, 8, 10, 12, 14, 16, 20, 25, 30]),
        ("AmmoInClip", [1, 2, 3, 4, 5, 6, 8]),
        ("TimeBtwShots", [20, 25, 33, 40, 50, 67, 100]),
        ("ReloadTime", [4, 5, 7, 10, 12, 15, 20, 25]),
        ("ManyShot", [1, 2, 3, 4, 5]),
        ("BulletSpeed", [40, 60, 80, 90, 110, 140]),
        ("Penetration", [0, 1, 2, 3, -1]),
        ("EquiSpread", [0, 10, 20, 30, 45, 60, 90]),
    ]),
    ("Support", "ForgeWeaponCustomization_Support", [
        ("Damage", [4, 6, 8, 10, 12, 15, 20, 25]),
        ("AmmoInClip", [1, 2, 3, 4, 5]),
        ("TimeBtwShots", [10, 20, 25, 33, 40, 50]),
        ("ReloadTime", [2, 3, 4, 5, 7, 10]),
        ("ManyShot", [1, 2, 3, 4, 5, 6]),
        ("BulletSpeed", [-60, -30, 30, 60, 90, 120]),
        ("BulletLife", [150, 200, 300, 400, 500]),
    ]),
    ("Orbiting", "ForgeWeaponCustomization_Orbiting", [
        ("Damage", [3, 4, 6, 8, 10, 12, 15, 20]),
        ("AmmoInClip", [1, 2, 3]),
        ("TimeBtwShots", [10, 20, 33, 50]),
        ("ReloadTime", [2, 3, 4, 5, 7, 10]),
        ("ManyShot", [1, 2, 3, 4, 5, 6]),
        ("NormalSpeed", [90, 120, 180, 240, 300, 360]),
        ("StartDistance", [100, 150, 200, 250, 300]),
        ("BulletLife", [200, 300, 400, 500, 800]),
    ]),
]
PALE = [0.92, 0.94, 1, 1]
EDIT_X = -330
BOX_COLORS = {"normal": [1, 1, 1, 1], "highlighted": [1, 1, 1, 1], "selected": [1, 0.92, 0.55, 1],
              "pressed": [0.9, 0.9, 0.9, 1], "disabled": [0.6, 0.6, 0.6, 0.5]}


def slider_template(base):
    """One editor row: marker, title, slider with its fill and knob, and a number box."""
    row = base + "/xSliderTemplate"
    return {"name": "xSliderTemplate", "active": False,
            "components": [rect(size=(600, 46)), {"type": "WeaponSlider", "minValue": -1, "maxValue": 999}],
            "children": [
                {"name": "xSelector", "active": False,
                 "components": [fill(), {"type": "Image", "sprite": "ui/white", "color": [1, 0.86, 0.45, 0.22],
                                         "raycast_target": False}]},
                {"name": "xTitle", "components": [rect((0, 0), (0, 1), (200, 0), (108, 0))]
                 + text("Stat", 19, PALE, align="Left")},
                {"name": "Slider",
                 "components": [rect((0, 0.5), (0, 0.5), (250, 20), (345, 0)),
                                {"type": "Image", "sprite": "ui/track", "image_type": "Sliced"},
                                {"type": "Slider", "fill_rect": row + "/Slider/Fill", "handle_rect": row + "/Slider/Handle",
                                 "whole_numbers": True, "navigation": "Explicit", "transition": "ColorTint",
                                 "colors": {"normal": [0.85, 0.85, 0.85, 1], "highlighted": [1, 1, 1, 1],
                                            "selected": [1, 0.92, 0.55, 1], "pressed": [0.9, 0.9, 0.9, 1],
                                            "disabled": [0.6, 0.6, 0.6, 0.5]}}],
                 "children": [
                     {"name": "Fill", "components": [rect((0, 0), (0.5, 1)),
                                                     {"type": "Image", "sprite": "ui/track_fill", "image_type": "Sliced",
                                                      "raycast_target": False}]},
                     {"name": "Handle", "components": [rect(size=(28, 28)),
                                                       {"type": "Image", "sprite": "ui/knob", "raycast_target": False}]}]},
                {"name": "xValue",
                 "components": [rect((1, 0.5), (1, 0.5), (90, 36), (-50, 0)),
                                {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced", "color": [0.86, 0.9, 1, 1]},
                                {"type": "InputField", "text_component": row + "/xValue/xValueText",
                                 "character_limit": 6, "navigation": "None", "transition": "ColorTint",
                                 "colors": BOX_COLORS}],
                 "children": [{"name": "xValueText", "components": [fill()] + text("0", 19, PALE)}]},
            ]}


def selector(name, mode, caption, key, pos, size=(280, 44), **extra):
    """A part selector: the part's frame "xBack" and icon "xIcon" on the left, its name
    (the button's first text, set by the selector), and a small caption of what it picks."""
    b = {"name": name,
         "components": [rect(size=size, pos=pos),
                        {"type": "Image", "sprite": "ui/button", "image_type": "Sliced", "color": [0.72, 0.78, 0.92, 1]},
                        {"type": "Button", "transition": "SpriteSwap", "sprite_state": {"selected": "ui/button_selected"},
                         **extra},
                        {"type": "ButtonBehaviour", "normalTextColor": INK, "selectedTextColor": INK},
                        {"type": "WeaponBulletSelector", "mode": mode}],
         "children": [
             {"name": "xBack", "components": [rect((0, 0.5), (0, 0.5), (40, 40), (25, 0)),
                                              {"type": "Image", "sprite": "offers/slot_normal"}]},
             {"name": "xIcon", "components": [rect((0, 0.5), (0, 0.5), (32, 32), (25, 0)),
                                              {"type": "Image", "sprite": "forge/icon_13", "preserve_aspect": True}]},
             {"name": "Label", "components": [rect((0, 0), (1, 1), (-126, 0), (-11, 0))]
              + text("None", 19, align="Left")},
             {"name": "xCaption", "components": [rect((1, 0), (1, 1), (66, 0), (-41, 0))]
              + text(caption, 14, [0.3, 0.34, 0.48, 1], align="Right", key=key)}]}
    return b


def fillbar(name, pos, size, label=None, key=None, counter="{0} / {2}", active=True):
    bar = {"name": name, "active": active,
           "components": [rect(size=size, pos=pos), {"type": "Image", "sprite": "ui/track", "image_type": "Sliced"},
                          {"type": "Fillbar", "counterFormat": counter}],
           "children": [
               {"name": "xFill", "components": [rect((0, 0), (0.5, 1), (0, 0), (0, 0), pivot=(0, 0.5)),
                                                {"type": "Image", "sprite": "ui/track_fill", "image_type": "Sliced",
                                                 "color": [0.35, 0.85, 0.4, 1]}]},
               {"name": "xDanger", "components": [rect((0.8, 0), (1, 1), (0, 0), (0, 0)),
                                                  {"type": "Image", "sprite": "ui/white", "color": [0.9, 0.2, 0.15, 0.45],
                                                   "raycast_target": False}]},
               {"name": "xCounter", "components": [fill()] + text("0", 16, [1, 1, 1, 1], outline_width=1.5)}]}
    if label:
        bar["children"].append({"name": "xLabel", "components": [rect((0, 0.5), (0, 0.5), (150, 30), (-80, 0))]
                                + text(label, 18, PALE, align="Right", key=key)})
    return bar


def editor(kind, name, presets):
    base = ROOT_NAME + "/Screens/" + name
    frame_path = base + "/Frame/"
    nav = lambda **d: {("select_on_" + k): frame_path + v for k, v in d.items()}

    def nav_button(bname, label, key, pos, size=(140, 44), **links):
        b = button(bname, label, key, pos, size)
        b["components"][2].update({"navigation": "Explicit", **nav(**links)})
        return b

    def nav_selector(sname, mode, caption, key, pos, size=(280, 44), **links):
        return selector(sname, mode, caption, key, pos, size, navigation="Explicit", **nav(**links))

    name_box = {"name": "xEditWeaponName",
                "components": [rect(size=(420, 42), pos=(EDIT_X, 262)),
                               {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced", "color": [0.86, 0.9, 1, 1]},
                               {"type": "InputField", "text_component": frame_path + "xEditWeaponName/xNameText",
                                "placeholder": frame_path + "xEditWeaponName/xNamePlaceholder",
                                "character_limit": 32, "navigation": "Explicit", "transition": "ColorTint",
                                "colors": BOX_COLORS,
                                "select_on_down": frame_path + "xTypeOfBullet"}],
                "children": [{"name": "xNamePlaceholder", "components": [rect((0, 0), (1, 1), (-24, 0), (0, 0))]
                              + text("Weapon name", 20, [0.55, 0.6, 0.75, 1], key="forge_editor_name_hint")},
                             {"name": "xNameText", "components": [rect((0, 0), (1, 1), (-24, 0), (0, 0))]
                              + text("", 20, PALE)}]}
    grid = {"name": "xSliders",
            "components": [rect(size=(600, 390), pos=(EDIT_X, 40)),
                           {"type": "GridLayoutGroup", "cell_size": [600, 46], "spacing": [0, 4],
                            "constraint": "FixedColumnCount", "constraint_count": 1}],
            "children": [slider_template(base + "/Frame/xSliders")]}
    selectors = [
        nav_selector("xTypeOfBullet", 0, "Form", "forge_editor_form", (EDIT_X - 150, -182),
                     right="xTypeOfLevelup", down="xDefaultButton"),
        nav_selector("xTypeOfLevelup", 1, "Growth", "forge_editor_growth", (EDIT_X + 150, -182),
                     left="xTypeOfBullet", down="xHelp"),
    ]
    buttons = [
        nav_button("xDefaultButton", "Defaults", "forge_button_defaults", (EDIT_X - 225, -290), (140, 44),
                   right="xRevertButton", up="xTypeOfBullet"),
        nav_button("xRevertButton", "Revert", "forge_button_revert", (EDIT_X - 75, -290), (140, 44),
                   left="xDefaultButton", right="xHelp", up="xTypeOfBullet"),
        nav_button("xHelp", "Help", "forge_button_help", (EDIT_X + 75, -290), (140, 44),
                   left="xRevertButton", right="BackButton", up="xTypeOfLevelup"),
        nav_button("BackButton", "Save", "forge_button_save", (EDIT_X + 225, -290), (140, 44),
                   left="xHelp", up="xTypeOfLevelup"),
    ]
    bars = [fillbar("DPSPowerLimit", (EDIT_X + 60, -236), (440, 26), "Power", "forge_editor_power"),
            fillbar("DPSTimebar", (EDIT_X + 60, -236), (440, 26), active=False)]
    debug = [fillbar("Level %d" % lv, (440, 250 - 40 * (lv - 2)), (300, 22), "Level %d" % lv, counter="{0}")
             for lv in range(2, 6)]
    debug.append(selector("xWeaponOverride", 2, "Weapon", "forge_editor_override", (440, 70), (300, 44)))
    frame = {"name": "Frame", "components": [fill()],
             "children": [name_box, grid] + selectors + bars + buttons + debug}
    confirm = {"name": "WindowConfirm", "active": False,
               "components": [rect(size=(440, 220)), {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced"}],
               "children": [
                   {"name": "xPrompt", "components": [rect((0, 1), (1, 1), (-30, 120), (0, -14), pivot=(0.5, 1))]
                    + text("Set default values for this bullet?", 20, [1, 1, 1, 1],
                           key="forge_set_default_confirm_prompt", wrap=True)},
                   button("xContinue", "Continue", "forge_button_continue", (-95, -70)),
                   button("xCancel", "Cancel", "forge_button_cancel", (95, -70))]}
    return {"name": name, "active": False,
            "components": [fill(), {"type": "ForgeWeaponCustomization", "bullet_type": kind,
                                    "presetData": [{"sliderType": t, "slider_values": v} for t, v in presets],
                                    "showLevelBarsInDebugMode": True, "showWeaponOverrideSelectorInDebugMode": True}],
            "children": [
                {"name": "xBack", "components": [rect(size=(660, 680), pos=(EDIT_X, -10)),
                                                 {"type": "Image", "sprite": "ui/white", "color": [0.04, 0.05, 0.09, 0.78]}]},
                {"name": "xScreenTitle", "components": [rect(size=(600, 50), pos=(EDIT_X, 312))]
                 + text("Weapon Editor", 30, GOLD, key="forge_editor_title")},
                frame, confirm]}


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
        button("xHelp", "Help", "forge_button_help", (520, -248), (160, 44)),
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
            "children": [{"name": "Screens", "components": [fill()],
                          "children": [screen] + [editor(*e) for e in EDITORS]}, shout_panel()]}
    return root


UI_ROOT = "ForgeUICanvas"
PICKER = UI_ROOT + "/xForgeSelection"


def picker_button():
    """The picker's grid button: the damage-type frame "xBack" behind the icon "xIcon",
    the part's name below."""
    return {"name": "xGridButton", "active": False,
            "components": [rect(size=(170, 150)),
                           {"type": "Image", "sprite": "ui/button", "image_type": "Sliced", "color": [0.72, 0.78, 0.92, 1]},
                           {"type": "Button", "transition": "SpriteSwap", "sprite_state": {"selected": "ui/button_selected"}},
                           {"type": "ButtonBehaviour", "normalTextColor": INK, "selectedTextColor": INK,
                            "toggledColor": [1, 1, 1, 1], "toggledTextColor": [0.55, 0.32, 0.02, 1]}],
            "children": [
                {"name": "xBack", "components": [rect(size=(92, 92), pos=(0, 18)),
                                                 {"type": "Image", "sprite": "offers/slot_normal"}]},
                {"name": "xIcon", "components": [rect(size=(64, 64), pos=(0, 18)),
                                                 {"type": "Image", "sprite": "forge/icon_13", "preserve_aspect": True}]},
                {"name": "xName", "components": [rect((0, 0), (1, 0), (-12, 36), (0, 8), pivot=(0.5, 0))]
                 + text("Part", 18)}]}


def picker():
    """The forge's part picker: title, grid, description panel (nothing sold), continue
    and back."""
    panel_kids = [
        {"name": "Description Title Text", "components": [rect(size=(420, 36), pos=(0, 120))] + text("", 26, GOLD, align="Left")},
        {"name": "Description Text", "components": [rect(size=(420, 170), pos=(0, 0))]
         + text("", 18, [0.86, 0.9, 1, 1], align="Left", wrap=True)},
        {"name": "Description Image", "components": [rect(size=(80, 80), pos=(150, 120)),
                                                     {"type": "Image", "sprite": "forge/icon_13", "preserve_aspect": True}]},
        {"name": "xFillbar", "active": False,
         "components": [rect(size=(300, 14), pos=(0, -110)), {"type": "Image", "sprite": "ui/track", "image_type": "Sliced"},
                        {"type": "Fillbar"}],
         "children": [{"name": "xFill", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0), pivot=(0, 0.5)),
                                                       {"type": "Image", "sprite": "ui/track_fill", "image_type": "Sliced"}]}]},
        {"name": "xCostImage", "active": False, "components": [rect(size=(28, 28), pos=(-60, -140)),
                                                                {"type": "Image", "sprite": "icons/coin"}]},
        {"name": "xCostText", "active": False, "components": [rect(size=(90, 30), pos=(0, -140))] + text("0", 22, GOLD, align="Left")},
        {"name": "xGoldIcon", "active": False, "components": [rect(size=(24, 24), pos=(120, -140)),
                                                               {"type": "Image", "sprite": "icons/coin"}]},
        {"name": "xGoldNumber", "active": False, "components": [rect(size=(90, 30), pos=(180, -140))] + text("0", 20, GOLD, align="Left")},
    ]
    grid = {"name": "xScroll",
            "components": [rect(size=(600, 480), pos=(-280, -10)),
                           {"type": "Image", "sprite": "ui/white", "color": [0.06, 0.08, 0.14, 0.8]},
                           {"type": "RectMask2D"},
                           {"type": "ScrollRect", "content": PICKER + "/xScroll/xContent",
                            "viewport": PICKER + "/xScroll", "horizontal": False}],
            "children": [{"name": "xContent", "components": [rect((0, 1), (1, 1), (0, 480), (0, 0), pivot=(0.5, 1))],
                          "children": [{"name": "xButtonGrid",
                                        "components": [fill(),
                                                       {"type": "GridLayoutGroup", "cell_size": [170, 150],
                                                        "spacing": [12, 12], "padding": [14, 14, 14, 14]}],
                                        "children": [picker_button()]}]}]}
    return {"name": "xForgeSelection", "active": False,
            "components": [fill(), {"type": "Screen_ForgeOptionSelection", "lock_icon": "icons/shield",
                                    "coming_soon_icon": "icons/hourglass", "default_item_id": 1,
                                    "slot_weapon_normal": "offers/slot_normal",
                                    "slot_weapon_physical": "offers/slot_physical",
                                    "slot_weapon_magic": "offers/slot_magic",
                                    "slot_weapon_hybrid": "offers/slot_hybrid"}],
            "children": [
                {"name": "xShade", "components": [fill(), {"type": "Image", "sprite": "ui/white",
                                                           "color": [0.04, 0.05, 0.09, 0.97]}]},
                {"name": "xScreenTitle", "components": [rect(size=(800, 50), pos=(0, 300))] + text("Choose the Form", 34, GOLD)},
                grid,
                {"name": "Description Panel",
                 "components": [rect(size=(480, 340), pos=(340, 60)),
                                {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced"},
                                {"type": "DescriptionPanel", "LockedSprite": "icons/shield", "DisallowPurchase": True}],
                 "children": panel_kids},
                button("Start Button", "Continue", "selection_continue", (480, -300), (200, 50)),
                button("Back Button", "Back", "selection_back", (-480, -300), (200, 50)),
            ]}


TUTORIAL = UI_ROOT + "/xTutorial"
# Pages of the tutorial: key stem, English title and text, and the list's area each one
# points at (centre and size in the list's layout), or None.
TUTORIAL_PAGES = [
    ("welcome", "The Forge", "Here you design weapons of your own. Pick an archetype above the list: "
     "projectile, support or orbiting. Each has a base design to start from.", ((-400, 228), (340, 60))),
    ("designs", "Your designs", "Choose a design to try it on the test hero at once. Duplicate makes a copy "
     "you can change; Activate makes it the weapon your runs will use.", ((-400, -100), (360, 420))),
    ("parts", "Form and growth", "Modify opens the editor. A form decides how the shots fly, a growth how the "
     "weapon improves as it levels up. Challenges and gold unlock more of both.", ((-400, -258), (340, 110))),
    ("limit", "The power limit", "Every slider trades power. The bar shows the damage per second against the "
     "limit: a design over it cannot be saved, so lower one value to raise another.", None),
]


def tutorial():
    """The forge's paged help: a panel on the right with one page at a time, and the
    hint frames each page shows over the list."""
    hints, pages = [], []
    n = len(TUTORIAL_PAGES)
    for i, (stem, title, body, area) in enumerate(TUTORIAL_PAGES):
        page_hints = []
        if area:
            (x, y), (w, h) = area
            name = "xHint_" + stem
            hints.append({"name": name, "active": False,
                          "components": [rect(size=(w, h), pos=(x, y)),
                                         {"type": "Image", "sprite": "ui/white", "color": [1, 0.86, 0.45, 0.2]}],
                          "children": [{"name": "xArrow",
                                        "components": [rect((1, 0.5), (1, 0.5), (40, 40), (26, 0)),
                                                       {"type": "Image", "sprite": "icons/arrow", "color": GOLD,
                                                        "preserve_aspect": True}]}]})
            page_hints.append(TUTORIAL + "/xHints/" + name)
        pages.append({"name": "xPage_" + stem, "active": i == 0,
                      "components": [fill(), {"type": "ForgeTutorialPage", "hints": page_hints}],
                      "children": [
                          {"name": "xTitle", "components": [rect((0, 1), (1, 1), (-40, 50), (0, -24), pivot=(0.5, 1))]
                           + text(title, 30, GOLD, key="forge_tutorial_%s_title" % stem)},
                          {"name": "xText", "components": [rect((0, 0), (1, 1), (-60, -150), (0, 10))]
                           + text(body, 21, [0.9, 0.93, 1, 1], align="Left", key="forge_tutorial_%s_text" % stem,
                                  wrap=True)},
                          {"name": "xPageNumber", "components": [rect((1, 0), (1, 0), (80, 30), (-50, 28))]
                           + text("%d/%d" % (i + 1, n), 18, [0.7, 0.75, 0.85, 1])}]})
    panel = {"name": "xPanel", "components": [rect(size=(560, 400), pos=(300, 10)),
                                              {"type": "Image", "sprite": "ui/white", "color": [0.1, 0.12, 0.2, 1]}],
             "children": [{"name": "xFrame", "components": [fill(), {"type": "Image", "sprite": "ui/panel",
                                                                      "image_type": "Sliced"}]}] + pages + [
                 {"name": "xControls", "components": [rect((0, 0), (1, 0), (-150, 40), (-45, 28))]
                  + text("Accept or right: next   Left: back   Cancel: close", 16, [0.7, 0.75, 0.85, 1],
                         align="Left", key="forge_tutorial_controls")}]}
    return {"name": "xTutorial", "active": False,
            "components": [fill(), {"type": "ForgeTutorial",
                                    "tutorialObjects": [TUTORIAL + "/xPanel/" + p["name"] for p in pages]}],
            "children": [{"name": "xShade", "components": [fill(), {"type": "Image", "sprite": "ui/white",
                                                                   "color": [0.02, 0.03, 0.06, 0.55]}]},
                         {"name": "xHints", "components": [fill()], "children": hints},
                         panel]}


def ui_canvas():
    return {"name": UI_ROOT,
            "components": [{"type": "Canvas", "reference_resolution": [1280, 720], "match_width_or_height": 0.5,
                            "sort_order": 1}],
            "children": [picker(), tutorial()]}


def scene():
    title = json.load(open(os.path.join(ROOT, "data", "scenes", "TitleScreen.json")))
    keep = {o["name"]: o for o in title["objects"] if "name" in o}
    objects = [
        {"name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "orthographic_size": 5.625, "background_color": "#241c18"},
                        {"type": "cameraFollow", "smoothSpeed": 0.2}],
         "children": [{"name": "CameraBounds"}]},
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
        {"template": UI_ROOT, "name": "UI Canvas"},
    ]
    return {"name": "WeaponRoom_Scene", "objects": objects}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write(os.path.join(ROOT, "data", "templates", ROOT_NAME + ".json"), canvas())
    write(os.path.join(ROOT, "data", "templates", UI_ROOT + ".json"), ui_canvas())
    write(os.path.join(ROOT, "data", "scenes", "WeaponRoom_Scene.json"), scene())


if __name__ == "__main__":
    main()
