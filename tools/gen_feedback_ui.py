#!/usr/bin/env python3
"""Writes the feedback form of a level's HUD, data/templates/FeedbackForm.json: a panel
with the feedback text, the optional contact address, the line for a failed send's
reason, and the send and back buttons. The names are the ones
interface/FeedbackFormScreen looks up; the level scenes place a copy named
"xFeedbackForm" beside the pause menu.

Standard library only.

    python3 tools/gen_feedback_ui.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_title_ui import GOLD, PALE, ROOT, button, full, obj, rect, text  # noqa: E402

FORM = "xFeedbackForm"


def field(name, hint, loc, y, height, limit):
    base = "/".join((FORM, "xCentering", name))
    return obj(name, [rect((760, height), (0, y)),
                      {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced", "color": [0.86, 0.9, 1, 1]},
                      {"type": "InputField", "text_component": base + "/xFieldText", "placeholder": base + "/xPlaceholder",
                       "character_limit": limit, "transition": "ColorTint",
                       "colors": {"normal": [0.85, 0.85, 0.85, 1], "highlighted": [1, 1, 1, 1],
                                  "selected": [1, 0.92, 0.55, 1], "pressed": [0.9, 0.9, 0.9, 1],
                                  "disabled": [0.6, 0.6, 0.6, 0.5]}}],
               [text("xPlaceholder", hint, 20, rect((-24, 0), (0, 0), (0, 0), (1, 1)), [0.55, 0.6, 0.75, 1],
                     align="Left", valign="Top", loc=loc),
                text("xFieldText", "", 20, rect((-24, 0), (0, 0), (0, 0), (1, 1)), PALE, align="Left", valign="Top",
                     extra={"wrap": True})])


def form():
    panel = obj("xCentering", [rect((900, 540)), {"type": "Image", "sprite": "ui/panel", "image_type": "Sliced"}], [
        text("Title", "Send us your feedback", 30, rect((800, 50), (0, 225)), GOLD, loc="feedback_title"),
        field("xFeedbackBody", "Your feedback (at least 24 characters)", "feedback_body_hint", 70, 220, 2000),
        field("xFeedbackEmail", "Your e-mail (optional)", "feedback_contact_hint", -100, 50, 120),
        text("xSendErrorText", "", 20, rect((760, 40), (0, -160)), [1, 0.45, 0.45, 1], extra={"wrap": True}),
        button("xSend", "Send", "feedback_send", rect((220, 50), (130, -225))),
        button("xBack", "Back", "feedback_back", rect((220, 50), (-130, -225))),
    ])
    return obj(FORM, [full(), {"type": "UIAnimator"}, {"type": "FeedbackFormScreen"}], [panel], active=False)


def main():
    out = os.path.join(ROOT, "data", "templates", "FeedbackForm.json")
    with open(out, "w") as f:
        json.dump(form(), f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
