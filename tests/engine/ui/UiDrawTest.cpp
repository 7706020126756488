/*
 * Checks what the UI pass hands to the backend: quads for images and inline icons, text runs, and
 * clip switches. The tests build objects through the fixture, step a frame and read the recording
 * backend's lists, which hold the latest frame only, so a changed property shows in them after
 * another frame(). Recorded positions are screen pixels with y growing downwards, while rectangles
 * are placed with y growing upwards. Counts are mostly asserted before the lists are indexed, so
 * that a missing draw ends the test instead of reading past the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UiFixture.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

using namespace eng;
using namespace eng::ui;

namespace vexlo_test {

using UiDrawTest = UiFixture;

namespace {
// Without a name the sprite stays as the component made it. Such an image still draws as a quad in
// its colour, which the tests use for plain areas.
Image* image(RectTransform* rt, const char* sprite = nullptr) {
    auto* img = rt->game_object().add_component<Image>();
    if (sprite) img->sprite = Sprite::named(sprite);
    return img;
}
// The colour is left at its default, which the outline test expects to be opaque white.
Text* text(RectTransform* rt, const std::string& s, float size = 20) {
    auto* t = rt->game_object().add_component<Text>();
    t->text = s;
    t->font_size = size;
    return t;
}
}  // namespace

TEST_F(UiDrawTest, ImagesDrawAboveTheWorldInSiblingOrder) {
    auto* back = rect("Back", nullptr, {0, 0}, {1, 1}, {0, 0});
    image(back)->color = {0, 0, 1, 1};
    auto* front = rect("Front", nullptr, {0, 0}, {0, 0}, {100, 50}, {0, 0}, {0, 0});
    image(front, "ui/white")->color = {1, 0, 0, 1};
    frame();
    ASSERT_EQ(backend->quads.size(), 2u);
    EXPECT_EQ(backend->quads[0].color, Color(0, 0, 1, 1)) << "the earlier sibling is drawn first";
    const auto& q = backend->quads[1];
    // The lower-left 100x50 of the window: screen y grows downwards.
    EXPECT_NEAR(q.corner[0].x, 0, 1e-3f);
    EXPECT_NEAR(q.corner[0].y, 720, 1e-3f);
    EXPECT_NEAR(q.corner[2].x, 100, 1e-3f);
    // The top edge is 50 above the bottom of a 720 pixel window: 720 - 50 = 670.
    EXPECT_NEAR(q.corner[2].y, 670, 1e-3f);
    EXPECT_EQ(renderer->stats().ui_quads, 2);
    EXPECT_EQ(renderer->stats().sprites, 0) << "UI quads are not counted as world sprites";
}

TEST_F(UiDrawTest, SlicedFilledAndPreservedImages) {
    auto* panel = rect("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    Image* img = image(panel, "ui/panel");  // 24x24 with borders of 8
    img->image_type = ImageType::Sliced;
    frame();
    ASSERT_EQ(backend->quads.size(), 9u);
    // The lower-left corner slice keeps its 8 pixels.
    EXPECT_NEAR(backend->quads[0].corner[1].x - backend->quads[0].corner[0].x, 8, 1e-3f);
    // Quad 4 is the middle of the nine slices. It takes what the two borders leave: 200 - 8 - 8 =
    // 184.
    EXPECT_NEAR(backend->quads[4].corner[1].x - backend->quads[4].corner[0].x, 184, 1e-3f) << "centre stretches";
    img->fill_center = false;
    frame();
    EXPECT_EQ(backend->quads.size(), 8u);

    img->image_type = ImageType::Filled;
    // A quarter of the 200 wide panel is 50.
    img->fill_amount = 0.25f;
    frame();
    ASSERT_EQ(backend->quads.size(), 1u);
    EXPECT_NEAR(backend->quads[0].corner[1].x - backend->quads[0].corner[0].x, 50, 1e-3f);
    const float u_span = backend->quads[0].u1 - backend->quads[0].u0;
    // The factor 128 turns the span of u back into texture pixels: 24 * 0.25 = 6. The sprite is
    // cut off at the fill edge, not squeezed into it.
    EXPECT_NEAR(u_span * 128, 6, 1e-3f) << "a quarter of the 24-pixel sprite";
    img->fill_origin = 1;
    frame();
    // The panel is centred at 640 and 200 wide, so its right side at 740 stays in place when the
    // fill starts there.
    EXPECT_NEAR(backend->quads[0].corner[1].x, 640 + 100, 1e-3f) << "filled from the right";
    // An empty fill gives no quad at all, not one of zero width.
    img->fill_amount = 0;
    frame();
    EXPECT_TRUE(backend->quads.empty());

    img->image_type = ImageType::Simple;
    // The fill amount is still 0, so a quad here also shows that the simple type ignores it. The
    // square sprite is limited by the height of 100, which puts its left side at 640 - 50 = 590.
    img->preserve_aspect = true;
    frame();
    ASSERT_EQ(backend->quads.size(), 1u);
    EXPECT_NEAR(backend->quads[0].corner[1].x - backend->quads[0].corner[0].x, 100, 1e-3f) << "square sprite, 100 high";
    EXPECT_NEAR(backend->quads[0].corner[0].x, 590, 1e-3f) << "centred on the pivot";
}

TEST_F(UiDrawTest, CanvasGroupsAndMasks) {
    auto* group = rect("Group", nullptr, {0, 0}, {1, 1}, {0, 0});
    auto* cg = group->game_object().add_component<CanvasGroup>();
    auto* a = rect("A", &group->game_object(), {0, 0}, {0, 0}, {10, 10}, {5, 5});
    image(a)->color = {1, 1, 1, 0.5f};
    cg->alpha = 0.5f;
    frame();
    ASSERT_EQ(backend->quads.size(), 1u);
    // Group and image alpha multiply: 0.5 * 0.5. The wide tolerance is for the vertex colours,
    // which are stored in steps of 1/255.
    EXPECT_NEAR(backend->quads[0].color.a, 0.25f, 0.01f);
    cg->alpha = 0;
    frame();
    EXPECT_TRUE(backend->quads.empty()) << "nothing below an invisible group is drawn";
    // Made visible again because A, which lies outside the mask, is one of the two quads counted
    // below.
    cg->alpha = 1;

    // A mask over the left half: a child wholly outside it is skipped, one inside drawn and clipped.
    auto* mask = rect("Mask", nullptr, {0, 0}, {0.5f, 1}, {0, 0});
    mask->game_object().add_component<RectMask2D>();
    auto* inside = rect("Inside", &mask->game_object(), {0, 0}, {0, 0}, {10, 10}, {100, 100});
    // The mask ends at x 640. Inside covers 95 to 105 and Outside 995 to 1005.
    auto* outside = rect("Outside", &mask->game_object(), {0, 0}, {0, 0}, {10, 10}, {1000, 100});
    image(inside);
    image(outside);
    frame();
    EXPECT_EQ(backend->quads.size(), 2u) << "A and Inside";
    EXPECT_EQ(backend->clip_changes, (std::vector<bool>{true, false})) << "clip on for the mask, then off";
}

TEST_F(UiDrawTest, TextWrapsAlignsAndReadsTags) {
    // The headless measure: 0.55 x size per glyph, 1.2 x size per line. Size 20: 11 per glyph.
    auto* box = rect("Box", nullptr, {0, 1}, {0, 1}, {120, 200}, {0, 0}, {0, 1});
    Text* t = text(box, "aaaa bbbb cccc", 20);
    frame();
    ASSERT_EQ(t->lines().size(), 2u) << "14 glyphs of 11 do not fit in 120";
    // Nine glyphs take 99 and fit, and the space at the break belongs to neither line.
    EXPECT_EQ(t->lines()[0].pieces.at(0).text, "aaaa bbbb");
    EXPECT_EQ(t->lines()[1].pieces.at(0).text, "cccc");
    ASSERT_EQ(backend->texts.size(), 2u);
    EXPECT_NEAR(backend->texts[0].top_left.x, 0, 1e-3f);
    EXPECT_NEAR(backend->texts[0].top_left.y, 0, 1e-3f);
    EXPECT_NEAR(backend->texts[1].top_left.y, 24, 1e-3f) << "one line lower";

    t->alignment = TextAlign::Right;
    t->vertical_alignment = VerticalAlign::Bottom;
    // The right side is now at 110 and the bottom at 190. The first line's 99 still fits, so there
    // are two lines as before; "cccc" is 44 wide and starts at 66.
    t->margins = {0, 0, 10, 10};
    frame();
    ASSERT_EQ(backend->texts.size(), 2u);
    EXPECT_NEAR(backend->texts[1].top_left.x, 110 - 44, 1e-3f);
    EXPECT_NEAR(backend->texts[1].top_left.y, 200 - 10 - 24, 1e-3f);

    t->alignment = TextAlign::Left;
    t->vertical_alignment = VerticalAlign::Top;
    t->margins = {0, 0, 0, 0};
    t->wrap = false;
    t->text = "Atk <color=#ff0000>+5</color> <size=10>small</size> <b>x";
    frame();
    ASSERT_EQ(t->lines().size(), 1u);
    // A run ends where a colour or size tag changes the style, so the space between the two tagged
    // words is a run of its own. The unknown b tag changes no style and stays in the last run as
    // plain text.
    ASSERT_EQ(backend->texts.size(), 5u);
    EXPECT_EQ(backend->texts[0].text, "Atk ");
    EXPECT_EQ(backend->texts[1].text, "+5");
    EXPECT_EQ(backend->texts[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(backend->texts[2].text, " ");
    EXPECT_EQ(backend->texts[3].text, "small");
    EXPECT_EQ(backend->texts[3].size, 10);
    EXPECT_NEAR(backend->texts[3].top_left.x, 11 * 7, 1e-3f) << "after seven glyphs of 11";
    EXPECT_EQ(backend->texts[4].text, " <b>x");
    EXPECT_EQ(t->plain_text(), "Atk +5 small <b>x") << "unknown tags stay as written";

    // A colour name gives the same red as the hex form above.
    t->text = "Hp <color=\"red\">+10</color>";
    frame();
    ASSERT_EQ(backend->texts.size(), 2u);
    EXPECT_EQ(backend->texts[1].text, "+10");
    EXPECT_EQ(backend->texts[1].color, Color(1, 0, 0, 1)) << "a quoted colour";
}

// Chinese sets no spaces: lines break between characters, never before closing
// punctuation nor after opening, and words of Latin letters stay whole.
TEST_F(UiDrawTest, ChineseWrapsBetweenCharactersButNotAtPunctuation) {
    // Ten glyphs of 11 fit in 120.
    auto* box = rect("Box", nullptr, {0, 1}, {0, 1}, {120, 200}, {0, 0}, {0, 1});
    Text* t = text(box, "", 20);
    // In the second case ten characters would fit, but the comma may not start a line and takes
    // the character before it along. In the third the opening bracket would be tenth and may not
    // end a line. The number would make 7 + 4 = 11 glyphs and moves down whole. Colour tags take
    // no width and do not disturb the breaks.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"一二三四五六七八九十再来一次", {"一二三四五六七八九十", "再来一次"}},
        {"一二三四五六七八九十，再来", {"一二三四五六七八九", "十，再来"}},
        {"一二三四五六七八九「十」", {"一二三四五六七八九", "「十」"}},
        {"一二三四五六七2500个", {"一二三四五六七", "2500个"}},
        {"一二三四五六七八Vexlo", {"一二三四五六七八", "Vexlo"}},
        {"一二<color=red>三四</color>五六七八九十再来", {"一二三四五六七八九十", "再来"}},
    };
    for (const Case& c : cases) {
        t->text = c.text;
        frame();
        std::vector<std::string> got;
        for (const auto& line : t->lines()) {
            std::string s;
            // A colour change splits a line into pieces; joining them leaves only the line breaks
            // to compare.
            for (const auto& p : line.pieces) s += p.text;
            got.push_back(s);
        }
        EXPECT_EQ(got, c.lines) << c.text;
    }
    t->wrap = false;
    t->text = "一二三四五六七八九十再来一次";
    frame();
    EXPECT_EQ(t->lines().size(), 1u) << "no wrapping asked";
}

// An outline draws the glyphs eight times around the text in its colour, faded with
// the text, then the text itself on top; inline sprites get none.
TEST_F(UiDrawTest, TextOutlineSurroundsTheGlyphsUnderTheText) {
    auto* box = rect("Box", nullptr, {0, 1}, {0, 1}, {400, 100}, {0, 0}, {0, 1});
    Text* t = text(box, "<sprite name=\"attack\">12", 20);
    t->outline_width = 2;
    t->outline_color = Color(0, 0, 0, 0.5f);
    frame();
    ASSERT_EQ(backend->quads.size(), 1u);
    // Eight outline copies and the text itself, which comes last and so lies on top.
    ASSERT_EQ(backend->texts.size(), 9u);
    const auto& main = backend->texts.back();
    EXPECT_EQ(main.color, Color(1, 1, 1, 1));
    EXPECT_NEAR(main.top_left.x, 20, 1e-3f);
    int around = 0;
    for (size_t i = 0; i + 1 < backend->texts.size(); ++i) {
        const auto& o = backend->texts[i];
        EXPECT_EQ(o.text, "12");
        EXPECT_EQ(o.color, Color(0, 0, 0, 0.5f));
        const float dx = o.top_left.x - main.top_left.x, dy = o.top_left.y - main.top_left.y;
        // The larger shift has to be the full width, so a diagonal copy set on a circle, about
        // 1.41 on both axes, would fail.
        EXPECT_NEAR(std::max(std::fabs(dx), std::fabs(dy)), 2, 1e-3f) << i;
        // Each axis gives 0, 1 or 2 for negative, none or positive, and the pair selects one of
        // nine bits: a copy straight to the right sets bit 2 * 3 + 1 = 7. There is no tolerance,
        // so a copy shifted along one axis must match the text exactly on the other.
        around |= 1 << ((dx > 0 ? 2 : dx < 0 ? 0 : 1) * 3 + (dy > 0 ? 2 : dy < 0 ? 0 : 1));
    }
    // Bit 4 is no shift at all. Eight copies filling the eight other bits means that no direction
    // occurs twice.
    EXPECT_EQ(around, 0x1ff & ~(1 << 4)) << "every direction once, never the centre";

    box->game_object().add_component<CanvasGroup>()->alpha = 0.5f;
    frame();
    ASSERT_EQ(backend->texts.size(), 9u);
    // Outline alpha times group alpha: 0.5 * 0.5.
    EXPECT_NEAR(backend->texts[0].color.a, 0.25f, 1e-4f) << "the outline fades with the text";
    t->outline_color.a = 0;
    frame();
    EXPECT_EQ(backend->texts.size(), 1u) << "a clear outline is not drawn";
}

TEST_F(UiDrawTest, TextInlineSpritesAndCachedLayout) {
    auto* box = rect("Box", nullptr, {0, 1}, {0, 1}, {400, 100}, {0, 0}, {0, 1});
    Text* t = text(box, "<sprite name=\"attack\"> 12 <sprite name=missing>", 20);
    frame();
    ASSERT_EQ(backend->quads.size(), 1u) << "the icon; the missing sprite is logged and left out";
    EXPECT_NEAR(backend->quads[0].corner[1].x - backend->quads[0].corner[0].x, 20, 1e-3f) << "one font size wide";
    ASSERT_EQ(backend->texts.size(), 1u);
    // The space before the number is kept, while the one after it, with nothing drawn behind it,
    // is dropped.
    EXPECT_EQ(backend->texts[0].text, " 12");
    EXPECT_NEAR(backend->texts[0].top_left.x, 20, 1e-3f) << "after the icon";

    const uint64_t layouts = Text::layout_count();
    frame();
    frame();
    EXPECT_EQ(Text::layout_count(), layouts) << "unchanged text is not laid out again";
    // Assigning the field is enough for the next frame to notice the change.
    t->text = "13";
    frame();
    EXPECT_EQ(Text::layout_count(), layouts + 1);
    box->set_size_delta({300, 100});
    frame();
    EXPECT_EQ(Text::layout_count(), layouts + 2) << "a new width lays out again";
}

TEST_F(UiDrawTest, CanvasesDrawBySortOrderAndAnInactiveTreeDrawsNothing) {
    auto* other_object = GameObject::create("Overlay");
    auto* other = other_object->add_component<Canvas>();
    // This canvas is the younger one and its image is made last, so only the sort order can put it
    // first.
    other->sort_order = -1;
    auto* front_rt = rect("Front", nullptr, {0, 0}, {1, 1}, {0, 0});
    image(front_rt)->color = {1, 0, 0, 1};
    auto* back_rt = rect("Back", other_object, {0, 0}, {1, 1}, {0, 0});
    image(back_rt)->color = {0, 1, 0, 1};
    frame();
    ASSERT_EQ(backend->quads.size(), 2u);
    EXPECT_EQ(backend->quads[0].color, Color(0, 1, 0, 1)) << "the lower sort order first";
    canvas_object->set_active(false);
    frame();
    EXPECT_EQ(backend->quads.size(), 1u);
}

}  // namespace vexlo_test
