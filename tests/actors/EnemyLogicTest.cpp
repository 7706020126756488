/*
 * Checks the behaviour shared by enemies: set-up, steering, knock-back, wrapping around the
 * camera, contact damage and removal. Most tests spawn an enemy through the level and then call
 * its update or contact methods directly, without physics. Slow work runs only on the step whose
 * shared index equals the enemy's phase, so tests set that run-wide index to force or hold back a
 * slow update. The last fixture repeats the contact damage with a real physics world, for several
 * pairs of body types.
 */
#include <gtest/gtest.h>

#include "control/LevelFixture.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace vexlo {
namespace {

using eng::Vec2;

// A breakable object that counts the damage it takes.
struct Crate : eng::ComponentOf<Crate>, IDamageable {
    static constexpr const char* TypeName = "TestCrate";
    float hits = 0;
    float hp() const override { return 1; }
    void set_hp(float) override {}
    bool is_alive() const override { return true; }
    // The qualified call matters: a plain transform() here would call this same override again
    // without end.
    eng::Transform& transform() const override { return Component::transform(); }
    int PenetrationCost() const override { return 1; }
    void setDefaultColor(eng::Color) override {}
    // Returns the running total, not the single hit, so a test can read the accumulated damage
    // from hits.
    float applyDamage(float d, bool, Vec2, bool, int) override { return hits += d; }
};

class EnemyLogicTest : public testing::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // Spawning goes through the level, so it has to exist before a test body starts.
        make_level();
        frames(1);
    }
    // A set-up enemy at `pos` from a template configured by `configure`.
    EnemyLogic& spawn(Vec2 pos, const std::function<void(EnemyLogic&)>& configure = {},
                      std::optional<EnemyChanges> changes = std::nullopt) {
        eng::GameObject& t = enemy_template("Enemy" + std::to_string(++made_), configure);
        eng::GameObject* go = level->generate_enemy(t, pos, nullptr, changes);
        level->RegisterRuntimeAddedEnemy(go->get_component<EnemyLogic>());
        // The enemy is already set up when it is returned; tests read its phase and computed hit
        // points at once, without a frame in between.
        return *go->get_component<EnemyLogic>();
    }
    int made_ = 0;
};

TEST_F(EnemyLogicTest, PhasesAreHandedOutInTurnAcrossTwelveSteps) {
    // The counter is static and shared by the enemies of the whole process, so it is put back to
    // -1 to make the next enemy take phase 0. Thirteen spawns then get 0 to 11 and 0 again.
    EnemyLogic::UPDATE_INDEX_ENEMY_COUNTER = -1;
    std::vector<int> phases;
    for (int i = 0; i < 13; ++i) phases.push_back(spawn({0, 0}).slow_update_index);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(phases[i], i);
    EXPECT_EQ(phases[12], 0);
    // A second set-up changes nothing.
    EnemyLogic& e = *level->registry.all_enemies.live().back();
    // Taking a phase on the repeated call would move this enemy, and the counter, from 0 to 1.
    e.Initialize();
    EXPECT_EQ(e.slow_update_index, 0);
    EXPECT_EQ(EnemyLogic::UPDATE_INDEX_ENEMY_COUNTER, 0);
}

