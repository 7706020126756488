#!/usr/bin/env python3
"""Writes the title scene's UI tree, data/templates/TitleCanvas.json: the background,
the maker and title logos, the main menu, the hero and level selection screens with
their grid button templates, the options screen (a copy of its own template), the resume and review prompts, the credits, the loading
objects and the notification presenters. The names are the ones the menus' code
looks up.

Standard library only.

    python3 tools/gen_title_ui.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INK = "#14182a"
PANEL = [0.13, 0.16, 0.26, 0.96]
BLUE = [0.38, 0.56, 0.92, 1]
GOLD = [1, 0.86, 0.45, 1]
PALE = [0.86, 0.9, 1, 1]


def rect(size=(0, 0), pos=(0, 0), amin=(0.5, 0.5), amax=None, pivot=None):
    r = {"type": "RectTransform", "anchor_min": list(amin), "anchor_max": list(amax or amin),
         "size_delta": list(size), "anchored_position": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def full(inset=0):
    return rect((-2 * inset, -2 * inset), (0, 0), (0, 0), (1, 1))


def obj(name, components, children=(), active=True):
    o = {"name": name, "components": components}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def text(name, content, size, r, color=PALE, align="Center", valign="Middle", loc=None, extra=None):
    t = {"type": "Text", "text": content, "font_size": size, "color": color, "alignment": align,
         "vertical_alignment": valign}
    if extra:
        t.update(extra)
    comps = [r, t]
    if loc:
        comps.append({"type": "LocalizedText", "textLoc": {"table": "MenuContentTable", "entry": loc}})
    return obj(name, comps)


def image(name, sprite, r, color=None, sliced=False, active=True, extra=None):
    i = {"type": "Image", "sprite": sprite}
    if sliced:
        i["image_type"] = "Sliced"
    if color:
        i["color"] = color
    if extra:
        i.update(extra)
    return obj(name, [r, i], active=active)


def behaviour(**extra):
    b = {"type": "ButtonBehaviour", "normalTextColor": INK, "selectedTextColor": INK}
    b.update(extra)
    return b


def button(name, label, loc, r, color=BLUE, children=(), active=True, size=22, nav=None):
    b = {"type": "Button", "transition": "SpriteSwap", "sprite_state": {"selected": "ui/button_selected"}}
    if nav:
        b["navigation"] = nav
    comps = [r, {"type": "Image", "sprite": "ui/button", "image_type": "Sliced", "color": color}, b, behaviour()]
    kids = [text("Label", label, size, full(), INK, loc=loc)] + list(children)
    return obj(name, comps, kids, active)


def presenter(name, listening, r, color, pivot=(0.5, 0.5)):
    r = dict(r)
    r["pivot"] = list(pivot)
    return obj(name, [r, {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced", "color": color},
                      {"type": "NotificationPanel", "listeningType": listening, "offset": 90}],
               [obj("Main", [rect((-24, 0), (0, 0), (0, 0.5), (1, 1)),
                             {"type": "Text", "text": "", "font_size": 24, "color": [1, 1, 1, 1],
                              "alignment": "Center", "vertical_alignment": "Middle", "wrap": False}]),
                obj("Second", [rect((-24, 0), (0, 0), (0, 0), (1, 0.5)),
                               {"type": "Text", "text": "", "font_size": 18, "color": [0.85, 0.88, 0.95, 1],
                                "alignment": "Center", "vertical_alignment": "Middle", "wrap": False}])],
               active=False)


def main_menu():
    entries = [
        ("Play Button", "Play", "title_play", BLUE),
        ("Unlocks", "Shop", "title_shop", BLUE),
        ("Vexlopedia", "Encyclopedia", "title_encyclopedia", BLUE),
        ("Options", "Options", "title_options", BLUE),
        ("xForge", "Forge", "title_forge", BLUE),
        ("Credits", "Credits", "title_credits", BLUE),
        ("Discord", "Community", "title_community", BLUE),
        ("xQuit", "Quit", "title_quit", BLUE),
        ("xChallenges", "Challenges", "title_challenges", BLUE),
    ]
    kids = []
    y = 190
    for name, label, loc, color in entries:
        extra = []
        if name == "Unlocks":
            # The shop's text is lit while some permanent upgrade is affordable.
            kid = text("TextUnlocks", label, 22, full(), [220 / 255, 220 / 255, 220 / 255, 1], loc=loc)
            o = obj(name, [rect((260, 46), (0, y)),
                           {"type": "Image", "sprite": "ui/button", "image_type": "Sliced", "color": [0.3, 0.36, 0.55, 1]},
                           {"type": "Button", "transition": "SpriteSwap", "sprite_state": {"selected": "ui/button_selected"}},
                           behaviour(normalTextColor=[0, 0, 0, 0], selectedTextColor=[0, 0, 0, 0])], [kid])
            kids.append(o)
            y -= 54
            continue
        if name == "xForge":
            extra = [image("xForgeLock", "icons/shield", rect((30, 30), (110, 0)), [1, 1, 1, 1])]
        kids.append(button(name, label, loc, rect((260, 46), (0, y)), color, extra))
        y -= 54
    kids.append(button("SaveInCloud", "Cloud save", "title_cloudsave", rect((200, 40), (250, -170)), [0.55, 0.45, 0.8, 1],
                       active=False, size=18))
    kids.append(button("ReminderReviewgoogle", "Rate the game", "title_review_reminder", rect((200, 40), (250, 190)),
                       [0.95, 0.75, 0.2, 1], active=False, size=18))
    return obj("Main", [rect((600, 560), (0, -60)), {"type": "CanvasGroup"}], kids)


def grid_screen(name, kind):
    """A selection screen: title, scroll view with the grid and its button template,
    the description panel with its buy button, the side texts, continue and back."""
    hero = kind == "hero"
    cell = (150, 170) if hero else (300, 120)
    button_kids = []
    if hero:
        button_kids += [
            image("Image", "heroes/brannoc_0", rect((96, 96), (0, 20)), [1, 1, 1, 1], extra={"preserve_aspect": True}),
            text("xName", "Hero", 20, rect((-12, 34), (0, 6), (0, 0), (1, 0), (0.5, 0)), INK),
            image("xLocked", "icons/shield", rect((48, 48), (0, 24)), [1, 1, 1, 1], active=False),
            image("xPurchase", "icons/coin", rect((32, 32), (-40, -40)), [1, 1, 1, 1], active=False),
            obj("xCost", [rect((80, 30), (20, -40)), {"type": "Text", "text": "0", "font_size": 20, "color": GOLD,
                                                      "alignment": "Left", "vertical_alignment": "Middle"}], active=False),
            image("xComingSoon", "icons/hourglass", rect((64, 64), (0, 20)), [1, 1, 1, 1], active=False),
        ]
    else:
        button_kids += [
            obj("xText", [rect((-16, 0), (0, 0), (0, 0), (1, 1)),
                          {"type": "Text", "text": "Level", "font_size": 24, "color": INK, "alignment": "Center",
                           "vertical_alignment": "Middle"}]),
            image("xLocked", "icons/shield", rect((40, 40), (-120, 0)), [1, 1, 1, 1], active=False),
            image("xPurchase", "icons/coin", rect((32, 32), (-120, 0)), [1, 1, 1, 1], active=False),
            image("xComingSoon", "icons/hourglass", rect((48, 48), (-120, 0)), [1, 1, 1, 1], active=False),
            obj("winBar", [rect((90, 28), (100, -36)), {"type": "Image", "sprite": "ui/white", "color": [0.2, 0.5, 0.25, 0.9]}],
                [image("xCup", "icons/Cup", rect((22, 22), (-28, 0)), [1, 1, 1, 1]),
                 obj("textgamewin", [rect((50, 28), (14, 0)), {"type": "Text", "text": "0", "font_size": 18,
                                                                "color": [1, 1, 1, 1], "alignment": "Left",
                                                                "vertical_alignment": "Middle"}])], active=False),
            obj("xFillbar", [rect((-40, 8), (0, 10), (0, 0), (1, 0), (0.5, 0)),
                             {"type": "Image", "sprite": "ui/track", "image_type": "Sliced"},
                             {"type": "FillbarMap"}],
                [obj("xFill", [rect((0, 0), (0, 0), (0, 0), (1, 1), (0, 0.5)),
                               {"type": "Image", "sprite": "ui/track_fill", "image_type": "Sliced",
                                "color": [0.95, 0.75, 0.2, 1]}])], active=False),
        ]
    template = obj("xGridButton", [rect(cell), {"type": "Image", "sprite": "ui/button", "image_type": "Sliced",
                                                "color": [0.72, 0.78, 0.92, 1]},
                                   {"type": "Button", "transition": "SpriteSwap",
                                    "sprite_state": {"selected": "ui/button_selected"}},
                                   behaviour(toggledColor=[1, 1, 1, 1], toggledTextColor=[0.55, 0.32, 0.02, 1],
                                             spriteSwapStates=[{"name": "Completed", "normalSprite": "ui/button_selected"}])],
                   button_kids)
    grid_w = 640
    scroll = obj("xScroll", [rect((grid_w, 460), (-290, -10)),
                             {"type": "Image", "sprite": "ui/white", "color": [0.06, 0.08, 0.14, 0.8]},
                             {"type": "RectMask2D"},
                             {"type": "ScrollRect", "content": f"Canvas/Screens/{name}/xScroll/xContent",
                              "viewport": f"Canvas/Screens/{name}/xScroll", "horizontal": False}],
                 [obj("xContent", [rect((0, 460), (0, 0), (0, 1), (1, 1), (0.5, 1))],
                      [obj("xButtonGrid", [rect((0, 0), (0, 0), (0, 0), (1, 1)),
                                           {"type": "GridLayoutGroup", "cell_size": list(cell), "spacing": [12, 12],
                                            "padding": [14, 14, 14, 14]}],
                           [template])])])
    panel = obj("Description Panel", [rect((540, 250), (320, 95)),
                                      {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced", "color": PANEL},
                                      {"type": "DescriptionPanel", "LockedSprite": "icons/shield"}], [
        text("Description Title Text", "", 26, rect((500, 36), (40, 95)), GOLD, align="Left"),
        text("Description Text", "", 18, rect((400, 150), (80, 0)), PALE, align="Left", valign="Top",
             extra={"sprite_atlas": "icons"}),
        image("Description Image", "heroes/brannoc_0" if hero else "icons/star", rect((90, 90), (-210, 20)), [1, 1, 1, 1],
              extra={"preserve_aspect": True}),
        obj("xFillbar", [rect((300, 14), (60, -90)), {"type": "Image", "sprite": "ui/track", "image_type": "Sliced"},
                         {"type": "Fillbar"}],
            [obj("xFill", [rect((0, 0), (0, 0), (0, 0), (1, 1), (0, 0.5)),
                           {"type": "Image", "sprite": "ui/track_fill", "image_type": "Sliced"}])], active=False),
        image("xCostImage", "icons/coin", rect((28, 28), (-60, -95)), [1, 1, 1, 1], active=False),
        obj("xCostText", [rect((90, 30), (0, -95)), {"type": "Text", "text": "0", "font_size": 22, "color": GOLD,
                                                       "alignment": "Left", "vertical_alignment": "Middle"}], active=False),
        image("xGoldIcon", "icons/coin", rect((24, 24), (140, 95)), [1, 1, 1, 1], active=False),
        obj("xGoldNumber", [rect((90, 30), (200, 95)), {"type": "Text", "text": "0", "font_size": 20, "color": GOLD,
                                                         "alignment": "Left", "vertical_alignment": "Middle"}], active=False),
        button("xBuyButton", "Buy", "selection_buy", rect((150, 44), (170, -95)), [0.95, 0.75, 0.2, 1], active=False),
    ])
    kids = [
        obj("xBack", [full(), {"type": "Image", "sprite": "ui/white", "color": [0.04, 0.05, 0.09, 0.75]}]),
        text("xScreenTitle", "Choose your hero" if hero else "Choose a level", 34,
             rect((800, 50), (0, 300)), GOLD, loc="select_hero_title" if hero else "select_level_title"),
        scroll, panel,
        text("xStatsColumnTMP", "", 17, rect((260, 200), (190, -140)), PALE, align="Left", valign="Top",
             extra={"sprite_atlas": "icons", "line_spacing": 1.1}),
    ]
    if hero:
        kids += [
            text("xMainWeapon", "", 18, rect((260, 80), (460, -100)), PALE, align="Left", valign="Top",
                 extra={"sprite_atlas": "weapons"}),
            text("xHeroTraits", "", 17, rect((260, 90), (460, -180)), PALE, align="Left", valign="Top",
                 extra={"sprite_atlas": "icons"}),
            text("xLevelReached", "", 17, rect((260, 70), (190, -250)), PALE, align="Left", valign="Top",
                 extra={"sprite_atlas": "icons"}),
        ]
    kids += [
        button("Start Button", "Continue", "selection_continue", rect((200, 50), (480, -300))),
        button("Back Button", "Back", "selection_back", rect((200, 50), (-480, -300)), [0.55, 0.6, 0.72, 1]),
    ]
    screen = {"type": "Screen_HeroSelect" if hero else "Screen_LevelSelect",
              "lock_icon": "icons/shield", "coming_soon_icon": "icons/hourglass"}
    return obj(name, [full(), screen], kids, active=False)


def prompt(name, title, loc, buttons, extra_kids=()):
    kids = [text("Title", title, 24, rect((520, 80), (0, 60)), PALE, loc=loc, extra={"wrap": True})] + list(extra_kids)
    x = -((len(buttons) - 1) * 180) / 2
    for bname, label, bloc in buttons:
        kids.append(button(bname, label, bloc, rect((170, 48), (x, -70))))
        x += 180
    return obj(name, [rect((600, 260), (0, -40)),
                      {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced", "color": PANEL}], kids, active=False)


def canvas():
    kids = [
        image("xColorBack", "ui/white", full()),
        image("xBattle", "ui/white", rect((0, 220), (0, -250), (0, 0.5), (1, 0.5))),
        obj("xMorvane", [full(), {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocks_raycasts": False}],
            [text("Maker", "a game by the Vexlo team", 30, rect((900, 60), (0, 0)), PALE, loc="title_maker")]),
        obj("xLogo", [full(), {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocks_raycasts": False}],
            [text("Title", "VEXLO", 96, rect((900, 120), (0, 270)), GOLD)]),
        text("xVersion", "", 16, rect((200, 30), (-110, 20), (1, 0), (1, 0)), [0.7, 0.74, 0.85, 1], align="Right"),
        main_menu(),
        obj("xDebugArea", [rect((90, 90), (45, -45), (0, 1), (0, 1)),
                           {"type": "Image", "sprite": "ui/white", "color": [1, 1, 1, 0]},
                           {"type": "Button", "transition": "None", "navigation": "None"}]),
        # The cloud-save test screen, the options, the challenge list, the shop and the
        # encyclopedia are templates of their own (tools/gen_options_ui.py writes the
        # options screen, tools/gen_menu_screens.py the last three).
        obj("Screens", [full()], [{"template": "CloudSaveScreen", "name": "xCloudSave", "active": False},
                                  grid_screen("xHeroSelect", "hero"), grid_screen("xLevelSelect", "level"),
                                  {"template": "OptionScreenMobile", "active": False},
                                  {"template": "ChallengeScreen"}, {"template": "ShopScreen"},
                                  {"template": "EncyclopediaScreen"}]),
        obj("Loading", [full(), {"type": "Image", "sprite": "ui/white", "color": [0.04, 0.05, 0.09, 0.9]}],
            [text("Text", "Loading...", 32, rect((600, 60), (0, 0)), PALE, loc="title_loading")], active=False),
        obj("LoadingBanner", [rect((420, 70), (0, -250)),
                              {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced", "color": PANEL}],
            [text("Text", "Resuming your run...", 24, full(), PALE, loc="title_resuming")], active=False),
        prompt("LoadSaveMessage", "Resume the run saved at", "title_resume_question",
               [("Yes", "Yes", "title_yes"), ("No", "No", "title_no")],
               [text("time", "", 24, rect((520, 36), (0, 10)), GOLD)]),
        prompt("Review", "Enjoying Vexlo? A review helps us a lot.", "title_review_question",
               [("ReviewYes", "Review", "title_review_yes"), ("ReviewDone", "Done it", "title_review_done"),
                ("ReviewLater", "Later", "title_review_later")]),
        obj("xCreditsScreen", [full(), {"type": "Image", "sprite": "ui/white", "color": [0.04, 0.05, 0.09, 0.9]}],
            [text("Text", "Vexlo\n\nDesign, code, art and sound: the Vexlo team\nMade with SDL2, Box2D and OpenAL Soft",
                  24, rect((900, 300), (0, 60)), PALE, loc="title_credits_text", extra={"wrap": True}),
             button("Back Button", "Back", "selection_back", rect((200, 50), (0, -250)))], active=False),
        presenter("xNotification", 0, rect((520, 90), (0, -60), (0.5, 1)), [0.2, 0.3, 0.55, 0.95]),
        presenter("xErrorMessage", 4, rect((520, 90), (0, -160), (0.5, 1)), [0.6, 0.15, 0.2, 0.95]),
        # Shouts slide in from the left edge, a little below the middle.
        obj("xShoutMessage Edge", [rect((0, 80), (0, -40), (0, 0.5), (0, 0.5), (0, 0.5))],
            [presenter("xShoutMessage", 1, rect((360, 60), (0, 0)), [0.9, 0.35, 0.25, 0.95], pivot=(0, 0.5))]),
    ]
    return obj("Canvas", [{"type": "Canvas", "reference_resolution": [1280, 720], "match_width_or_height": 0.5,
                                "sort_order": 10},
                               {"type": "TitleScreenLogic"}], kids, active=False)


def main():
    out = os.path.join(ROOT, "data", "templates", "TitleCanvas.json")
    with open(out, "w") as f:
        json.dump(canvas(), f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
