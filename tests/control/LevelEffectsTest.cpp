// The level reaching its effects: the caps and decal thresholds the performance flags
// set, the effects' rounds of the level's step, the camera's and the animator's part in
// scripted actions, and the effects' class state going with the controllers'.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "control/GameObjectPool.h"
#include "control/LevelFixture.h"
#include "control/TriggeredAction.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/AnimationData.h"
#include "presentation/ArrowBehaviour.h"
#include "presentation/Camera_Effects.h"
#include "presentation/DamageBehaviour.h"
#include "presentation/FadeInOut.h"
#include "presentation/SpriteAnimator.h"
#include "presentation/cameraFollow.h"

namespace vexlo {
namespace {

using P = PerformanceOptions;

// Adds to the level fixture what these tests change beyond it: the four performance flags, which
// are static and would otherwise carry over into the next test, and a hero collider to touch
// triggers with.
class LevelEffectsTest : public testing::LevelFixture {
protected:
    // The base runs first because it builds the engine. The flags are saved here by position, and
    // TearDown writes them back in the same order, so a new flag needs a matching slot in both
    // places and in the array's size.
    void SetUp() override {
        LevelFixture::SetUp();
        FadeInOut::ResetClassState();
        saved = {P::ManyEnemies, P::ManyDrops, P::DirtMorePersistent, P::ShowDamage};
    }
    void TearDown() override {
        P::ManyEnemies = saved[0], P::ManyDrops = saved[1], P::DirtMorePersistent = saved[2], P::ShowDamage = saved[3];
        FadeInOut::ResetClassState();
        LevelFixture::TearDown();
    }
    // A trigger on an object of its own that runs one action when the hero touches it.
    TriggeredAction& touch_trigger(const char* name, ActivatedAction a) {
        // Needs a running engine. The returned reference stays good only until the trigger fires,
        // since a trigger that fires once removes itself.
        eng::GameObject* go = eng::GameObject::create(name);
        auto* t = go->add_component<TriggeredAction>();
        t->trigger.type = ActivationTrigger::TriggerType::OnPlayerTouch;
        t->actions = {a};
        return *t;
    }
    // Calls the trigger's enter handler directly, so no physics world is needed. The frame before
    // lets freshly made objects start; the frame after lets the action's results settle before the
    // caller checks them. Call make_level first, because the collider is added to its hero.
    void touch(TriggeredAction& t) {
        if (!hero_collider) hero_collider = hero_object->add_component<eng::CircleCollider2D>();
        frames(1);
        t.on_trigger_enter(*hero_collider);
        frames(1);
    }