TEST_F(EnemyLogicTest, ModifiersTruncateAndLevelFeaturesRoundHalfToEven) {
    EnemyChanges c;
    c.hp_percent = 150;
    c.speed_percent = 50;
    c.speed_plus = 1;
    // Speed is scaled before the flat bonus is added: 4 * 0.5 + 1 = 3, whereas the other order
    // would give 2.5.
    EnemyLogic& a = spawn({0, 0}, [](EnemyLogic& e) { e.max_hp = 3; e.baseSpeed = 4.0f; }, c);
    EXPECT_EQ(a.max_hp_c, 4);  // 4.5 truncated
    EXPECT_FLOAT_EQ(a.movementSpeed_c, 3.0f);
    // The level is set before spawning because the feature is worked out during set-up. Both
    // copies of the feature apply, one after the other.
    hero->level = 5;
    EnemyLogic& b = spawn({0, 0}, [](EnemyLogic& e) {
        e.max_hp = 5;
        EnemyLogic::EnemyFeature f;
        f.type = EnemyLogic::EnemyFeature::FeatureType::HpXLevel;
        f.value1 = 2.5f;
        e.features = {f, f};
    });
    EXPECT_EQ(b.max_hp_c, 125);  // 5 * 5 * 5: the hero's level lies inside [2.5, 9999]
    // Level 1 is below the feature's lower bound, so the factor is raised to 2.5 and the product
    // is 5 * 2.5 = 12.5.
    hero->level = 1;
    EnemyLogic& d = spawn({0, 0}, [](EnemyLogic& e) {
        e.max_hp = 5;
        EnemyLogic::EnemyFeature f;
        f.type = EnemyLogic::EnemyFeature::FeatureType::HpXLevel;
        f.value1 = 2.5f;
        e.features = {f};
    });
    EXPECT_EQ(d.max_hp_c, 12);  // 12.5 to even
}

TEST_F(EnemyLogicTest, SteersAtThePredictedHeroAndMovesEveryStep) {
    EnemyLogic& e = spawn({10, 0}, [](EnemyLogic& en) { en.baseSpeed = 5.0f; });
    // With 2 seconds of prediction the aim point is (0, 5) * 2 = (0, 10), ahead of the hero at the
    // origin.
    hero->prediction_effect = {0, 5};
    e.PREDICTION_TIME_SECONDS = 2.0f;
    GameLogic::run.slow12_update_index = e.slow_update_index;
    e.SlowUpdate();
    Vec2 want = (Vec2{0, 10} - Vec2{10, 0}).normalized();
    EXPECT_NEAR(e.control_direction.x, want.x, 1e-5f);
    EXPECT_NEAR(e.control_direction.y, want.y, 1e-5f);
    // Moves the shared index one past the enemy's phase, wrapping from 11 to 0, so this update
    // does no slow work. The enemy still has to move 5 * 0.02 = 0.1.
    GameLogic::run.slow12_update_index = (e.slow_update_index + 1) % 12;
    e.FixedUpdateGamelogic();
    EXPECT_NEAR(Vec2::distance(e.transform().position(), {10, 0}), 5.0f * 0.02f, 1e-5f);
}

TEST_F(EnemyLogicTest, CommonDirectionsPointTheirWayAndUpIsUp) {
    using CD = EnemySpawnEvent::CommonDirection;
    struct Case {
        CD dir;
        Vec2 want;
    };
    // The charge case depends on the spawn point: from (3, 0) the hero at the origin lies to the
    // left, hence (-1, 0).
    for (Case c : {Case{CD::Left, {-1, 0}}, Case{CD::Right, {1, 0}}, Case{CD::Up, {0, 1}}, Case{CD::Down, {0, -1}},
                   Case{CD::PlayerThenStraightCharge, {-1, 0}}}) {
        EnemyLogic& e = spawn({3, 0});
        e.SetupCommonDirection(c.dir);
        EXPECT_EQ(e.targetType, EnemyLogic::TargetType::None);
        EXPECT_NEAR(e.control_direction.x, c.want.x, 1e-6f) << static_cast<int>(c.dir);
        EXPECT_NEAR(e.control_direction.y, c.want.y, 1e-6f) << static_cast<int>(c.dir);
        EXPECT_EQ(e.last_control_direction, e.control_direction);
    }
}

