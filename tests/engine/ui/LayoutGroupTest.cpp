/*
 * Builds small trees of rects under layout groups, runs frames, and compares where the children
 * end up with places worked out by hand. Places are measured from the parent's upper-left corner
 * with y up, so a child inside its parent has a negative y that names its lower edge. The cases
 * cover stacking, alignment, sharing of spare room, reversed rows and grid constraints. The last
 * test uses global counters to show that idle frames do no layout work, then follows one change
 * through the group, the size fitter and wrapped text.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace eng;
using namespace eng::ui;

namespace vexlo_test {

using LayoutGroupTest = UiFixture;

namespace {
// A child's place in its parent: lower-left corner relative to the parent's
// upper-left corner (y up, so below is negative), and size.
Rect place_in(RectTransform& child, RectTransform& parent) {
    Vec2 c[4], p[4];
    child.world_corners(c);
    parent.world_corners(p);
    // Corner 0 is the lower left, 1 the upper left and 2 the upper right. A child 40 high whose
    // top is 20 below the parent's top gives y = -20 - 40 = -60.
    return {c[1].x - p[1].x, c[0].y - p[1].y, c[2].x - c[0].x, c[2].y - c[0].y};
}
void expect_rect(Rect got, Rect want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}
}  // namespace

TEST_F(LayoutGroupTest, VerticalGroupStacksChildrenAndSharesSpareRoom) {
    auto* list = rect("List", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 300});
    auto* g = list->game_object().add_component<VerticalLayoutGroup>();
    g->padding = {10, 10, 20, 0};  // left, right, top, bottom
    g->spacing = 5;
    // With expanding off and sizes not controlled, children keep their own size and the group only
    // places them.
    g->child_force_expand_height = false;
    g->child_force_expand_width = false;
    auto* a = rect("A", &list->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 40});
    auto* b = rect("B", &list->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 60});
    auto* hidden = rect("Hidden", &list->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 60});
    hidden->game_object().set_active(false);
    auto* c = rect("C", &list->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 10});
    frame();
    expect_rect(place_in(*a, *list), {10, -60, 50, 40}, "A at the top, under the padding");
    expect_rect(place_in(*b, *list), {10, -125, 80, 60}, "B 5 below A");
    // B ends at -125, then 5 of spacing and 10 of height: -140. Had Hidden counted, C would sit 65
    // lower.
    expect_rect(place_in(*c, *list), {10, -140, 30, 10}, "an inactive child takes no room");

    g->child_alignment = ChildAlignment::LowerRight;
    frame();
    // The right padding of 10 holds C off the edge; the bottom padding is 0, so the last child
    // ends at the list's own bottom, -300.
    expect_rect(place_in(*c, *list), {200 - 10 - 30, -300, 30, 10}, "aligned to the lower right");

    // Controlled sizes: widths fill the padded width, heights share the spare room.
    g->child_alignment = ChildAlignment::UpperLeft;
    g->child_control_width = g->child_control_height = true;
    g->child_force_expand_width = g->child_force_expand_height = true;
    auto* le = b->game_object().add_component<LayoutElement>();
    le->preferred_height = 100;
    // Zero keeps B out of the sharing, so all the spare height goes to the others.
    le->flexible_height = 0;
    frame();
    // 280 inside, 2 gaps of 5, B keeps 100: A and C get (270 - 100) / 2 each.
    expect_rect(place_in(*a, *list), {10, -20 - 85, 180, 85}, "A shares the room");
    // A ends at -105, so B starts at -110 and ends at -210; C then runs from -215 to exactly -300.
    // The width is 200 less 10 on each side.
    expect_rect(place_in(*b, *list), {10, -110 - 100, 180, 100}, "B as its layout element says");
    expect_rect(place_in(*c, *list), {10, -215 - 85, 180, 85}, "C shares the room");
}

TEST_F(LayoutGroupTest, HorizontalGroupReversedAndGridFillsRows) {
    auto* row = rect("Row", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 50});
    auto* h = row->game_object().add_component<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->child_force_expand_width = h->child_force_expand_height = false;
    h->reverse_arrangement = true;
    auto* a = rect("A", &row->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20});
    auto* b = rect("B", &row->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 50});
    frame();
    expect_rect(place_in(*b, *row), {0, -50, 60, 50}, "the last child first");
    // After B's 60 and the spacing of 10, A starts at 70. It keeps its height of 20 and sits at
    // the top of the row.
    expect_rect(place_in(*a, *row), {70, -20, 40, 20}, "then the first");

    struct Case {
        GridConstraint constraint;
        int count;
        Rect fifth;  // place of the fifth cell
    };
    // A 230-wide grid of 50x40 cells, 10 apart: four columns fit.
    const Case cases[] = {
        {GridConstraint::Flexible, 0, {0, -90, 50, 40}},
        {GridConstraint::FixedColumnCount, 2, {0, -140, 50, 40}},
        {GridConstraint::FixedRowCount, 1, {240, -40, 50, 40}},
    };
    auto* grid = rect("Grid", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {230, 400});
    auto* gl = grid->game_object().add_component<GridLayoutGroup>();
    gl->cell_size = {50, 40};
    gl->spacing = {10, 10};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 6; ++i) cells.push_back(rect("Cell" + std::to_string(i), &grid->game_object()));
    for (const Case& c : cases) {
        gl->constraint = c.constraint;
        gl->constraint_count = c.count;
        frame();
        // Index 4 is the fifth cell. Four columns put it first in row two: -50 - 40 = -90. Two
        // columns put it first in row three: -100 - 40 = -140. A single row puts it at x = 4 * 60
        // = 240, beyond the grid's width of 230.
        expect_rect(place_in(*cells[4], *grid), c.fifth, "grid constraint " + std::to_string(int(c.constraint)));
    }
    gl->constraint = GridConstraint::Flexible;
    frame();
    // Four cells and three gaps: 4 * 50 + 3 * 10 = 230. Two rows and one gap: 2 * 40 + 10 = 90.
    EXPECT_NEAR(gl->preferred_size().x, 230, 1e-3f);
    EXPECT_NEAR(gl->preferred_size().y, 90, 1e-3f) << "two rows";
}

TEST_F(LayoutGroupTest, GroupsLayOutAgainOnlyWhenSomethingChanged) {
    auto* list = rect("List", nullptr, {0, 0}, {0, 1}, {200, 0}, {0, 0}, {0, 0.5f});
    auto* g = list->game_object().add_component<VerticalLayoutGroup>();
    g->child_control_height = true;
    g->child_force_expand_height = false;
    auto* fitter = list->game_object().add_component<ContentSizeFitter>();
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(rect("Row" + std::to_string(i), &list->game_object()));
        rows.back()->game_object().add_component<LayoutElement>()->preferred_height = 30;
    }
    frame();
    frame();
    // Read only after two frames have let the first layout settle. The counters belong to the
    // classes, not to this list, so only the difference from here means anything.
    const uint64_t layouts = LayoutGroup::layout_count();
    const uint64_t rects = RectTransform::recompute_count();
    frame();
    frame();
    EXPECT_EQ(LayoutGroup::layout_count(), layouts);
    EXPECT_EQ(RectTransform::recompute_count(), rects);

    rows[1]->game_object().set_active(false);
    frame();
    EXPECT_EQ(LayoutGroup::layout_count(), layouts + 1) << "a child left the layout";
    // The first row takes 0 to -30, so this one now ends at -60. Its width stays 100, as the group
    // does not control widths yet.
    expect_rect(place_in(*rows[2], *list), {0, -60, 100, 30}, "the third row moves up");

    // The fitter sizes the list to its rows, and a wrapped text row to its lines.
    fitter->vertical_fit = FitMode::PreferredSize;
    frame();
    EXPECT_NEAR(list->rect().h, 60, 1e-3f) << "two rows of 30";
    auto* text_row = rect("Words", &list->game_object());
    auto* t = text_row->game_object().add_component<Text>();
    t->font_size = 20;
    t->text = "aaaa bbbb cccc dddd";  // 11 per glyph: two words a line in 200
    // Gives the text row the list's width of 200, which decides where its lines break.
    g->child_control_width = true;
    frame();
    // The text's height depends on the width it is given, and the list's height on the text's; the
    // second frame lets both settle.
    frame();
    // On one line the 19 characters would need 19 * 11 = 209, more than 200, so the text wraps
    // once.
    EXPECT_NEAR(text_row->rect().h, 48, 1e-3f) << "two lines of 24";
    // Two rows of 30 and the text's 48, with no spacing: 108.
    EXPECT_NEAR(list->rect().h, 108, 1e-3f);
}

}  // namespace vexlo_test