    // Order: ManyEnemies, ManyDrops, DirtMorePersistent, ShowDamage.
    std::array<bool, 4> saved{};
    // Made on the first touch and reused by later ones in the same test; null until then.
    eng::Collider2D* hero_collider = nullptr;
};

TEST_F(LevelEffectsTest, CapsAndDecalThresholdsFollowTheFlagsAtTheStartAndWhenTheyChange) {
    // The flags go down before the level exists, so its start picks the performance values. Every
    // quality value differs from its performance partner, so a mixed-up pair would show.
    P::ManyEnemies = P::ManyDrops = P::DirtMorePersistent = false;
    make_level([](LevelSettings& l) {
        l.enemy_cap_quality = 320, l.enemy_cap_performance = 110;
        l.max_exp_drops_quality = 210, l.max_exp_drops_performance = 90;
        l.max_gold_drops_quality = 220, l.max_gold_drops_performance = 80;
        l.particle_limits_percent_quality = 40.0f, l.particle_limits_percent_performance = 33.3f;
    });
    frames(1);
    ASSERT_EQ(LevelSettings::Instance.get(), level);
    // The decal threshold works out at five per percent with the fraction dropped: 33.3 gives
    // 166.5, kept as 166, and 40 gives 200 further down.
    EXPECT_EQ((std::array<int, 4>{level->_enemy_cap, level->_max_exp_drops, level->_max_gold_drops,
                                  FadeInOut::option_defcon3_start}),
              (std::array<int, 4>{110, 90, 80, 166}));
    // As the performance screen applies them: each flag, then its hook.
    P::ManyEnemies = P::ManyDrops = P::DirtMorePersistent = true;
    // Setting a flag moves no cap by itself; the hook does. ManyDrops is already true here, yet
    // the experience cap stays at 90 until its own hook runs.
    P::ManyEnemiesChanged();
    EXPECT_EQ(level->_enemy_cap, 320);
    EXPECT_EQ(level->_max_exp_drops, 90) << "one flag changes only its own caps";
    P::ManyDropsChanged();
    P::DirtMorePersistentChanged();
    EXPECT_EQ((std::array<int, 4>{level->_enemy_cap, level->_max_exp_drops, level->_max_gold_drops,
                                  FadeInOut::option_defcon3_start}),
              (std::array<int, 4>{320, 210, 220, 200}));
}

// Damage numbers move on the 3-step round of the level's step, decal faders on the
// 12-step one; nothing else moves them here.
TEST_F(LevelEffectsTest, TheLevelsStepRunsNumbersAndFadersOnTheirOwnRounds) {
    auto digit = std::make_unique<eng::GameObject>("Digit");
    digit->add_component<eng::SpriteRenderer>();
    eng::GameObject& digit_t = engine->templates().add("Digit", std::move(digit));
    auto* pool = eng::GameObject::create("Pool")->add_component<GameObjectPool>();
    pool->damageNumberTemplate = &digit_t;
    // The dirt pool is created up front so that the ended decal has somewhere to go; the last
    // check of this test counts it there.
    pool->CreateDynamicPool(this, GameObjectPool::ParticleDirtPoolKey);
    make_level();
    frames(1);
    P::ShowDamage = true;
    DamageBehaviour* number = DamageBehaviour::Show({1.0f, 2.0f}, 5, eng::Color::white());
    ASSERT_NE(number, nullptr);
    eng::GameObject* decal = eng::GameObject::create("Decal");
    // Kept inactive while the fader is added and given its times, so that it becomes active with
    // its final settings and not the defaults.
    decal->set_active(false);
    decal->add_component<eng::SpriteRenderer>();
    auto* fader = decal->add_component<FadeInOut>();
    fader->life = 0.3f, fader->fadeInDuration = 0.1f, fader->fadeOutDuration = 0.1f, fader->isParticleDirt = true;
    decal->set_active(true);

    // -1 means still showing. The loop stops once both have ended, or after 120 steps, which hold
    // 40 turns of the 3-step round and 10 of the 12-step one.
    int number_ended = -1, decal_ended = -1;
    for (int step = 0; step < 120 && (number_ended < 0 || decal_ended < 0); ++step) {
        // Read before both the frame and the level step, so a move made by either one outside the
        // damage round is caught.
        const float y = number->transform().position().y;
        frames(1);
        level_steps(1);
        // level_steps advances the rounds before it updates the level, so afterwards these fields
        // still name the round that has just run.
        const bool damages_round = GameLogic::run.slow3_update_round == FixedUpdate3Rounds::UpdateDamages;
        const bool faders_round = GameLogic::run.slow12_update_round == FixedUpdate12Rounds::UpdateFaders;
        if (number_ended < 0) {
            if (!damages_round) {
                EXPECT_EQ(number->transform().position().y, y) << "step " << step;
            }
            // An ended number is switched off, not destroyed, which is why its transform can still
            // be read after the loop.
            if (!number->game_object().active_self()) {
                EXPECT_TRUE(damages_round) << "step " << step;
                number_ended = step;
            }
        }
        if (decal_ended < 0 && !decal->active_self()) {
            EXPECT_TRUE(faders_round) << "step " << step;
            decal_ended = step;
        }
    }
    // Fails both for a number that never ended (-1) and for one that ended on the very first step
    // (0).
    EXPECT_GT(number_ended, 0);
    EXPECT_GT(number->transform().position().y, 2.0f) << "the number rose before it ended";
    EXPECT_GT(decal_ended, 0);
    EXPECT_EQ(pool->dinamicPools.at(GameObjectPool::ParticleDirtPoolKey)->pool.size(), 1u);
}

TEST_F(LevelEffectsTest, ScriptedArrowsAnimationsAndWeatherReachTheCameraAndTheAnimator) {
    make_level();
    frames(1);
    // Drops anything logged during setup, because the list is compared whole, order included.
    warnings.clear();
    using AT = ActivatedAction::ActionType;
    ActivatedAction arrow;
    arrow.action_type = AT::CreateArrow;
    ActivatedAction weather;
    weather.action_type = AT::ChangeWeatherToXPowerY;
    weather.X = 1.0f, weather.Y = 3.0f;
    ActivatedAction animate;
    animate.action_type = AT::PlayAnimation;
    animate.S = "Open";

    // Without a camera follower or camera effects: each says why it did nothing.
    touch(touch_trigger("Chest", arrow));
    touch(touch_trigger("Cloud", weather));
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "Scripted arrow on Chest: the camera has no arrow template",
                            "Scripted weather change on Cloud: no camera weather or no weather 1"}));

    // With one: an arrow under the follower, pointing at the trigger's object.
    auto tpl = std::make_unique<eng::GameObject>("Arrow");
    tpl->add_component<ArrowBehaviour>();
    eng::GameObject::create("CameraBounds", &camera->game_object());
    camera->game_object().add_component<cameraFollow>()->arrowPrefab = &engine->templates().add("Arrow", std::move(tpl));
    TriggeredAction& chest = touch_trigger("Chest2", arrow);
    // Taken before the touch, since chest must not be used once its trigger has fired.
    eng::GameObject* chest_object = &chest.game_object();
    touch(chest);  // a trigger that fires once removes itself
    // The search starts at the camera's object, so an arrow created anywhere else in the scene
    // would not be counted.
    auto arrows = camera->game_object().get_components_in_children<ArrowBehaviour>(false);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0]->targetToFollow.get(), chest_object);

    // An animator not yet set up is bound to its object's renderer and plays the clip.
    TriggeredAction& door = touch_trigger("Door", animate);
    auto* renderer = door.game_object().add_component<eng::SpriteRenderer>();
    auto* animator = door.game_object().add_component<SpriteAnimator>();
    // The sprite keeps this address rather than a copy, which lets the check below compare
    // pointers to prove that the clip's frame reached the renderer.
    eng::SpriteData frame_data;
    frame_data.name = "test/door";
    animator->animations.push_back(AnimationData("Open", {eng::Sprite(&frame_data)}, 12, AnimationType::ABCABC, false));
    ASSERT_FALSE(animator->initialized());
    touch(door);
    EXPECT_TRUE(animator->initialized());
    EXPECT_EQ(animator->spriteRenderer(), renderer);
    EXPECT_EQ(animator->current_animation_key, "Open");
    EXPECT_EQ(renderer->sprite.data(), &frame_data);
    // Still the two from the first half: neither the arrow nor the animation added a warning.
    EXPECT_EQ(warnings.size(), 2u);
}

// The engine and its objects stay alive throughout, so the cleared instance and list can only come
// from the reset, not from objects being destroyed. The asserts before it make sure there is
// something to clear.
TEST_F(LevelEffectsTest, ResettingTheControllersClassStateResetsTheEffectsToo) {
    auto* pool = eng::GameObject::create("Pool")->add_component<GameObjectPool>();
    auto digit = std::make_unique<eng::GameObject>("Digit");
    digit->add_component<eng::SpriteRenderer>();
    pool->damageNumberTemplate = &engine->templates().add("Digit", std::move(digit));
    auto* fx = eng::GameObject::create("Main Camera FX")->add_component<Camera_Effects>();
    frames(1);
    P::ShowDamage = true;
    ASSERT_NE(DamageBehaviour::Show({0, 0}, 3, eng::Color::white()), nullptr);
    frames(1);
    ASSERT_EQ(Camera_Effects::Instance.get(), fx);
    ASSERT_FALSE(DamageBehaviour::alldamages.empty());
    GameLogic::ResetClassState();
    EXPECT_EQ(Camera_Effects::Instance.get(), nullptr);
    EXPECT_TRUE(DamageBehaviour::alldamages.empty());
}

}  // namespace
}  // namespace vexlo