TEST_F(EnemyLogicTest, KickBackCarriesAboutItsDistanceWhileSteeringIsHeld) {
    // Half the push is resisted, so 2 becomes 1 unit, carried over 0.18 seconds at about 5.56
    // units per second.
    EnemyLogic& e = spawn({0, 0}, [](EnemyLogic& en) { en.resistanceToKickback = 0.5f; });
    e.targetType = EnemyLogic::TargetType::None;
    GameLogic::run.slow12_update_index = 12;  // no slow update on these steps
    e.KickBack({2, 0});
    EXPECT_TRUE(e.stopMovement);
    EXPECT_NEAR(e.stopMovement_timer, 0.18f, 1e-6f);
    ASSERT_EQ(e.effects.size(), 1u);
    EXPECT_NEAR(e.effects[0].X, 1.0f / 0.18f, 1e-3f);
    // Fifteen steps last 0.3 seconds, well past the 0.18 of the push, so the halt and the effect
    // must both be gone. One step covers about 0.11, and the tolerance of 0.12 allows the push to
    // be one step longer or shorter.
    for (int i = 0; i < 15; ++i) e.FixedUpdateGamelogic();
    EXPECT_NEAR(e.transform().position().x, 1.0f, 0.12f);
    EXPECT_FALSE(e.stopMovement);
    EXPECT_TRUE(e.effects.empty());
    EnemyLogic& immune = spawn({0, 0}, [](EnemyLogic& en) { en.resistanceToKickback = 1.0f; });
    immune.KickBack({2, 0});
    EXPECT_FALSE(immune.stopMovement);
    EXPECT_TRUE(immune.effects.empty());
}

TEST_F(EnemyLogicTest, LeavingTheCameraBandWrapsToTheOppositeEdge) {
    // The numbers below rest on this view, which spans -8 to 8 across and -5 to 5 up. An enemy is
    // left alone until it is more than 12 beyond a side or 6 beyond the top or bottom.
    ASSERT_EQ(level->camera_view(), (eng::Rect{-8, -5, 16, 10}));
    EnemyLogic& e = spawn({-8 + 16 + 12 + 0.5f, 2});
    e.control_direction = {0.6f, 0.8f};
    e.CheckIfLeftCamera();
    Vec2 p = e.transform().position();
    // The landing spot is checked as a strip up to 6 wide outside the left edge, at a height
    // within the view. Only the heading's component along the crossed axis changes sign.
    EXPECT_LE(p.x, -8.0f);
    EXPECT_GE(p.x, -8.0f - 6.0f);
    EXPECT_GE(p.y, -5.0f);
    EXPECT_LE(p.y, 5.0f);
    EXPECT_NEAR(e.control_direction.x, -0.6f, 1e-6f);
    EXPECT_NEAR(e.control_direction.y, 0.8f, 1e-6f);
    // Inside the band nothing happens; below it the enemy comes back above the view.
    e.transform().set_position({0, -5 - 5.9f});
    // At -10.9 the enemy is 5.9 below the view, still inside the band of 6; the next position, 6.1
    // below, is just outside it.
    e.CheckIfLeftCamera();
    EXPECT_EQ(e.transform().position(), (Vec2{0, -10.9f}));
    e.transform().set_position({0, -5 - 6.1f});
    e.CheckIfLeftCamera();
    EXPECT_GE(e.transform().position().y, 5.0f);
    EXPECT_LE(e.transform().position().y, 5.0f + 3.0f);
    EXPECT_NEAR(e.control_direction.y, -0.8f, 1e-6f);
}

TEST_F(EnemyLogicTest, DespawningEnemiesAreDestroyedInsteadOfWrapped) {
    ASSERT_EQ(level->camera_view(), (eng::Rect{-8, -5, 16, 10}));
    EnemyLogic& e = spawn({40, 0}, [](EnemyLogic& en) { en.destroyOnDespawn = true; });
    eng::GameObject* go = &e.game_object();
    e.CheckIfLeftCamera();
    // Destruction is deferred to a later frame, so the object can still be asked whether it is
    // pending.
    EXPECT_TRUE(go->destroy_pending());
}

