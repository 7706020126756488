#!/usr/bin/env python3
"""Writes the title's options screen, data/templates/OptionScreenMobile.json: the panel
"Frame" with the volume, mute, damage-number, full-screen, touch-stick, quality and
language rows, the four movement-key rows, the save, defaults, sync and reset buttons;
the reset confirmation "WindowConfirm" and the stick preview "xAnalogBase". The names
are the ones menus/Screen_Options looks up.

Standard library only.

    python3 tools/gen_options_ui.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_title_ui import (GOLD, INK, PALE, PANEL, ROOT, button, full, image, obj,  # noqa: E402
                          rect, text)

SCREEN = "OptionScreenMobile"
SELECT_COLORS = {"normal": [0.85, 0.85, 0.85, 1], "highlighted": [1, 1, 1, 1], "selected": [1, 0.92, 0.55, 1],
                 "pressed": [0.9, 0.9, 0.9, 1], "disabled": [0.6, 0.6, 0.6, 0.5]}
ROW_W = 500
LEFT_X = -290
RIGHT_X = 290


def path(*names):
    return "/".join((SCREEN, "Frame") + names)


def label(content, loc):
    return text("Label", content, 22, rect((250, 40), (-120, 0)), PALE, align="Left", loc=loc)


def slider_row(name, content, loc, x, y, lo, hi, value):
    base = path(name, "Slider")
    slider = obj("Slider", [rect((220, 20), (130, 0)), {"type": "Image", "sprite": "ui/track", "image_type": "Sliced"},
                            {"type": "Slider", "fill_rect": base + "/Fill", "handle_rect": base + "/Handle",
                             "min_value": lo, "max_value": hi, "whole_numbers": False, "value": value,
                             "transition": "ColorTint", "colors": SELECT_COLORS}],
                 [obj("Fill", [rect((0, 0), (0, 0), (0, 0), (0.5, 1)),
                               {"type": "Image", "sprite": "ui/track_fill", "image_type": "Sliced",
                                "raycast_target": False}]),
                  obj("Handle", [rect((30, 30)), {"type": "Image", "sprite": "ui/knob", "raycast_target": False}])])
    return obj(name, [rect((ROW_W, 44), (x, y))], [label(content, loc), slider])


def toggle_row(name, content, loc, x, y, active=True, base=None):
    """base: the row's path from the template's root (the options frame's by default)."""
    box = obj("Toggle", [rect((36, 36), (220, 0)), {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced",
                                                      "color": [0.75, 0.8, 0.95, 1]},
                         {"type": "Toggle", "graphic": (base or path(name)) + "/Toggle/Check", "is_on": False,
                          "transition": "ColorTint", "colors": SELECT_COLORS}],
              [image("Check", "ui/check", rect((28, 28)), [0.2, 0.25, 0.4, 1], extra={"raycast_target": False})])
    return obj(name, [rect((ROW_W, 44), (x, y))], [label(content, loc), box], active=active)


def dropdown(name, x, y, options, value, width=240, rows=None, base=None):
    """A dropdown with its caption and an inactive list template: a scroll view whose
    content repeats the item once per entry. base: its path from the template's root
    (the options frame's by default)."""
    base = base or path(name)
    item = obj("Item", [rect((0, 36)), {"type": "Image", "sprite": "ui/button", "image_type": "Sliced",
                                        "color": [0.72, 0.78, 0.92, 1]},
                        {"type": "Toggle", "transition": "SpriteSwap",
                         "sprite_state": {"selected": "ui/button_selected"}},
                        {"type": "LayoutElement", "min_height": 36, "preferred_height": 36}],
               [text("ItemText", "", 20, full(), INK)])
    rows = rows or len(options)
    lst = obj("List", [rect((0, 36 * rows + 8), (0, -22), (0, 0), (1, 0), (0.5, 1)),
                       {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced", "color": PANEL},
                       {"type": "RectMask2D"},
                       {"type": "ScrollRect", "content": base + "/List/Content", "viewport": base + "/List",
                        "horizontal": False, "vertical": True},
                       {"type": "AutoscrollDropdown"}],
              [obj("Content", [rect((-8, 36 * rows), (0, -4), (0, 1), (1, 1), (0.5, 1)),
                               {"type": "VerticalLayoutGroup", "child_control_width": True,
                                "child_control_height": True, "spacing": 0}], [item])],
              active=False)
    return obj(name, [rect((width, 40), (x, y)),
                      {"type": "Image", "sprite": "ui/button", "image_type": "Sliced", "color": [0.72, 0.78, 0.92, 1]},
                      {"type": "Dropdown", "caption_text": base + "/Label", "list_template": base + "/List",
                       "item_text": base + "/List/Content/Item/ItemText", "options": options, "value": value,
                       "transition": "SpriteSwap", "sprite_state": {"selected": "ui/button_selected"}}],
               [text("Label", "", 20, full(), INK), lst])


def key_row(side, key, x, y):
    name = side + "Rebinding"
    return obj(name, [rect((ROW_W, 40), (x, y))], [
        text("Label", side, 22, rect((250, 40), (-120, 0)), PALE, align="Left", loc="options_key_" + side.lower()),
        button("Button" + side, "", None, rect((160, 40), (150, 0)), children=[
            text("KeyText", key, 22, full(), INK)]),
        obj("WaitInput" + side, [rect((240, 40), (150, 0)),
                                 {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced",
                                  "color": [0.55, 0.42, 0.12, 0.95]}],
            [text("WaitText", "Press a key...", 20, full(), [1, 1, 1, 1], loc="options_press_key")], active=False),
    ])


def frame():
    ys = [215, 157, 99, 41, -17, -75, -133]
    left = [
        slider_row("SoundLabelSlider", "Music", "pause_music", LEFT_X, ys[0], 0, 1, 0.8),
        slider_row("EffectLabelSlider", "Effects", "pause_effects", LEFT_X, ys[1], 0, 1, 0.8),
        toggle_row("MuteLabelTextToggle", "Mute", "options_mute", LEFT_X, ys[2]),
        toggle_row("DamageLabelTextToggle", "Hide damage numbers", "options_hide_damage", LEFT_X, ys[3]),
        toggle_row("FullscreenLabelTextToggle", "Full screen", "options_fullscreen", LEFT_X, ys[4]),
        text("Performancetext", "Quality", 22, rect((250, 40), (LEFT_X - 120, ys[5])), PALE, align="Left",
             loc="options_quality"),
        dropdown("Performance", LEFT_X + 130, ys[5],
                 ["Performance", "Standard", "Quality", "Custom", "Automatic"], 1),
        text("Languagetext", "Language", 22, rect((250, 40), (LEFT_X - 120, ys[6])), PALE, align="Left",
             loc="options_language"),
    ]
    lang = dropdown("Language", LEFT_X + 130, ys[6], ["English"], 0, rows=4)  # one row per locale
    lang["components"].append({"type": "LanguageDropdown"})
    left.append(lang)
    right = [
        toggle_row("StaticAnalogToggle", "Fixed stick", "options_fixed_stick", RIGHT_X, ys[0], active=False),
        slider_row("MovementRange", "Stick range", "options_stick_range", RIGHT_X, ys[1], 20, 100, 50),
        slider_row("ScaleAnalog", "Stick size", "options_stick_size", RIGHT_X, ys[2], 0.5, 2, 1),
        toggle_row("UseAllScreenToggle", "Stick on the whole screen", "options_whole_screen", RIGHT_X, ys[3],
                   active=False),
        text("KeysTitle", "Movement keys", 22, rect((ROW_W, 36), (RIGHT_X, -14)), GOLD, loc="options_keys"),
    ]
    right[1]["active"] = False
    right[2]["active"] = False
    for i, (side, key) in enumerate([("Up", "W"), ("Down", "S"), ("Left", "A"), ("Right", "D")]):
        right.append(key_row(side, key, RIGHT_X, -56 - 44 * i))
    buttons = []
    for i, (name, content, loc) in enumerate([("SaveButton", "Save", "options_save"),
                                              ("DefaultsButton", "Defaults", "options_defaults"),
                                              ("SyncButton", "Sync achievements", "options_sync"),
                                              ("ResetButton", "Reset progress", "options_reset")]):
        buttons.append(button(name, content, loc, rect((250, 50), (-405 + 270 * i, -262)), size=20))
    return obj("Frame", [rect((1180, 650)), {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced",
                                             "color": PANEL}],
               [text("xScreenTitle", "Options", 34, rect((600, 50), (0, 286)), GOLD, loc="options_title")] +
               left + right + buttons)


def confirm():
    kids = [text("Title", "Reset all progress? Upgrades are refunded; heroes, levels, classes and challenges "
                 "start again. Options, forge weapons and a saved run stay.", 18, rect((540, 120), (0, 50)), PALE,
                 loc="options_reset_question", extra={"wrap": True})]
    for i, (name, content, loc) in enumerate([("xCancel", "Cancel", "options_reset_cancel"),
                                              ("xResetGold", "Reset, gold too", "options_reset_gold"),
                                              ("xResetKeepGold", "Reset, keep gold", "options_reset_keep_gold")]):
        kids.append(button(name, content, loc, rect((170, 48), (-180 + 180 * i, -70)), size=16))
    return obj("WindowConfirm", [rect((600, 260)), {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced",
                                                    "color": [0.16, 0.1, 0.14, 0.98]}], kids, active=False)


def screen():
    return obj(SCREEN, [full(), {"type": "Screen_Options"}], [
        image("xBack", "ui/white", full(), [0.04, 0.05, 0.09, 0.92]),
        frame(),
        confirm(),
        image("xAnalogBase", "ui/knob", rect((160, 160), (430, 120)), [1, 1, 1, 0.6], active=False,
              extra={"raycast_target": False}),
    ], active=False)


def main():
    out = os.path.join(ROOT, "data", "templates", SCREEN + ".json")
    with open(out, "w") as f:
        json.dump(screen(), f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
