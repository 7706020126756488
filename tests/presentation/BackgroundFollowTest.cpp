// The first level's ground: a tiled sprite under the camera, snapped to whole world
// units and covering the view with a margin.
#include <gtest/gtest.h>

#include <memory>

#include "control/LevelSettings.h"
#include "control/SpineFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "presentation/BackgroundFollow.h"
#include "presentation/cameraFollow.h"

namespace vexlo {
namespace {

class BackgroundFollowTest : public testing::SpineFixture {
protected:
    void TearDown() override {
        engine->scenes().shutdown();
        physics.reset();
        SpineFixture::TearDown();
    }
    std::unique_ptr<eng::PhysicsWorld> physics = std::make_unique<eng::PhysicsWorld>();
};

TEST_F(BackgroundFollowTest, TheLevelsGroundFollowsTheCameraInWholeUnitsAndCoversTheView) {
    engine->scenes().load_scene_now("Level1");
    frames(2);
    ASSERT_NE(LevelSettings::Instance, nullptr);
    eng::Camera* camera = LevelSettings::Instance->camera.get();
    ASSERT_NE(camera, nullptr);
    eng::GameObject* ground = engine->scenes().find("Background");
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(ground->get_component<BackgroundFollow>(), nullptr);
    auto* sprite = ground->get_component<eng::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->tiled);
    // A 16:9 view of orthographic size 8.4375 (30 x 16.875) and 4.5 units on each side.
    ASSERT_FLOAT_EQ(camera->orthographic_size, 8.4375f);
    ASSERT_FLOAT_EQ(camera->aspect(), 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(sprite->size.x, 39.0f);
    EXPECT_FLOAT_EQ(sprite->size.y, 25.875f);

    // The camera held still where the test puts it; each coordinate goes toward zero.
    if (auto* follow = camera->game_object().get_component<cameraFollow>()) follow->set_enabled(false);
    struct Case {
        eng::Vec2 camera, ground;
    };
    const Case cases[] = {{{3.7f, -2.2f}, {3, -2}}, {{-0.5f, 12.99f}, {0, 12}}, {{-7.2f, 0.0f}, {-7, 0}}};
    for (const Case& c : cases) {
        camera->transform().set_position(c.camera);
        frames(1);
        EXPECT_EQ(ground->transform().position().x, c.ground.x) << c.camera.x;
        EXPECT_EQ(ground->transform().position().y, c.ground.y) << c.camera.y;
    }
}

}  // namespace
}  // namespace vexlo