TEST_F(EnemyLogicTest, HaltsKeepTheLongestAndFreezesHoldTheirTint) {
    EnemyLogic& e = spawn({0, 0});
    const eng::Color blue{0, 0, 1, 1};
    e.StopMovement(2.0f, blue, true);
    // A shorter halt without tint or freeze must not weaken the running one: time, tint and frozen
    // state all stay as the first call set them.
    e.StopMovement(1.0f, std::nullopt, false);
    EXPECT_FLOAT_EQ(e.stopMovement_timer, 2.0f);
    EXPECT_TRUE(e.stopMovementFrozen);
    EXPECT_EQ(e.sprite_renderer()->color, blue);
    // Phases run from 0 to 11, so an index of 12 matches no enemy and slow updates stay out of the
    // way.
    GameLogic::run.slow12_update_index = 12;
    // 99 steps make 1.98 seconds, just short of the halt, and three more make 2.04. The exact
    // boundary at 100 steps is left out because summed floats may fall on either side of it.
    for (int i = 0; i < 99; ++i) e.FixedUpdateGamelogic();
    EXPECT_TRUE(e.stopMovement);
    for (int i = 0; i < 3; ++i) e.FixedUpdateGamelogic();
    EXPECT_FALSE(e.stopMovement);
    EXPECT_FALSE(e.stopMovementFrozen);
    EXPECT_EQ(e.sprite_renderer()->color, e.defaultColor);
}

TEST_F(EnemyLogicTest, ContactHurtsTheHeroAtMostOncePerStepAndKeepsHurtingWhileTouching) {
    EnemyLogic& e = spawn({0, 0}, [](EnemyLogic& en) { en.damage = 10; });
    const float full = hero->hp();
    frames(1);  // one fixed step
    // Three reports within one fixed step, a begin and two stays, cost the hero one hit. The frame
    // further down opens a new step, in which a single stay hurts again.
    e.hero_contact_begin(*hero_object);
    e.hero_contact_stay(*hero_object, true);
    e.hero_contact_stay(*hero_object, true);
    EXPECT_FLOAT_EQ(hero->hp(), full - 10 * GameLogic::damageFixMultiplier);
    frames(1);
    e.hero_contact_stay(*hero_object, true);
    EXPECT_FLOAT_EQ(hero->hp(), full - 20 * GameLogic::damageFixMultiplier);
    // A new step begins, so a hit would be allowed again. That leaves the touching flag and then
    // the freeze as the reasons why the hero loses nothing more.
    frames(1);
    e.hero_contact_stay(*hero_object, false);  // reported but no longer touching
    e.StopMovement(1.0f, std::nullopt, true);   // frozen enemies hurt nobody
    e.hero_contact_begin(*hero_object);
    e.hero_contact_stay(*hero_object, true);
    EXPECT_FLOAT_EQ(hero->hp(), full - 20 * GameLogic::damageFixMultiplier);
}

TEST_F(EnemyLogicTest, PushedBreakableObjectsTakeDamageEverySixteenthUpdate) {
    EnemyLogic& e = spawn({0, 0}, [](EnemyLogic& en) { en.damageToDestructable = 3.9f; });
    auto* crate_go = eng::GameObject::create("Crate");
    crate_go->set_tag("Destructable");
    Crate* crate = crate_go->add_component<Crate>();
    GameLogic::run.slow12_update_index = 12;
    // Contact is reported before each update, yet the first fifteen do no damage. The sixteenth
    // deals 3.9 cut down to 3 and empties the list of touched objects.
    for (int i = 0; i < 15; ++i) {
        e.destructable_contact(*crate_go);
        e.FixedUpdateGamelogic();
    }
    EXPECT_FLOAT_EQ(crate->hits, 0.0f);
    e.destructable_contact(*crate_go);
    e.FixedUpdateGamelogic();
    EXPECT_FLOAT_EQ(crate->hits, 3.0f);
    EXPECT_TRUE(e.collided_destructables.empty());
}

