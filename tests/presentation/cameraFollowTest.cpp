/*
 * Checks how a camera chooses its size for a screen and how it moves toward its target. The
 * movement tests call SmoothFollow directly instead of stepping frames, so one call is one easing
 * step and the expected positions can be worked out by hand. Within a test the calls build on each
 * other, as each starts from the position the last one left. The bounds test also lends the shared
 * LevelSettings::Instance a level of its own and puts the old value back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "actors/EnemyLogic.h"
#include "presentation/cameraFollow.h"
#include "support/LogCapture.h"

namespace vexlo {
namespace {

// The second result, k, is the chosen size over the base size: 11.25 / 8.4375 is 1.3333. Shape
// alone does not decide: 1600x1200 and 1920x1440 are both 4:3, yet only the second sees more. Nor
// does width alone, as 2560x1600 keeps the base size.
TEST(cameraFollowSizing, TallHighResolutionScreensSeeMore) {
    struct Case {
        int w, h;
        float size, k;
    } cases[] = {
        {2048, 1536, 11.25f, 1.3333334f},
        {1920, 1080, 8.4375f, 1.0f},
        {2560, 1600, 8.4375f, 1.0f},
        {1600, 1200, 8.4375f, 1.0f},
        {1920, 1440, 11.25f, 1.3333334f},
        {1920, 2400, 12.0f, 12.0f / 8.4375f},  // capped
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.w);
        float k = 0;
        EXPECT_NEAR(cameraFollow::SizeForScreen(c.w, c.h, 8.4375f, k), c.size, 1e-4f);
        EXPECT_NEAR(k, c.k, 1e-4f);
    }
}

class cameraFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineConfig c;
        c.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(c);
        hero = eng::GameObject::create("Hero");
        cam_go = eng::GameObject::create("Main Camera");
        // The object stays inactive while it is put together, so that cameraFollow starts up with
        // its target and its bounds child in place. That child must be the first one, at place 0.
        cam_go->set_active(false);
        camera = cam_go->add_component<eng::Camera>();
        camera->set_pixel_size(1280, 720);
        eng::GameObject::create("CameraBounds")->transform().set_parent(&cam_go->transform());
        follow = cam_go->add_component<cameraFollow>();
        follow->target = hero;
        cam_go->set_active(true);
        // Set after activation, so that it replaces any size chosen during start-up. The expected
        // values below depend on it.
        camera->orthographic_size = 5.0f;  // 8.89 x 5 half extents
        follow->smoothSpeed = 1.0f;
    }
    void TearDown() override { engine.reset(); }
    eng::Vec2 at() { return cam_go->transform().position(); }
    std::unique_ptr<eng::Engine> engine;
    eng::GameObject* hero = nullptr;
    eng::GameObject* cam_go = nullptr;
    eng::Camera* camera = nullptr;
    cameraFollow* follow = nullptr;
};

TEST_F(cameraFollowTest, EasesByItsSpeedAddsShakeAndLeansTowardTheShiftTarget) {
    hero->transform().set_position({10, 0});
    // A quarter of the way from 0 to 10 is 2.5. The speed acts as a fraction held between 0 and 1,
    // as the next two calls show.
    follow->smoothSpeed = 0.25f;
    follow->SmoothFollow();
    EXPECT_NEAR(at().x, 2.5f, 1e-5f);
    follow->smoothSpeed = -1.0f;  // below 0: stays
    follow->SmoothFollow();
    EXPECT_NEAR(at().x, 2.5f, 1e-5f);
    follow->smoothSpeed = 5.0f;  // above 1: jumps
    // The shake is added on top of the followed position, 10 + 0.5, and is gone again once it
    // returns to 0.
    follow->shake = 0.5f;
    follow->SmoothFollow();
    EXPECT_NEAR(at().x, 10.5f, 1e-5f);
    follow->shake = 0.0f;
    auto* boss = eng::GameObject::create("Boss");
    // The boss is 20 units above the hero, but the camera rises by 7, so it leans toward the boss
    // without leaving the hero.
    boss->transform().set_position({10, 20});
    follow->shiftTarget = boss;
    follow->SmoothFollow();
    EXPECT_NEAR(at().x, 10.0f, 1e-5f);
    EXPECT_NEAR(at().y, 7.0f, 1e-5f);
    // With no distance between the two there is no direction to lean in. The result must be the
    // hero's own position, and a NaN would fail the check too.
    boss->transform().set_position({10, 0});  // on the hero: no lean
    follow->SmoothFollow();
    EXPECT_NEAR(at().y, 0.0f, 1e-5f);
    // The visible rectangle moves with the camera: 17.78 units wide, with its left edge at 10 -
    // 8.89, about 1.11.
    EXPECT_NEAR(camera->world_rect().w, 10.0f * 1280.0f / 720.0f, 1e-3f);
    EXPECT_NEAR(camera->world_rect().x, 10.0f - 5.0f * 1280.0f / 720.0f, 1e-3f);
}

TEST_F(cameraFollowTest, ClampedToTheLevelBoundsWithTheLowerBoundWinning) {
    auto* level_go = eng::GameObject::create("LevelSettings");
    // Kept inactive, so that the level's own start-up stays out of the test and Instance is set by
    // hand below.
    level_go->set_active(false);
    auto* level = level_go->add_component<LevelSettings>();
    level->PlayerOutOfBoundsX = 20;
    level->PlayerOutOfBoundsY = 10;
    LevelSettings* was = LevelSettings::Instance.get();
    LevelSettings::Instance = level;
    hero->transform().set_position({100, -100});
    follow->SmoothFollow();
    // Half the view is 8.89 wide, so the right limit is 20 - 8.89 + 4, about 15.11. The lower
    // limit is 5 - 10 - 2, or -7.
    EXPECT_NEAR(at().x, 20.0f - 5.0f * 1280.0f / 720.0f + 4.0f, 1e-4f);
    EXPECT_NEAR(at().y, 5.0f - 10.0f - 2.0f, 1e-4f);
    // The lower limit becomes 5 - 1 - 2, or 2, so the camera ends well above a hero at -100.
    level->PlayerOutOfBoundsY = 1;  // a view taller than the area: below it, the lower bound
    hero->transform().set_position({0, -100});
    follow->SmoothFollow();
    EXPECT_NEAR(at().y, 5.0f - 1.0f - 2.0f, 1e-4f);
    // Instance is static and would otherwise still point at this test's level when later tests
    // run.
    LevelSettings::Instance = was;
}

TEST(cameraFollowSetup, AMissingBoundsChildIsReported) {
    eng::EngineConfig c;
    c.clock = std::make_shared<eng::ManualClock>();
    eng::Engine engine(c);
    // The capture must exist before the component is added, because the error is logged during
    // add_component, with no frame stepped.
    testing_support::LogCapture log;
    auto* go = eng::GameObject::create("Main Camera");
    go->add_component<eng::Camera>();
    go->add_component<cameraFollow>();
    EXPECT_TRUE(log.has("The CameraBounds go was not found at place 0 in camera childs"));
}

}  // namespace
}  // namespace vexlo
