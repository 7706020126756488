// The UI shake (scaled time, restart and stop) and the rectangle copy.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/UiFixture.h"
#include "interface/kit/CopyTransform.h"
#include "interface/kit/UIShake.h"
#include "support/LogCapture.h"

namespace vexlo {
namespace {

using eng::Vec2;

class UIShakeTest : public vexlo_test::UiFixture {};

// All elements get the same random offset, each added to its own rest position, and return exactly
// to rest when the time is up.
TEST_F(UIShakeTest, ElementsJitterTogetherForTheScaledDurationThenRest) {
    auto* a = rect("A", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}, {10, 20});
    auto* b = rect("B", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}, {-30, 5});
    auto* owner = rect("Shaker", nullptr);
    // Inactive while it is set up: on an active object the component would find its list empty and
    // take its own rectangle, as the next test shows. The rest positions are then read from both
    // elements on activation.
    owner->game_object().set_active(false);
    auto* shake = owner->game_object().add_component<UIShake>();
    shake->uiElement = {a, b};
    shake->shakeDuration = 0.5f;
    shake->shakeAmount = 10.0f;
    owner->game_object().set_active(true);
    ASSERT_EQ(shake->originalPosition.size(), 2u);

    shake->StartShake();
    bool moved = false;
    // 20 frames are about 0.33 s, still inside the 0.5 s shake. The next 20 bring it to about 0.67
    // s, past the end.
    for (int i = 0; i < 20; ++i) {
        frame();
        // Each element's own rest position is subtracted, leaving the bare offset, which must
        // match between the two and stay within shakeAmount on either axis.
        const Vec2 da = a->anchored_position() - Vec2{10, 20}, db = b->anchored_position() - Vec2{-30, 5};
        EXPECT_NEAR(da.x, db.x, 1e-4f);
        EXPECT_NEAR(da.y, db.y, 1e-4f);
        EXPECT_LE(std::fabs(da.x), 10.0f);
        EXPECT_LE(std::fabs(da.y), 10.0f);
        // One frame may draw a zero offset, so movement is asked of the run as a whole.
        moved = moved || da.x != 0.0f || da.y != 0.0f;
    }
    EXPECT_TRUE(moved);
    for (int i = 0; i < 20; ++i) frame();  // past 0.5 s
    EXPECT_EQ(a->anchored_position(), (Vec2{10, 20}));
    EXPECT_EQ(b->anchored_position(), (Vec2{-30, 5}));

    // Paused, it never ends by itself; StopShake puts everything back.
    engine->set_time_scale(0.0f);
    shake->StartShake();
    // 90 frames are 1.5 s of unscaled time, three times the duration, yet the shake goes on
    // because it counts scaled time.
    for (int i = 0; i < 90; ++i) frame();
    EXPECT_TRUE(shake->shaking());
    EXPECT_NE(a->anchored_position(), (Vec2{10, 20}));
    // A is displaced at this moment. Taking its current place as the rest position would make the
    // stop below leave it off by that offset.
    shake->StartShake();  // a restart begins from the rest places
    shake->StopShake();
    EXPECT_EQ(a->anchored_position(), (Vec2{10, 20}));
    EXPECT_EQ(b->anchored_position(), (Vec2{-30, 5}));
    EXPECT_FALSE(shake->shaking());
}

TEST_F(UIShakeTest, WithoutElementsItShakesItselfAndAnEmptyListWarns) {
    auto* self = rect("Self", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50}, {3, 4});
    auto* shake = self->game_object().add_component<UIShake>();
    ASSERT_EQ(shake->uiElement.size(), 1u);
    EXPECT_EQ(shake->uiElement[0].get(), self);
    // The self-reference is filled in only when the component starts up, so a list emptied later
    // stays empty and StartShake refuses with a warning.
    shake->uiElement.clear();
    testing_support::LogCapture log;
    shake->StartShake();
    EXPECT_FALSE(shake->shaking());
    EXPECT_TRUE(log.has("UI element not assigned for shaking!"));
}

// The two rectangles have parents of different size and place, so copying the anchored position
// would put the target elsewhere. Size, anchors and pivot are copied, and the position has to be
// worked out so that the world rectangles coincide.
TEST_F(UIShakeTest, CopyTransformLaysTheTargetOverTheSource) {
    auto* panel = rect("Panel", nullptr, {0, 0}, {1, 1}, {-200, -100});
    auto* source = rect("Source", &panel->game_object(), {1, 0}, {1, 0}, {120, 40}, {-80, 60}, {1, 0});
    auto* other = rect("Other", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {50, -30});
    auto* target = rect("Target", &other->game_object(), {0, 1}, {0, 1}, {10, 10}, {5, 5});
    auto* copy = target->game_object().add_component<CopyTransform>();
    frame();
    copy->UpdateRectTransform();  // no source: nothing
    EXPECT_EQ(target->size_delta(), (Vec2{10, 10}));
    copy->RectTransform = source;
    // With a source set but the component disabled, an explicit call still changes nothing.
    copy->set_enabled(false);
    copy->UpdateRectTransform();
    EXPECT_EQ(target->size_delta(), (Vec2{10, 10}));
    copy->set_enabled(true);
    copy->UpdateRectTransform();
    EXPECT_EQ(target->size_delta(), source->size_delta());
    EXPECT_EQ(target->anchor_min(), source->anchor_min());
    EXPECT_EQ(target->pivot(), source->pivot());
    // Compared in world space with a small tolerance, since the position goes through both
    // parents' transforms.
    const eng::Rect s = source->world_rect(), t = target->world_rect();
    EXPECT_NEAR(t.x, s.x, 1e-3f);
    EXPECT_NEAR(t.y, s.y, 1e-3f);
    EXPECT_NEAR(t.w, s.w, 1e-3f);
    EXPECT_NEAR(t.h, s.h, 1e-3f);
}

}  // namespace
}  // namespace vexlo
