/*
 * Checks how the camera maps world points to pixels and back, which part of the world it covers,
 * and which camera main() picks.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"

using namespace eng;

namespace vexlo_test {

using CameraTest = RenderFixture;

// A view 10 units high over 720 pixels gives 72 pixels per unit. The point (3, -1) is one unit
// right of the camera, so it lands at 640 + 72 = 712.
TEST_F(CameraTest, WorldToScreenAndBack) {
    camera_object->transform().set_position({2.0f, -1.0f});
    camera->set_pixel_size(1280, 720);  // 72 pixels per unit
    struct Case {
        Vec2 world, screen;
    } cases[] = {
        {{2.0f, -1.0f}, {640.0f, 360.0f}},   // the camera's centre
        {{3.0f, -1.0f}, {712.0f, 360.0f}},   // +x goes right
        {{2.0f, 0.0f}, {640.0f, 288.0f}},    // +y goes up the screen
        {{2.0f - 8.8888889f, 4.0f}, {0.0f, 0.0f}},  // the top-left corner
    };
    for (auto& c : cases) {
        Vec2 s = camera->world_to_screen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        Vec2 w = camera->screen_to_world(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4f);
        EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    }
}

TEST_F(CameraTest, WorldRectFollowsSizeAspectAndPosition) {
    camera_object->transform().set_position({10.0f, 5.0f});
    camera->orthographic_size = 3.0f;
    camera->set_pixel_size(800, 400);  // aspect 2
    // Height is twice the size, 6, and width is 6 * 2 = 12. The rect starts at its lower left
    // corner: 10 - 6 = 4 and 5 - 3 = 2.
    Rect r = camera->world_rect();
    EXPECT_FLOAT_EQ(r.h, 6.0f);
    EXPECT_FLOAT_EQ(r.w, 12.0f);
    EXPECT_FLOAT_EQ(r.x, 4.0f);
    EXPECT_FLOAT_EQ(r.y, 2.0f);
    // The renderer gives the camera its output size each frame.
    frame();
    EXPECT_FLOAT_EQ(camera->aspect(), 1280.0f / 720.0f);
}

TEST_F(CameraTest, MainPrefersTaggedCamera) {
    auto* other = GameObject::create("Other")->add_component<Camera>();
    other->depth = 10;
    // The tag wins over the other's greater depth.
    EXPECT_EQ(Camera::main(), camera);
    camera_object->set_active(false);
    EXPECT_EQ(Camera::main(), other);
}

}  // namespace vexlo_test