TEST_F(EnemyLogicTest, PausedGameLeavesEnemiesUntouched) {
    EnemyLogic& e = spawn({5, 0});
    e.applyDamage(1, false, {}, false, 0);
    GameLogic::run.Paused = true;
    // The update is called directly, so the pause has to be respected inside it and not just by
    // whoever normally calls it.
    for (int i = 0; i < 20; ++i) e.FixedUpdateGamelogic();
    EXPECT_EQ(e.flash_duration, 0);
    EXPECT_EQ(e.transform().position(), (Vec2{5, 0}));
}

// Removal takes two stages: the frame that destroys the object only queues it in destroyedEnemies,
// and the next level update takes it out of the registries and empties the queue.
TEST_F(EnemyLogicTest, DestroyedEnemiesLeaveTheRegistriesAtTheNextLevelUpdate) {
    EnemyLogic& e = spawn({0, 0});
    level->registry.enemies_toward_enemy_cap.add(&e.game_object());
    eng::destroy(&e.game_object());
    frames(1);
    EXPECT_EQ(level->registry.destroyedEnemies.size(), 1u);
    level->FixedUpdateGamelogicUpdate();
    EXPECT_EQ(level->registry.all_enemies.size(), 0u);
    EXPECT_EQ(level->registry.enemies_toward_enemy_cap.size(), 0u);
    EXPECT_TRUE(level->registry.destroyedEnemies.empty());
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

class EnemyContactPhysicsTest : public testing::LevelFixture {};

// Trigger contacts must hurt whatever moves the two bodies, including an enemy without a body of
// its own and a static one met by a dynamic hero.
TEST_F(EnemyContactPhysicsTest, TriggerContactsHurtTheHeroForEveryPairOfBodyTypes) {
    using eng::BodyType;
    struct Pair {
        std::optional<BodyType> enemy;  // none: a static collider without a body
        BodyType hero;
    };
    const std::vector<Pair> pairs = {{BodyType::Kinematic, BodyType::Kinematic}, {std::nullopt, BodyType::Kinematic},
                                     {BodyType::Dynamic, BodyType::Kinematic},   {BodyType::Kinematic, BodyType::Dynamic},
                                     {BodyType::Static, BodyType::Dynamic}};
    eng::PhysicsWorld world;
    make_level();
    hero_object->add_component<eng::CircleCollider2D>()->set_radius(0.5f);
    auto* hero_body = hero_object->add_component<eng::Rigidbody2D>();
    frames(1);
    for (const Pair& p : pairs) {
        hero_body->set_body_type(p.hero);
        // Without gravity a dynamic hero does not fall away from the enemy while the steps are
        // counted.
        hero_body->set_gravity_scale(0.0f);
        eng::GameObject& t = enemy_template("Touch", [&](EnemyLogic& e) {
            e.damage = 10;
            e.baseSpeed = 0.0f;
            if (p.enemy) e.game_object().add_component<eng::Rigidbody2D>()->set_body_type(*p.enemy);
            auto* c = e.game_object().add_component<eng::CircleCollider2D>();
            c->set_radius(0.5f);
            c->set_is_trigger(true);
        });
        // At 0.3 apart the two circles of 0.5 overlap from the start, and with a base speed of 0
        // the enemy stays there.
        eng::GameObject* go = level->generate_enemy(t, {0.3f, 0}, nullptr, std::nullopt);
        level->RegisterRuntimeAddedEnemy(go->get_component<EnemyLogic>());
        const float before = hero->hp();
        // Each round is one frame and one physics step and must cost one hit, so three rounds cost
        // 3 * 10 times the damage multiplier.
        for (int i = 0; i < 3; ++i) {
            frames(1);
            world.simulate(0.02f);
        }
        EXPECT_NEAR(before - hero->hp(), 3 * 10 * GameLogic::damageFixMultiplier, 1e-3f)
            << "enemy body " << (p.enemy ? static_cast<int>(*p.enemy) : -1) << ", hero body " << static_cast<int>(p.hero);
        // The frame completes the destruction and the extra physics step follows it, so the next
        // pair starts without the old enemy's contact.
        eng::destroy(go);
        frames(1);
        world.simulate(0.02f);
    }
}

}  // namespace
}  // namespace vexlo
