// The boss-arrival cinematic: its delay, slow motion, camera lean, freeze and
// restore on real time, and a pause opened in the middle of it.
#include <gtest/gtest.h>

#include "control/LevelFixture.h"
#include "presentation/BossBulletTimeEffect.h"
#include "presentation/Camera_Effects.h"
#include "presentation/cameraFollow.h"

namespace vexlo {
namespace {

class BossBulletTimeEffectTest : public testing::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        make_level([this](LevelSettings& l) { l.camera = camera; });
        hero_object->add_component<eng::SpriteRenderer>();
        eng::GameObject* cam = &camera->game_object();
        eng::GameObject::create("CameraBounds", cam);
        follow = cam->add_component<cameraFollow>();
        follow->target = hero_object;
        follow->smoothSpeed = 0.2f;
        auto* overlay = eng::GameObject::create("xBossBulletTime", cam);
        overlay->add_component<eng::SpriteRenderer>()->color = {1, 1, 1, 0.9f};
        effect = overlay->add_component<BossBulletTimeEffect>();
        overlay->set_active(false);
        fx = cam->add_component<Camera_Effects>();
        fx->bullettime_instance = effect;
        eng::GameObject& wolf = enemy_template("Wolf");
        boss = spawn(wolf, {5, 0});
        other = spawn(wolf, {-3, 0});
        frames(1);
    }
    eng::GameObject* spawn(eng::GameObject& t, eng::Vec2 at) {
        eng::GameObject* go = level->generate_enemy(t, at, nullptr, std::nullopt);
        level->RegisterRuntimeAddedEnemy(go->get_component<EnemyLogic>());
        return go;
    }
    // Real seconds in frames of 0.01 s.
    void seconds(float s) { frames(static_cast<int>(s * 100.0f + 0.5f), 0.01f); }
    eng::SpriteRenderer* overlay() { return effect->game_object().get_component<eng::SpriteRenderer>(); }
    int order(eng::GameObject* go) { return go->get_component<eng::SpriteRenderer>()->order_in_layer; }

    cameraFollow* follow = nullptr;
    BossBulletTimeEffect* effect = nullptr;
    Camera_Effects* fx = nullptr;
    eng::GameObject* boss = nullptr;
    eng::GameObject* other = nullptr;
};

TEST_F(BossBulletTimeEffectTest, PlaysInOrderOnItsTimesAndPutsEverythingBack) {
    fx->ShowBossBulletTime(boss);
    EXPECT_TRUE(effect->game_object().active_self());
    EXPECT_FALSE(overlay()->enabled());
    seconds(0.9f);
    EXPECT_FALSE(overlay()->enabled());  // the delay of 1 s of game time
    seconds(0.11f);
    ASSERT_TRUE(overlay()->enabled());
    EXPECT_EQ(overlay()->color, (eng::Color{1, 1, 1, 0.9f}));
    EXPECT_NEAR(engine->time_scale(), 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(order(boss), 10);
    EXPECT_EQ(order(hero_object), 10);
    EXPECT_NEAR(boss->get_component<EnemyLogic>()->bullet_time_damage_multiplier, 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(follow->shiftTarget.get(), boss);
    EXPECT_FLOAT_EQ(follow->smoothSpeed, 0.03f);

    fx->ShowBossBulletTime(other);  // a second boss while it plays: ignored
    EXPECT_EQ(effect->enemies_to_allow.size(), 1u);

    seconds(0.2f);  // the freeze after 0.15 s of real time
    EnemyLogic* frozen = other->get_component<EnemyLogic>();
    EXPECT_TRUE(frozen->stopMovement);
    EXPECT_NEAR(frozen->stopMovement_timer, (4.0f - 0.15f - 1.0f - 1.0f) / 3.0f, 1e-5f);
    EXPECT_FALSE(boss->get_component<EnemyLogic>()->stopMovement);

    seconds(2.75f);  // 2.95 s in: still leaning
    EXPECT_EQ(follow->shiftTarget.get(), boss);
    seconds(0.1f);  // 3.05 s: the camera is released and the overlay fades
    EXPECT_EQ(follow->shiftTarget.get(), nullptr);
    EXPECT_LT(overlay()->color.a, 0.9f);
    seconds(0.9f);  // 3.95 s
    EXPECT_TRUE(overlay()->enabled());
    seconds(0.1f);  // restored at 4 s
    EXPECT_FALSE(overlay()->enabled());
    EXPECT_FALSE(effect->game_object().active_self());
    EXPECT_FLOAT_EQ(engine->time_scale(), 1.0f);
    EXPECT_EQ(order(boss), 0);
    EXPECT_EQ(order(hero_object), 0);
    EXPECT_FLOAT_EQ(boss->get_component<EnemyLogic>()->bullet_time_damage_multiplier, 1.0f);
    EXPECT_FLOAT_EQ(follow->smoothSpeed, 0.2f);  // the scene's own speed
    EXPECT_TRUE(effect->enemies_to_allow.empty());
    EXPECT_TRUE(GameLogic::CanPause());
}

TEST_F(BossBulletTimeEffectTest, BossesSeenDuringTheDelayJoinAndRestartIt) {
    fx->ShowBossBulletTime(boss);
    seconds(0.6f);
    fx->ShowBossBulletTime(other);
    seconds(0.6f);
    EXPECT_FALSE(overlay()->enabled());  // 1.2 s after the first, 0.6 s after the second
    seconds(0.45f);
    EXPECT_TRUE(overlay()->enabled());
    EXPECT_EQ(effect->enemies_to_allow.size(), 2u);
    EXPECT_EQ(follow->shiftTarget.get(), boss);  // the first one leads the camera
    seconds(0.2f);
    EXPECT_FALSE(other->get_component<EnemyLogic>()->stopMovement);  // a boss is not frozen
}

// A level-up opened in the middle pauses the game; the restore on real time must
// not start the game again behind the screen.
TEST_F(BossBulletTimeEffectTest, ARestoreDuringAPauseKeepsTheGameStopped) {
    fx->ShowBossBulletTime(boss);
    seconds(1.05f);
    ASSERT_TRUE(overlay()->enabled());
    seconds(1.0f);
    GameLogic::Pause();
    seconds(3.5f);  // the restore comes meanwhile
    EXPECT_FALSE(overlay()->enabled());
    EXPECT_EQ(engine->time_scale(), 0.0f);
    EXPECT_EQ(GameLogic::process.GamePlayFixedDeltaTime, 0.0f);
    EXPECT_EQ(GameLogic::process.s_currentSloMo, 1);
    GameLogic::UnPause();
    EXPECT_FLOAT_EQ(engine->time_scale(), 1.0f);
    EXPECT_FLOAT_EQ(GameLogic::process.GamePlayFixedDeltaTime, 0.02f);
}

}  // namespace
}  // namespace vexlo
