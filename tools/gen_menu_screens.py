#!/usr/bin/env python3
"""Writes the title's challenge list, upgrade shop and encyclopedia as templates of
their own (data/templates/ChallengeScreen.json, ShopScreen.json,
EncyclopediaScreen.json), which the title canvas places under its "Screens". The
names are the ones the screens' code looks up.

Standard library only.

    python3 tools/gen_menu_screens.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_title_ui import BLUE, GOLD, INK, PALE, PANEL, behaviour, button, full, image, obj, rect, text  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GREY = [0.55, 0.6, 0.72, 1]
LOCK = "icons/lock"
SOON = "icons/comingsoon"


def backdrop():
    return obj("xBack", [full(), {"type": "Image", "sprite": "ui/white", "color": [0.04, 0.05, 0.09, 0.8]}])


def scroll_view(root, path, name, size, pos, grid_name, cell, buttons, spacing=12, padding=14):
    """A vertical scroll view whose content holds a grid of buttons."""
    where = f"{root}/{path}{name}"
    return obj(name, [rect(size, pos), {"type": "Image", "sprite": "ui/white", "color": [0.06, 0.08, 0.14, 0.8]},
                      {"type": "RectMask2D"},
                      {"type": "ScrollRect", "content": f"{where}/xContent", "viewport": where, "horizontal": False}],
               [obj("xContent", [rect((0, size[1]), (0, 0), (0, 1), (1, 1), (0.5, 1))],
                    [obj(grid_name, [rect((0, 0), (0, 0), (0, 0), (1, 1)),
                                     {"type": "GridLayoutGroup", "cell_size": list(cell), "spacing": [spacing, spacing],
                                      "padding": [padding] * 4}], buttons)])])


def description_panel(disallow_purchase=False, blacken=True):
    panel = {"type": "DescriptionPanel", "LockedSprite": LOCK}
    if disallow_purchase:
        panel["DisallowPurchase"] = True
    if not blacken:
        panel["blackenWhenPurchasable"] = False
    return obj("Description Panel", [rect((540, 250), (320, 95)),
                                      {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced", "color": PANEL},
                                      panel], [
        text("Description Title Text", "", 24, rect((400, 36), (60, 95)), GOLD, align="Left"),
        text("Description Text", "", 18, rect((400, 140), (80, 0)), PALE, align="Left", valign="Top",
             extra={"sprite_atlas": "icons", "wrap": True}),
        image("Description Image", "icons/star", rect((90, 90), (-210, 20)), [1, 1, 1, 1], extra={"preserve_aspect": True}),
        obj("xFillbar", [rect((300, 14), (60, -90)), {"type": "Image", "sprite": "ui/track", "image_type": "Sliced"},
                         {"type": "Fillbar"}],
            [obj("xFill", [rect((0, 0), (0, 0), (0, 0), (1, 1), (0, 0.5)),
                           {"type": "Image", "sprite": "ui/track_fill", "image_type": "Sliced"}])], active=False),
        image("xCostImage", "icons/coin", rect((28, 28), (-60, -95)), [1, 1, 1, 1], active=False),
        obj("xCostText", [rect((90, 30), (0, -95)), {"type": "Text", "text": "0", "font_size": 22, "color": GOLD,
                                                       "alignment": "Left", "vertical_alignment": "Middle"}], active=False),
        image("xGoldIcon", "icons/coin", rect((24, 24), (-230, -95)), [1, 1, 1, 1], active=False),
        obj("xGoldNumber", [rect((90, 30), (-170, -95)), {"type": "Text", "text": "0", "font_size": 20, "color": GOLD,
                                                         "alignment": "Left", "vertical_alignment": "Middle"}],
            active=False),
        button("xBuyButton", "Buy", "selection_buy", rect((150, 44), (170, -95)), [0.95, 0.75, 0.2, 1], active=False),
    ])


def grid_button(name, cell, icon_size, icon_y, label_size, extra_kids=(), states=None, color=(0.72, 0.78, 0.92, 1)):
    b = {"type": "ButtonBehaviour", "normalTextColor": INK, "selectedTextColor": INK,
         "toggledColor": [1, 1, 1, 1], "toggledTextColor": [0.55, 0.32, 0.02, 1]}
    if states:
        b["spriteSwapStates"] = states
    kids = [image("xIcon", "icons/star", rect((icon_size, icon_size), (0, icon_y)), [1, 1, 1, 1],
                  extra={"preserve_aspect": True}),
            # Two lines for a long name.
            text("xName", "", label_size, rect((-8, 36), (0, 3), (0, 0), (1, 0), (0.5, 0)), INK,
                 extra={"wrap": True, "line_spacing": 0.9})] + list(extra_kids)
    return obj(name, [rect(cell), {"type": "Image", "sprite": "ui/button", "image_type": "Sliced",
                                   "color": list(color)},
                      {"type": "Button", "transition": "SpriteSwap", "sprite_state": {"selected": "ui/button_selected"}},
                      b], kids)


def challenge_screen():
    root = "xChallengeList"
    template = grid_button("xGridButton", (140, 140), 72, 20, 15)
    kids = [
        backdrop(),
        text("xScreenTitle", "Challenges", 34, rect((800, 50), (0, 300)), GOLD, loc="challenges_title"),
        scroll_view(root, "", "xScroll", (640, 460), (-290, -10), "xButtonGrid", (140, 140), [template]),
        description_panel(),
        text("xHint", "Every challenge and what it unlocks.", 18, rect((520, 80), (320, -100)), PALE,
             loc="challenges_hint", extra={"wrap": True}),
        button("Back Button", "Back", "selection_back", rect((200, 50), (-480, -300)), GREY),
    ]
    return obj(root, [full(), {"type": "Screen_Challenges", "lock_icon": LOCK, "coming_soon_icon": SOON}], kids,
               active=False)


def shop_screen():
    root = "xPersistency"
    states = [{"name": "CanBuy", "normalSprite": "ui/shop_canbuy"},
              {"name": "NoBuy", "normalSprite": "ui/shop_nobuy"},
              {"name": "Completed", "normalSprite": "ui/shop_completed"}]
    buttons = []
    for i in range(1, 21):
        stars = [image(f"xStar{k}", "icons/star_empty", rect((22, 22), (-48 + 24 * k, 0)), [1, 1, 1, 1])
                 for k in range(5)]
        buttons.append(grid_button(f"xGridButton {i}", (140, 130), 48, 34, 14,
                                   [obj("xStars", [rect((120, 24), (0, -8))], stars)], states, (1, 1, 1, 1)))
    # Debug mode only: gold +100, doubled, to 0; reset progress; unlock all; reset the
    # achievement flags.
    cheats = [("xCheatButton", "+100", None), ("xCheatButton2", "x2", None), ("xCheatButton3", "0", None),
              ("xCheatButton4", "Reset", "shop_cheat_reset"), ("xCheatButton5", "Unlock", "shop_cheat_unlock"),
              ("xCheatButton6", "Achiev.", "shop_cheat_achievements")]
    cheat_kids = []
    for k, (name, label, loc) in enumerate(cheats):
        cheat_kids.append(button(name, label, loc, rect((84, 34), (100 + 90 * k, -190)), [0.8, 0.4, 0.4, 1],
                                 active=False, size=15))
    frame = obj("Frame", [full()], [
        scroll_view(root, "Frame/", "xScroll", (640, 460), (-290, -10), "ButtonGrid", (140, 130), buttons),
        description_panel(blacken=False),
        button("xUndo", "Undo", "shop_undo", rect((220, 50), (200, -110))),
        button("xRefundAll", "Refund all", "shop_refund_all", rect((220, 50), (440, -110)), [0.9, 0.6, 0.3, 1]),
        *cheat_kids,
        button("Back Button", "Back", "selection_back", rect((200, 50), (-480, -300)), GREY),
    ])
    confirm = obj("WindowConfirm", [rect((620, 260), (0, -20)),
                                    {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced", "color": PANEL}],
                  [text("Title", "Refund every upgrade? All the gold you spent on them comes back.", 24,
                        rect((540, 100), (0, 50)), PALE, loc="shop_refund_question", extra={"wrap": True}),
                   button("xConfirm", "Refund", "shop_refund_yes", rect((200, 50), (-110, -70)), [0.9, 0.6, 0.3, 1]),
                   button("xCancel", "Cancel", "shop_refund_no", rect((200, 50), (110, -70)))], active=False)
    kids = [
        backdrop(),
        text("xScreenTitle", "Upgrades", 34, rect((800, 50), (0, 300)), GOLD, loc="shop_title"),
        # The gold comes before the panel, whose own gold text has the same name.
        obj("xGold", [rect((220, 40), (500, 300))],
            [image("xGoldIconTop", "icons/coin", rect((30, 30), (-60, 0)), [1, 1, 1, 1]),
             obj("xGoldNumber", [rect((140, 40), (30, 0)), {"type": "Text", "text": "0", "font_size": 28, "color": GOLD,
                                                             "alignment": "Left", "vertical_alignment": "Middle"}])]),
        frame,
        confirm,
    ]
    screen = {"type": "Screen_Persistency", "empty_star": "icons/star_empty", "full_star": "icons/star_full",
              "lock_icon": LOCK, "coming_soon_icon": SOON}
    return obj(root, [full(), screen], kids, active=False)


def encyclopedia_screen():
    root = "xVexlopedia"
    weapons = [grid_button("xGridButton" if i == 0 else f"xGridButton {i}", (110, 110), 56, 14, 14) for i in range(20)]
    classes = [grid_button(f"xGridButton {i}", (110, 110), 56, 14, 14) for i in range(20, 32)]
    kids = [
        backdrop(),
        text("xScreenTitle", "Encyclopedia", 34, rect((800, 50), (0, 300)), GOLD, loc="encyclopedia_title"),
        text("xWeaponsLabel", "Weapons", 22, rect((640, 30), (-290, 252)), PALE, align="Left", loc="encyclopedia_weapons"),
        scroll_view(root, "", "xWeaponScroll", (640, 250), (-290, 115), "xWeaponButtonGrid", (110, 110), weapons, 10, 12),
        text("xClassesLabel", "Classes", 22, rect((640, 30), (-290, -32)), PALE, align="Left", loc="encyclopedia_classes"),
        scroll_view(root, "", "xClassScroll", (640, 220), (-290, -160), "xClassButtonGrid", (110, 110), classes, 10, 12),
        description_panel(disallow_purchase=True),
        button("Back Button", "Back", "selection_back", rect((200, 50), (-480, -300)), GREY),
    ]
    return obj(root, [full(), {"type": "Screen_Vexlopedia", "lock_icon": LOCK}], kids, active=False)


def main():
    for name, tree in (("ChallengeScreen", challenge_screen()), ("ShopScreen", shop_screen()),
                       ("EncyclopediaScreen", encyclopedia_screen())):
        out = os.path.join(ROOT, "data", "templates", name + ".json")
        with open(out, "w") as f:
            json.dump(tree, f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("wrote", out)


if __name__ == "__main__":
    main()
