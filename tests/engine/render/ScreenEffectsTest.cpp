// The screen tint and the dissolve of sprites, as the renderer hands them to its back end.
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "engine/render/QuadBatcher.h"
#include "engine/render/ScreenTint.h"

namespace vexlo_test {
namespace {

using ScreenEffectsTest = RenderFixture;

TEST_F(ScreenEffectsTest, ALiveTintReachesTheFrameOnlyWhenItOffsetsSomething) {
    auto* tint = eng::GameObject::create("xTint")->add_component<eng::ScreenTint>();
    frame();
    EXPECT_FALSE(backend->last_setup().tint_active);  // zero offset: nothing to add
    tint->additive = {-0.25f, 0.1f, 0.0f, 1.0f};
    frame();
    EXPECT_TRUE(backend->last_setup().tint_active);
    EXPECT_EQ(backend->last_setup().tint, (eng::Color{-0.25f, 0.1f, 0.0f, 0.0f}));
    tint->game_object().set_active(false);
    frame();
    EXPECT_FALSE(backend->last_setup().tint_active);
}

TEST_F(ScreenEffectsTest, DissolveDropsMoreCellsAsIntegrityFallsAndTheSameOnesEachFrame) {
    auto* s = sprite("dying", {0, 0});
    frame();
    EXPECT_EQ(backend->triangles(), 2);  // whole: one quad
    const int cells = eng::QuadBatcher::kDissolveCells;
    std::vector<int> triangles;
    for (float integrity : {0.999f, 0.75f, 0.5f, 0.25f, 0.02f}) {
        s->integrity = integrity;
        frame();
        triangles.push_back(backend->triangles());
        frame();
        EXPECT_EQ(backend->triangles(), triangles.back()) << integrity;  // a stable pattern
    }
    EXPECT_GT(triangles.front(), 2);  // cut into cells
    EXPECT_LE(triangles.front(), 2 * cells * cells);
    for (size_t i = 1; i < triangles.size(); ++i) EXPECT_LT(triangles[i], triangles[i - 1]);
    EXPECT_EQ(backend->draw_calls(), triangles.back() > 0 ? 1 : 0);  // still one batch
    s->integrity = 0.0f;
    frame();
    EXPECT_EQ(backend->triangles(), 0);
    EXPECT_EQ(renderer->stats().sprites, 0);
}

}  // namespace
}  // namespace vexlo_test
