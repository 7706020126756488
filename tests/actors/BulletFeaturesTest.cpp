/*
 * Flies projectiles frame by frame in the weapons fixture's scene and checks what their features
 * do to flight, look and end. The usual test builds features with feature, launches through
 * flying, advances with frames at 0.02 s a step and reads the projectile's state. Tests that count
 * spawns must call with_game first, because the spawns wait in the queue of that GameLogic.
 * Planning and distance functions are also called directly, without waiting for a flight to show
 * their results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "WeaponsFixture.h"
#include "actors/BulletFeatures.h"
#include "control/TriggeredAction.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {
namespace {

using eng::Vec2;
using FT = BulletFeatureType;

class BulletFeaturesTest : public testing::WeaponsFixture {
protected:
    void TearDown() override {
        // Trails are switched by a static option, so it is put back for the tests that follow.
        PerformanceOptions::ProjectileTrails = false;
        // The static pointer is cleared before the object it points to is freed.
        GameLogic::Instance = nullptr;
        game_.reset();
        WeaponsFixture::TearDown();
    }
    static std::shared_ptr<BulletFeature> feature(FT t, float v1 = 0, float v2 = 0) {
        // value3, the object to spawn, is not set here; tests of spawning features fill it in
        // themselves.
        auto f = std::make_shared<BulletFeature>();
        f->type = static_cast<int32_t>(t);
        f->value1 = v1;
        f->value2 = v2;
        return f;
    }
    std::shared_ptr<WeaponStats> data(float speed = 5.0f) {
        auto d = std::make_shared<WeaponStats>();
        d->player = hero;
        d->speed_c = speed;
        return d;
    }
    // A projectile at `at` flying along dir with the given features.
    ProjectileBehaviour& flying(std::vector<std::shared_ptr<BulletFeature>> fs, Vec2 at, Vec2 dir,
                                std::shared_ptr<WeaponStats> d = {}, float life = 10.0f) {
        eng::GameObject* go = eng::instantiate(projectile_template(), at);
        auto* p = go->get_component<ProjectileBehaviour>();
        // The features must be in place before Setup, which prepares the flight from them: the
        // trail copies and the accelerated motion exist as soon as it returns.
        p->features = std::move(fs);
        p->Setup(d ? d : data(), dir, 0.0f, life, 1);
        return *p;
    }
    // The steps, from 1, at which the flight turned around.
    static std::vector<int> turns(const std::vector<Vec2>& dirs) {
        // A negative dot product means a turn of more than 90 degrees. With the launch direction
        // at index 0, index i is the direction after step i.
        std::vector<int> out;
        for (size_t i = 1; i < dirs.size(); ++i)
            if (eng::Vec2::dot(dirs[i], dirs[i - 1]) < 0.0f) out.push_back(static_cast<int>(i));
        return out;
    }
    // A game controller for the deferred spawns.
    size_t queued() const { return GameLogic::Instance ? GameLogic::Instance->InstantiateJobQueue.size() : 0; }
    // The fixture owns the controller and Instance only points to it; TearDown undoes both.
    void with_game() {
        game_ = std::make_unique<GameLogic>();
        GameLogic::Instance = game_.get();
    }
    std::unique_ptr<GameLogic> game_;
};

TEST_F(BulletFeaturesTest, BouncingKindsAreExactlyTheThreeBounces) {
    for (const EnumName& n : BulletFeatureTypeNames()) {
        const bool bounce = n.value >= 1 && n.value <= 3;
        EXPECT_EQ(IsBouncing(n.value), bounce) << n.name;
    }
}

TEST_F(BulletFeaturesTest, BounceAfterSecondsTurnsOnceThePeriodIsPassed) {
    struct Case {
        float seconds;
        std::vector<int> turn_steps;
    } cases[] = {
        {0.1f, {6, 12, 18, 24, 30}},
        {0.5f, {25}},  // 25 steps of 0.02 add up to just above 0.5
    };
    for (const Case& c : cases) {
        // A spread of 0 keeps the bounce exact, so the direction stays on the x axis.
        ProjectileBehaviour& p = flying({feature(FT::BounceAfterSeconds, c.seconds, 0)}, {0, 0}, {1, 0});
        std::vector<Vec2> dirs{p.direction};
        for (int i = 0; i < 30; ++i) {
            frames(1);
            dirs.push_back(p.direction);
        }
        // For 0.1 s the turn comes at step 6, not 5, because the period must be exceeded; the
        // count then starts again, giving 12, 18 and so on. For 0.5 s a second turn would fall
        // after the 30 steps watched here.
        EXPECT_EQ(turns(dirs), c.turn_steps) << c.seconds;
        EXPECT_NEAR(std::fabs(p.direction.x), 1.0f, 1e-5f) << "no spread: straight back";
    }
}

TEST_F(BulletFeaturesTest, BounceAfterPenetrationsFollowsThePierceList) {
    struct Case {
        float every;
        std::vector<int> bounce_at;  // pierce-list lengths after which it turned
    } cases[] = {
        {1, {1, 2, 3, 4}},
        {2, {3}},  // 3 mod 3 = 0 is below the last count 2
    };
    for (const Case& c : cases) {
        ProjectileBehaviour& p = flying({feature(FT::BounceAfterPenetrations, c.every, 0)}, {0, 0}, {1, 0});
        std::vector<int> got;
        for (int k = 1; k <= 4; ++k) {
            // No enemy is needed: an empty entry makes the list longer, which is what the feature
            // looks at. The cooldown list is kept at the same length.
            p.enemyPierced.emplace_back();
            p.enemyPierced_cooldown.push_back(100.0f);
            const Vec2 before = p.direction;
            // The feature is stepped directly, with no frame in between, so each pass shows the
            // effect of exactly one more pierce.
            BulletFeatures::step(p, *p.features[0]);
            if (Vec2::dot(before, p.direction) < 0.0f) got.push_back(k);
        }
        EXPECT_EQ(got, c.bounce_at) << c.every;
    }
}

TEST_F(BulletFeaturesTest, ScreenBounceTurnsOnlyWhenHeadingOut) {
    // The view is 16 by 10 around the origin; the margin is 1 tile.
    EXPECT_FLOAT_EQ(BulletFeatures::distance_to_screen_bounds(camera->world_rect(), {7.5f, 0}), 0.5f);
    // The right edge is at x = 8, so 7.5 is 0.5 inside and 9 is 1 outside, which counts as
    // negative.
    EXPECT_FLOAT_EQ(BulletFeatures::distance_to_screen_bounds(camera->world_rect(), {9, 0}), -1.0f);
    ProjectileBehaviour& p = flying({feature(FT::BounceOnScreen, 1, 0)}, {7.5f, 0}, {1, 0});
    frames(1);
    EXPECT_LT(p.direction.x, 0.0f) << "heading out inside the margin";
    // At speed 5 a step covers 0.1, so after three steps back the projectile is still beyond x =
    // 7, inside the margin. Without the heading check it would turn again here.
    for (int i = 0; i < 3; ++i) frames(1);
    EXPECT_LT(p.direction.x, 0.0f) << "still inside the margin, heading in: no second bounce";
    ProjectileBehaviour& q = flying({feature(FT::BounceOnScreen, 1, 0)}, {0, 0}, {1, 0});
    frames(1);
    EXPECT_GT(q.direction.x, 0.0f) << "far from the edges";
}

TEST_F(BulletFeaturesTest, AccelerationsClampTheirAxisThenAccelerate) {
    struct Case {
        FT type;
        float accel, cap;
        Vec2 dir;
        std::vector<Vec2> velocity;  // after each step
    } cases[] = {
        // Fired up at 10: clamped to 5, then falling by 0.2 per step.
        {FT::AccelerationY, -10, 5, {0, 1}, {{0, 4.8f}, {0, 4.6f}, {0, 4.4f}}},
        {FT::AccelerationX, 10, 3, {1, 0}, {{3.2f, 0}, {3.2f, 0}, {3.2f, 0}}},  // clamped before each push
        {FT::AccelerationForward, 10, 100, {1, 0}, {{10.2f, 0}, {10.4f, 0}, {10.6f, 0}}},
        {FT::AccelerationExitDirection, -10, 100, {0, 1}, {{0, 9.8f}, {0, 9.6f}, {0, 9.4f}}},
    };
    // A launch speed of 10 and an acceleration of 10 change the speed by 0.2 per step. With the
    // cap 3, 10 is cut to 3 and pushed to 3.2, and the next step cuts and pushes it the same way.
    // The cap of 100 is never reached, so those cases show the acceleration alone.
    for (const Case& c : cases) {
        ProjectileBehaviour& p = flying({feature(c.type, c.accel, c.cap)}, {0, 0}, c.dir, data(10.0f));
        // Setup must have switched to accelerated motion, or the velocity read below would not
        // drive the flight.
        ASSERT_TRUE(p.accelerated_motion);
        for (size_t i = 0; i < c.velocity.size(); ++i) {
            frames(1);
            EXPECT_NEAR(p.current_velocity_for_accelerated_motion.x, c.velocity[i].x, 1e-4f)
                << static_cast<int>(c.type) << " step " << i;
            EXPECT_NEAR(p.current_velocity_for_accelerated_motion.y, c.velocity[i].y, 1e-4f)
                << static_cast<int>(c.type) << " step " << i;
        }
    }
}

TEST_F(BulletFeaturesTest, SeekingTurnsTowardTheNearestEnemyAtItsTurnRate) {
    // Straight above the start while the projectile flies right, so seeking must turn it
    // counterclockwise, to a positive angle.
    enemy_at({0, 5});
    ProjectileBehaviour& p = flying({feature(FT::Seeking_NotImplementedYet, 90, 0)}, {0, 0}, {1, 0});
    frames(6);  // past the first allowed search
    const float angle = std::atan2(p.direction.y, p.direction.x) * eng::kRad2Deg;
    EXPECT_GT(angle, 0.5f);
    // Six steps at 90 degrees per second allow 10.8 degrees at most; the small extra is for
    // rounding.
    EXPECT_LT(angle, 90.0f * 0.02f * 6 + 0.01f) << "never faster than the turn rate";
}

TEST_F(BulletFeaturesTest, TrailAlphasAndOrders) {
    // Alpha is on a scale of 0 to 255 and the lists run from the oldest copy to the newest, so a
    // single copy gets the look of the newest. Zero copies give empty lists.
    struct Case {
        int n;
        std::vector<int> alpha, order;
    } cases[] = {
        {4, {32, 40, 48, 64}, {-5, -4, -3, -1}},
        {1, {64}, {-1}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        const BulletFeatures::TrailLook look = BulletFeatures::trail_look(c.n);
        EXPECT_EQ(look.alpha, c.alpha) << c.n;
        EXPECT_EQ(look.order, c.order) << c.n;
    }
}

TEST_F(BulletFeaturesTest, TrailCopiesFollowAndFadeFromTheOldestEnd) {
    // Must be on before the launch, since the copies are made in Setup.
    PerformanceOptions::ProjectileTrails = true;
    ProjectileBehaviour& p = flying({feature(FT::SciaMotionBlurCopiaSprite, 4, 0)}, {0, 0}, {1, 0});
    BulletFeature& f = *p.features[0];
    ASSERT_EQ(f.trail.size(), 4u);
    EXPECT_EQ(f.trail[0]->name(), p.game_object().name() + "_Scia_000");
    // One step for each copy, so all four have been placed when they are checked.
    frames(4);
    const BulletFeatures::TrailLook look = BulletFeatures::trail_look(4);
    for (size_t i = 0; i < 4; ++i) {
        auto* sr = f.trail[i]->get_component<eng::SpriteRenderer>();
        EXPECT_NEAR(sr->color.a * 255.0f, static_cast<float>(look.alpha[i]), 1e-3f) << i;
        EXPECT_EQ(sr->order_in_layer, look.order[i]) << i;
    }
    EXPECT_LT(f.trail[0]->transform().position().x, f.trail[3]->transform().position().x) << "oldest behind";
    // Kept apart from the feature's own list, so the copies can still be followed while the
    // projectile goes away. A reference turns false once its object is destroyed.
    std::vector<eng::Ref<eng::GameObject>> copies = f.trail;
    p.destroyFromWeaponController();
    // The oldest copy goes at once, the others one step apart.
    std::vector<int> left;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        int n = 0;
        for (auto& c : copies) n += c ? 1 : 0;
        left.push_back(n);
    }
    // The oldest goes at once and the second within the first step, so the first reading is
    // already 2.
    EXPECT_EQ(left, (std::vector<int>{2, 1, 0, 0}));
}

TEST_F(BulletFeaturesTest, TrailEdgeValuesAreSafe) {
    PerformanceOptions::ProjectileTrails = true;
    // Fewer than one copy: no trail; a step value below 1 moves every step.
    ProjectileBehaviour& none = flying({feature(FT::SciaSpriteDiverso, 0.5f, 0)}, {0, 0}, {1, 0});
    EXPECT_TRUE(none.features[0]->trail.empty());
    frames(2);
    // With a step value of 0.5 the newest copy must be visible after a single frame.
    ProjectileBehaviour& p = flying({feature(FT::SciaMotionBlurCopiaSprite, 2, 0.5f)}, {0, 0}, {1, 0});
    frames(1);
    auto* newest = p.features[0]->trail.back()->get_component<eng::SpriteRenderer>();
    EXPECT_NEAR(newest->color.a * 255.0f, 64.0f, 1e-3f);
    // With a step value of 3 the copies stay invisible for two frames and the newest shows on the
    // third.
    ProjectileBehaviour& q = flying({feature(FT::SciaMotionBlurCopiaSprite, 2, 3)}, {0, 0}, {1, 0});
    frames(2);
    for (auto& c : q.features[0]->trail)
        EXPECT_EQ(c->get_component<eng::SpriteRenderer>()->color.a, 0.0f) << "moves every third step";
    frames(1);
    EXPECT_GT(q.features[0]->trail.back()->get_component<eng::SpriteRenderer>()->color.a, 0.0f);
}

TEST_F(BulletFeaturesTest, RotationSpinsAndEffectsAreSetUp) {
    ProjectileBehaviour& p = flying({feature(FT::Rotation, 100, 0), feature(FT::ApplyFreeze, 2, 0)}, {0, 0}, {1, 0});
    const float before = p.transform().rotation();
    frames(5);
    // 100 degrees per second over five steps of 0.02 s make 10 degrees.
    EXPECT_NEAR(p.transform().rotation() - before, 10.0f, 1e-3f);
    EXPECT_EQ(p.typeEffect, ProjectileBehaviour::Effect::Freeze);
    EXPECT_FLOAT_EQ(p.effectValue, 2.0f);
}

TEST_F(BulletFeaturesTest, RetargetFliesAtAnEnemyThenPauses) {
    // Straight above the start, so flying at it means the direction (0, 1) although the launch was
    // to the right.
    EnemyLogic& e = enemy_at({0, 4});
    ProjectileBehaviour& p = flying({feature(FT::ChangeDirTargetEnemy, 0.1f, 0)}, {0, 0}, {1, 0});
    frames(1);
    EXPECT_NEAR(p.direction.y, 1.0f, 1e-5f);
    // Eight steps are 0.16 s in all, past the flight time of 0.1 s, so the pause has begun.
    frames(7);
    EXPECT_GE(p.timer_wait_feature, 0.0f) << "after its flight time a pause runs";
    const Vec2 at = p.transform().position();
    // 0.2 s without movement; at speed 5 a flying projectile would have covered 1 tile.
    frames(10);
    EXPECT_NEAR(p.transform().position().y, at.y, 1e-5f) << "it stands still while pausing";
    (void)e;
}

TEST_F(BulletFeaturesTest, ZigZagPlansItsLegs) {
    // A fixed seed keeps the random legs the same in each run.
    Random rng(3);
    // Too little life: the shortest legs, the first side leg 1.5 past the centre line.
    EXPECT_EQ(BulletFeatures::zigzag_plan(2, 0.5f, 5, 1.0f, 2.0f, rng), (std::vector<float>{1.5f, 3.5f, 1.5f, 1.5f}));
    // With ten seconds of life the legs are random, so only the rules are checked: at least four
    // legs, an even number of them as climbs and side legs come in pairs, and none shorter than
    // 1.5.
    const std::vector<float> plan = BulletFeatures::zigzag_plan(2, 0.2f, 5, 10.0f, 0.0f, rng);
    ASSERT_GE(plan.size(), 4u);
    ASSERT_EQ(plan.size() % 2, 0u);
    for (float leg : plan) EXPECT_GE(leg, 1.5f);
}

TEST_F(BulletFeaturesTest, ZigZagClimbsSidewaysAndPausesAtCorners) {
    // Too little life for the plan: up 1.5, across to 1.5 past the centre, up 1.5, one step aside.
    ProjectileBehaviour& p =
        flying({feature(FT::ChangeDirRightUpLeft, 2, 0.1f)}, {0, 0}, {1, 0}, data(5.0f), 1.0f);
    p.life = 10.0f;  // the plan was made for one second; fly on to see all of it
    std::vector<Vec2> dirs;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Notes a direction only when it changes, so the list holds the legs in order. An exact
        // comparison will do, because a leg keeps its direction unchanged.
        if (dirs.empty() || !(dirs.back().x == p.direction.x && dirs.back().y == p.direction.y))
            dirs.push_back(p.direction);
    }
    ASSERT_GE(dirs.size(), 4u);
    // The first leg goes up although the launch was to the right: the plan replaces the launch
    // direction.
    EXPECT_FLOAT_EQ(dirs[0].y, 1.0f);
    // The side may be left or right, so only the size is checked.
    EXPECT_FLOAT_EQ(std::fabs(dirs[1].x), 1.0f);
    EXPECT_FLOAT_EQ(dirs[2].y, 1.0f);
    EXPECT_FLOAT_EQ(p.direction.y, 1.0f) << "straight up once the plan is used";
}

// ---- Destruction ----

TEST_F(BulletFeaturesTest, DelayedPooledReleaseRunsInRealTimeOnce) {
    with_game();
    eng::GameObject& spawn = projectile_template("Spark");
    auto replace = feature(FT::ReplaceWithPrefabOnDestroy);
    replace->value3 = &spawn;
    // A life of 0.01 s is shorter than one step, so the projectile ends in the first frames.
    ProjectileBehaviour& p = flying({replace}, {0, 0}, {1, 0}, {}, 0.01f);
    p.AllowPooling = true;
    // Not a whole number of steps, so rounding cannot decide the frame of the release: 0.483 s
    // lies between the 24th and the 25th step.
    p.destroyDelay = 0.483f;
    eng::Ref<ProjectileBehaviour> ref(&p);
    frames(2);
    engine->set_time_scale(0.0f);  // paused game: the release still runs
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->destroy_started);
    EXPECT_FALSE(ref->circle_collider()->enabled()) << "no contacts while it goes";
    // At most 21 steps or 0.42 s of the delay have run, so nothing may be released or spawned yet.
    frames(19);
    EXPECT_FALSE(ref->cleaned);
    EXPECT_EQ(queued(), 0u);
    // Now 27 steps or 0.54 s have run in all, which is past the delay.
    frames(6);
    EXPECT_FALSE(ref) << "no pool of its name: removed";
    EXPECT_EQ(queued(), 1u) << "one spawn on release";
    // More frames must not bring a second release or another spawn.
    frames(20);
    EXPECT_EQ(queued(), 1u);
    // The time scale belongs to the engine, so the pause is ended here.
    engine->set_time_scale(1.0f);
}

TEST_F(BulletFeaturesTest, ReleaseDelayedPastAnEarlierRemovalDoesNothing) {
    with_game();
    ProjectileBehaviour& p = flying({}, {0, 0}, {1, 0}, {}, 0.01f);
    p.AllowPooling = true;
    p.destroyDelay = 0.2f;
    eng::Ref<ProjectileBehaviour> ref(&p);
    frames(2);
    ASSERT_TRUE(ref && ref->destroy_started);
    // Removes the projectile while its delayed release is still waiting.
    ref->destroyFromWeaponController();
    EXPECT_TRUE(ref->cleaned);
    // The object still exists until the engine removes it, so the call reaches a projectile
    // already marked as cleaned and must leave it alone.
    ref->releaseToPool();  // as the stale delayed call would
    frames(20);
    EXPECT_FALSE(ref);
}

TEST_F(BulletFeaturesTest, LaunchedEnemyBecomesAnEnemyAgainAfterItsDelay) {
    EnemyLogic& e = enemy_at({3, 0});
    // While the enemy's object flies as a projectile, its enemy logic is off; the projectile
    // component on the same object takes over.
    e.set_enabled(false);
    auto* p = e.game_object().add_component<ProjectileBehaviour>();
    // Set before Setup and the end of the flight, so that the object is given back and not
    // destroyed.
    p->usesEnemyGameObject = true;
    p->Setup(data(), {1, 0}, 0.0f, 0.01f, 1);
    p->destroyDelay = 0.1f;
    frames(2);
    ASSERT_TRUE(p->destroy_started);
    EXPECT_FALSE(e.enabled());
    // Six steps are 0.12 s, past the delay of 0.1 s.
    frames(6);
    EXPECT_TRUE(e.enabled());
    EXPECT_FALSE(p->enabled());
    EXPECT_FALSE(p->cleaned) << "a later removal still cleans up";
}

TEST_F(BulletFeaturesTest, ShortcutsSpawnOnlyWhatTheyMay) {
    with_game();
    eng::GameObject& spark = projectile_template("Spark");
    eng::GameObject& bat = enemy_template("Bat");
    // Each projectile carries one prefab spawn and one enemy spawn, so 2 means both, 1 that one
    // was held back and 0 neither.
    struct Case {
        const char* name;
        std::function<void(ProjectileBehaviour&)> end;
        size_t spawned;
    } cases[] = {
        {"removal after its life", [](ProjectileBehaviour& p) { eng::destroy(&p.game_object()); }, 2},
        {"weapon discards it", [](ProjectileBehaviour& p) { p.destroyFromWeaponController(); }, 1},
        {"run lost", [](ProjectileBehaviour& p) { p.DestroyFromGameover(false); }, 1},
        {"victory begun", [](ProjectileBehaviour& p) { p.DestroyFromGameover(true); }, 0},
    };
    for (const Case& c : cases) {
        // The cases share one controller, so the spawns of the case before must go first.
        game_->InstantiateJobQueue.clear();
        auto a = feature(FT::ReplaceWithPrefabOnDestroy);
        a->value3 = &spark;
        auto b = feature(FT::ReplaceWithEnemyOnDestroyAddCreator);
        b->value3 = &bat;
        ProjectileBehaviour& p = flying({a, b}, {0, 0}, {1, 0});
        c.end(p);
        // A destroyed object goes away within the frame, so the spawns are counted after it.
        frames(1);
        EXPECT_EQ(game_->InstantiateJobQueue.size(), c.spawned) << c.name;
    }
}

TEST_F(BulletFeaturesTest, SpawnedObjectsAreReTimedThroughTheirSelfDestruction) {
    eng::GameObject* go = eng::GameObject::create("Puddle");
    auto* t = go->add_component<TriggeredAction>();
    t->trigger.value1 = 2.0f;
    t->actions.push_back({});
    // About 0.2 s of the 2 s run off, so the new duration meets a timer already under way.
    frames(11);
    const float left = t->trigger.temp_value1;
    ASSERT_LT(left, 2.0f);
    ProjectileBehaviour::change_self_destroy_action_duration(*go, 0.5f);
    EXPECT_FLOAT_EQ(t->trigger.value1, 0.5f);
    // Going from 2 to 0.5 takes 1.5 off the remaining time as well: about 1.8 left becomes about
    // 0.3, not a fresh 0.5.
    EXPECT_NEAR(t->trigger.temp_value1, left - 1.5f, 1e-5f) << "the time already run counts";
    eng::Ref<eng::GameObject> ref(go);
    const int steps = static_cast<int>(std::lround(t->trigger.temp_value1 / 0.02f));
    // Stops one step before the time is up, where the object must still exist; the next three
    // steps go past it.
    frames(steps - 1);
    EXPECT_TRUE(ref);
    frames(3);
    EXPECT_FALSE(ref);
    // An object without a triggered action has no duration to change, which is reported as a logic
    // error.
    eng::GameObject* bare = eng::GameObject::create("Bare");
    EXPECT_THROW(ProjectileBehaviour::change_self_destroy_action_duration(*bare, 1.0f), std::logic_error);
}

TEST_F(BulletFeaturesTest, DirectionalSpawnTakesTheProjectilesTurnAndColour) {
    with_game();
    eng::GameObject& mark = enemy_template("Mark");
    auto f = feature(FT::MakePrefabProjDirectionColorOnStartDestroy);
    f->value3 = &mark;
    // Flies straight up, which is a turn of 90 degrees from the x axis, and ends at once.
    flying({f}, {0, 0}, {0, 1}, {}, 0.01f);
    frames(2);
    ASSERT_EQ(game_->InstantiateJobQueue.size(), 1u);
    GameLogic::GLInstanceJob& job = game_->InstantiateJobQueue.front();
    EXPECT_FLOAT_EQ(job.rotation.z, 90.0f);
    // The queue is not worked off in this test, so the job's two parts, making the object and
    // running its action, are done by hand.
    eng::GameObject* spawned = eng::instantiate(mark);
    // Starts fully transparent, so an alpha of 1 afterwards can only come from the action.
    spawned->get_component<eng::SpriteRenderer>()->color = {0, 0, 0, 0};
    ASSERT_TRUE(job.action);
    job.action(spawned);  // a projectile without a sprite passes on white
    EXPECT_EQ(spawned->get_component<eng::SpriteRenderer>()->color.a, 1.0f);
}

TEST_F(BulletFeaturesTest, FeaturesReadFromDesignData) {
    eng::GameObject& t = projectile_template("Bouncer");
    auto* p = t.get_component<ProjectileBehaviour>();
    const eng::ComponentType* type = eng::ComponentRegistry::get().find("ProjectileBehaviour");
    ASSERT_NE(type, nullptr);
    // One good entry, one with an unknown type name and one that is not an object at all; the last
    // two must be dropped without harming the first.
    const nlohmann::json j = nlohmann::json::array(
        {{{"type", "BounceAfterSeconds"}, {"value1", 0.5}, {"value2", 20}}, {{"type", "NoSuchFeature"}}, 7});
    // Reads through the registered field, by the name used in the design data, so the registration
    // is tested along with the reader.
    for (const auto& field : type->fields)
        if (field.name == "features") {
            eng::LoadContext ctx;
            field.read(*p, j, ctx);
        }
    ASSERT_EQ(p->features.size(), 1u) << "unknown entries are skipped";
    EXPECT_EQ(p->features[0]->type, static_cast<int32_t>(FT::BounceAfterSeconds));
    EXPECT_FLOAT_EQ(p->features[0]->value2, 20.0f);
}

}  // namespace
}  // namespace vexlo
