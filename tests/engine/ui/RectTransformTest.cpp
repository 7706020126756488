/*
 * Checks how anchors, pivot, size delta and anchored position become local rectangles, world
 * corners and offsets, and how the canvas scale follows the window. The tests build small trees
 * with the fixture's rect(), bring the layout up to date where they need it, and compare the
 * results within a small tolerance. Placement is mostly checked as a difference between a child's
 * corner and its parent's, which keeps the parent's own place in the window out of the numbers.
 * The recompute counter is shared by all rectangles, so it is compared with a value read after a
 * first frame has settled the layout.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace eng;
using namespace eng::ui;

namespace vexlo_test {

using RectTransformTest = UiFixture;

namespace {
void expect_near(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}
}  // namespace

// A 400x200 parent with its pivot at the lower-left corner, so that the child's
// world corners are the parent's offsets plus the child's place in it.
TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    // In the inset case the anchors span the whole parent, so the size is 400 - 20 by 200 - 20,
    // that is 380x180, and the central pivot puts the local lower-left corner at -190, -90.
    struct Case {
        const char* name;
        Vec2 amin, amax, pivot, size_delta, anchored;
        Rect local;       // rect() in the child's own space
        Vec2 bottom_left; // world corner, relative to the parent's lower-left corner
        // Lower-left corner measured from the lower anchor, and upper-right corner from the upper
        // anchor. For the top edge case the pivot is on the upper side at -5, so the offsets in y
        // are -5 - 40 = -45 and -5.
        Vec2 offset_min, offset_max;
    };
    const Case cases[] = {
        {"centred point anchors", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0},
         {-50, -25, 100, 50}, {150, 75}, {-50, -25}, {50, 25}},
        {"lower-left pivot, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {10, 20},
         {0, 0, 100, 50}, {210, 120}, {10, 20}, {110, 70}},
        {"stretch, inset 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0},
         {-190, -90, 380, 180}, {10, 10}, {10, 10}, {-10, -10}},
        {"top edge, full width", {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, -5},
         {-200, -40, 400, 40}, {0, 155}, {0, -45}, {0, -5}},
        {"right half", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0},
         {0, 0, 200, 200}, {200, 0}, {0, 0}, {0, 0}},
        {"upper-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {30, 30}, {-5, -5},
         {-30, -30, 30, 30}, {365, 165}, {-35, -35}, {-5, -5}},
    };
    auto* parent = rect("Parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0}, {0, 0});
    for (const Case& c : cases) {
        // Children of earlier cases stay under the parent; siblings have no influence on each
        // other's place.
        auto* rt = rect(c.name, &parent->game_object(), c.amin, c.amax, c.size_delta, c.anchored, c.pivot);
        Canvas::force_update_canvases();
        Rect r = rt->rect();
        EXPECT_NEAR(r.x, c.local.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.y, c.local.y, 1e-3f) << c.name;
        EXPECT_NEAR(r.w, c.local.w, 1e-3f) << c.name;
        EXPECT_NEAR(r.h, c.local.h, 1e-3f) << c.name;
        Vec2 corners[4];
        rt->world_corners(corners);
        Vec2 parent_corner[4];
        parent->world_corners(parent_corner);
        expect_near(corners[0] - parent_corner[0], c.bottom_left, c.name);
        // Nothing here is scaled or rotated, so the world diagonal equals the local size.
        expect_near(corners[2] - corners[0], {c.local.w, c.local.h}, c.name);
        expect_near(rt->offset_min(), c.offset_min, c.name);
        expect_near(rt->offset_max(), c.offset_max, c.name);
    }
}

TEST_F(RectTransformTest, SettingOffsetsMovesOnlyThatCorner) {
    auto* parent = rect("Parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
    // With the pivot off centre at 0.25, 0.75, moving one corner has to change both the size and
    // the anchored position, in unequal shares, for the opposite corner to stay put.
    auto* rt = rect("Child", &parent->game_object(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.25f, 0.75f});
    rt->set_offset_min({10, 20});
    rt->set_offset_max({-30, -40});
    expect_near(rt->offset_min(), {10, 20}, "min");
    expect_near(rt->offset_max(), {-30, -40}, "max");
    Rect r = rt->rect();
    // The parent's 400x200 less the insets: 400 - 10 - 30 = 360 and 200 - 20 - 40 = 140.
    EXPECT_NEAR(r.w, 360, 1e-3f);
    EXPECT_NEAR(r.h, 140, 1e-3f);
    Vec2 c[4], p[4];
    rt->world_corners(c);
    parent->world_corners(p);
    expect_near(c[0] - p[0], {10, 20}, "lower-left from the parent's");
    expect_near(p[2] - c[2], {30, 40}, "upper-right from the parent's");

    // Only the vertical axis is touched: the upper side lands 15 below the parent's and the lower
    // side 50 below that, while the left inset of 10 set earlier remains.
    rt->set_inset_and_size_from_parent_edge(RectTransform::Edge::Top, 15, 50);
    rt->world_corners(c);
    EXPECT_NEAR(p[2].y - c[2].y, 15, 1e-3f);
    EXPECT_NEAR(c[2].y - c[0].y, 50, 1e-3f);
    EXPECT_NEAR(c[0].x - p[0].x, 10, 1e-3f) << "the other axis is kept";
}

TEST_F(RectTransformTest, LayoutIsRecomputedOnlyWhereARectangleChanged) {
    auto* a = rect("A", nullptr, {0, 0}, {1, 1}, {0, 0});
    auto* a1 = rect("A1", &a->game_object(), {0, 0}, {0.5f, 1}, {0, 0});
    auto* b = rect("B", nullptr);
    (void)a1;
    frame();
    // The first frame lays out the new rectangles, so the count is taken only after it.
    const uint64_t settled = RectTransform::recompute_count();
    frame();
    frame();
    EXPECT_EQ(RectTransform::recompute_count(), settled) << "nothing changed, nothing recomputed";

    b->set_anchored_position({5, 5});
    frame();
    EXPECT_EQ(RectTransform::recompute_count(), settled + 1) << "only B";

    resize(1000, 600);  // the root, A (stretched) and A1 follow; B keeps its place but is recomputed
    frame();
    EXPECT_EQ(RectTransform::recompute_count(), settled + 1 + 4);
    // A1 covers half of A, and A covers the 1000 pixel window.
    EXPECT_NEAR(a1->rect().w, 500, 1e-3f);
}

TEST_F(RectTransformTest, WritingTheTransformMovesTheAnchoredPosition) {
    auto* rt = rect("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {10, 0});
    frame();
    // Read after a frame, so that it holds the position the layout gave and not the one from
    // before it.
    Vec2 p = rt->transform().local_position();
    // The next layout has to take this move over into the anchored position, 10, 0 becoming 10,
    // 250. If it placed the panel from the old value, the move would be lost.
    rt->transform().set_local_position(p + Vec2{0, 250});  // as a tween on the transform would
    frame();
    expect_near(rt->anchored_position(), {10, 250}, "anchored position follows");
    expect_near(rt->transform().local_position(), p + Vec2{0, 250}, "and the layout keeps the move");
}

TEST_F(RectTransformTest, ContainsScreenPointUsesWindowPixels) {
    // 200x100 in the upper-left corner of the 1280x720 window.
    auto* rt = rect("Corner", nullptr, {0, 1}, {0, 1}, {200, 100}, {0, 0}, {0, 1});
    frame();
    // Pixels count from the window's upper-left corner with y downwards, so the rectangle covers x
    // 0 to 200 and y 0 to 100.
    EXPECT_TRUE(rt->contains_screen_point({1, 1}));
    EXPECT_TRUE(rt->contains_screen_point({199, 99}));
    EXPECT_FALSE(rt->contains_screen_point({201, 50}));
    EXPECT_FALSE(rt->contains_screen_point({50, 101}));
    // Scaling works about the upper-left pivot, so the covered area grows to 400x200 right and
    // down; the test sees it without another frame.
    rt->transform().set_local_scale({2, 2});
    EXPECT_TRUE(rt->contains_screen_point({399, 199})) << "scale counts";
}

TEST_F(RectTransformTest, CanvasScalesToTheScreen) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    // A match of 0 takes the width ratio and 1 the height ratio: 1024 / 1280 = 0.8 and 600 / 720.
    // In between the ratios are blended as powers: 2560x720 gives 2 and 1, and at 0.5 the square
    // root of 2 * 1, about 1.414.
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f},  {{2560, 1440}, 0.0f, 2.0f}, {{1024, 600}, 0.0f, 0.8f},
        {{1024, 600}, 1.0f, 600.0f / 720.0f}, {{2560, 720}, 0.5f, 1.41421356f}, {{640, 1440}, 1.0f, 2.0f},
    };
    canvas->scale_mode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->reference_resolution = {1280, 720};
    auto* full = rect("Full", nullptr, {0, 0}, {1, 1}, {0, 0});
    for (const Case& c : cases) {
        canvas->match_width_or_height = c.match;
        resize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        frame();
        EXPECT_NEAR(canvas->current_scale(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
        Rect w = full->world_rect();
        EXPECT_NEAR(w.w, c.screen.x, 1e-2f) << "a stretched rectangle covers the screen";
        EXPECT_NEAR(w.h, c.screen.y, 1e-2f);
    }
    canvas->scale_mode = CanvasScaleMode::ConstantPixelSize;
    // The window is still 640x1440 from the last case, which has no effect on the scale in this
    // mode.
    canvas->scale_factor = 1.5f;
    frame();
    EXPECT_FLOAT_EQ(canvas->current_scale(), 1.5f);
}

}  // namespace vexlo_test
