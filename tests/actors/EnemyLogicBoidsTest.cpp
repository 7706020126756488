/*
 * Exercises flocking enemies and the coin thieves they can carry. Bats are built as templates,
 * spawned through the level and then driven in one of two ways: by calling steering and trigger
 * handlers directly, or by alternating a frame with a physics step so that real trigger contacts
 * form the flock. The tests read the outcome from the bat's public state, mainly its flock list,
 * weights, target and flock circle. The thief tests hang a collector on a bat and follow coins
 * from being noticed, through being carried, to being dropped again at death.
 */
#include <gtest/gtest.h>

#include "actors/CoinCollector.h"
#include "actors/EnemyLogicBoids.h"
#include "actors/LootFixture.h"
#include "engine/physics/PhysicsWorld.h"

namespace vexlo {
namespace {

using eng::Vec2;
using TT = EnemyLogic::TargetType;

class EnemyLogicBoidsTest : public testing::LootFixture {
protected:
    // A bat: a solid body circle, a contact circle and a flock circle of flock_radius.
    eng::GameObject& bat_template(const std::string& name, float flock_radius = 2.0f,
                                  const std::function<void(EnemyLogicBoids&)>& configure = {}) {
        // The object is assembled detached and owned here until the last line moves it into the
        // engine's templates. The returned reference therefore belongs to the engine, not to the
        // caller.
        auto root = std::make_unique<eng::GameObject>(name);
        root->set_tag("Enemy");
        root->add_component<eng::SpriteRenderer>();
        root->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
        root->add_component<eng::CircleCollider2D>()->set_radius(0.3f);
        // Two trigger circles are added after the solid one: 0.4 for contact, then the flock
        // circle. Tests that depend on reach add these radii, for example 2 + 0.4 = 2.4 for a
        // flock circle meeting another bat's contact area.
        for (float r : {0.4f, flock_radius}) {
            auto* c = root->add_component<eng::CircleCollider2D>();
            c->set_radius(r);
            c->set_is_trigger(true);
        }
        auto* b = root->add_component<EnemyLogicBoids>();
        b->speedVariance = 0.0f;
        b->baseSpeed = 4.0f;
        // Runs after the defaults above, so a test can override them, as the contact tests do with
        // baseSpeed = 0.
        if (configure) configure(*b);
        return engine->templates().add(name, std::move(root));
    }
    EnemyLogicBoids& bat(Vec2 at, const std::function<void(EnemyLogicBoids&)>& configure = {}, float flock_radius = 2.0f) {
        // The counter goes into the name, so a bat with special weights gets a template of its own
        // and cannot pick up another bat's configuration.
        eng::GameObject& t = bat_template("Bat" + std::to_string(++made_), flock_radius, configure);
        eng::GameObject* go = level->generate_enemy(t, at, nullptr, std::nullopt);
        auto* b = go->get_component<EnemyLogicBoids>();
        level->RegisterRuntimeAddedEnemy(b);
        b->Initialize();
        return *b;
    }
    int made_ = 0;
};

// Checks the weighted sum behind flock_direction term by term. Most cases set the other weights to
// zero, so a wrong term shows up alone; the result is compared after normalising, which means only
// the direction counts.
TEST_F(EnemyLogicBoidsTest, FlockBlendWeighsHeadingMatesAndTarget) {
    struct Mate {
        Vec2 at, heading;
    };
    struct Case {
        const char* what;
        float heading_w, separation_w, alignment_w, cohesion_w, target_w;
        std::vector<Mate> mates;
        Vec2 target, last, expected;  // before normalising
    };
    // Worked sums: the lone bat gets 0.05 + 0.3 along its own heading, because alignment includes
    // that heading even without mates, plus 0.005 towards the target. A mate 1 away in a radius of
    // 2 pushes with 1 - 1/2 = 0.5. Two mates heading up and an own heading of (1, 0) add up to (1,
    // 2), divided by 2 mates gives (0.5, 1). Cohesion averages (4, 2) and (4, -6) to (4, -2).
    const Case cases[] = {
        {"lone: its own heading twice, a little target", 0.05f, 0.3f, 0.3f, 0.1f, 0.005f, {}, {0, 1}, {1, 0}, {0.35f, 0.005f}},
        {"a mate at half the radius pushes with 0.5", 0.5f, 1, 0, 0, 0, {{{1, 0}, {}}}, {}, {0, 1}, {-0.5f, 0.5f}},
        {"a mate at the radius does not push", 0.5f, 1, 0, 0, 0, {{{2, 0}, {}}}, {}, {0, 1}, {0, 0.5f}},
        {"a mate on the same spot does not push", 0.5f, 1, 0, 0, 0, {{{0, 0}, {}}}, {}, {0, 1}, {0, 0.5f}},
        {"alignment counts the own heading but divides by the mates", 0, 0, 1, 0, 0,
         {{{5, 5}, {0, 1}}, {{-5, 5}, {0, 1}}}, {}, {1, 0}, {0.5f, 1}},
        {"cohesion pulls to the mates' centre", 0, 0, 0, 1, 0, {{{4, 2}, {}}, {{4, -6}, {}}}, {}, {1, 0}, {4, -2}},
        {"fleeing: a negative target weight", 0, 0, 0, 0, -1, {}, {0, 1}, {1, 0}, {0, -1}},
    };
    for (const Case& c : cases) {
        EnemyLogicBoids& b = bat({0, 0}, [&](EnemyLogicBoids& x) {
            x.ORIGINAL_HEADING_WEIGHT = c.heading_w;
            x.SEPARATION_WEIGHT = c.separation_w;
            x.ALIGNMENT_WEIGHT = c.alignment_w;
            x.COHESION_WEIGHT = c.cohesion_w;
            x.TARGET_WEIGHT = c.target_w;
        });
        // Mates are added by hand, so even those at (5, 5), outside the flock circle of 2, take
        // part. No frame runs before the blend is read, so the positions and headings are exactly
        // those of the case.
        for (const Mate& m : c.mates) {
            EnemyLogicBoids& mate = bat(m.at);
            mate.last_control_direction = m.heading;
            b.add_mate(&mate);
        }
        const Vec2 got = b.flock_direction(c.target, c.last);
        const Vec2 want = c.expected.magnitude() > 0 ? c.expected.normalized() : Vec2{};
        EXPECT_NEAR(got.x, want.x, 1e-5f) << c.what;
        EXPECT_NEAR(got.y, want.y, 1e-5f) << c.what;
        // Loops over a copy because destroyed mates are removed from the flock list. The frame
        // afterwards lets the destruction finish before the next case spawns at the same place.
        for (auto& m : std::vector(b._local_flockmates)) eng::destroy(&m->game_object());
        eng::destroy(&b.game_object());
        frames(1);
    }
}

// The circle size has hysteresis: 11 mates shrink it to 1, and it grows back to 3 only once the
// flock is down to 4. Between those counts it keeps its last size, which is why 10 mates appear
// twice in the steps with different radii.
TEST_F(EnemyLogicBoidsTest, CrowdedFlockShrinksItsCircleUntilItThinsOut) {
    EnemyLogicBoids& b = bat({0, 0}, {}, 3.0f);
    ASSERT_NE(b.flock_collider(), nullptr);
    EXPECT_FLOAT_EQ(b.flock_collider_radius, 3.0f);
    std::vector<EnemyLogicBoids*> mates;
    for (int i = 0; i < 11; ++i) {
        mates.push_back(&bat({static_cast<float>(i), 1}));
        b.add_mate(mates.back());
    }
    struct Step {
        size_t mates;
        float radius;
    };
    for (Step s : {Step{11, 1}, Step{10, 1}, Step{5, 1}, Step{4, 3}, Step{10, 3}, Step{11, 1}}) {
        while (b._local_flockmates.size() > s.mates) b.OnFlockMateDestroyed(b._local_flockmates.back().get());
        // Mates are removed from the back, so the list remains a leading part of the mates array.
        // Refilling from index size() thus adds bats that are not in the flock yet.
        for (size_t i = b._local_flockmates.size(); i < s.mates; ++i) b.add_mate(mates[i]);
        b.flock_direction({1, 0}, {1, 0});
        EXPECT_FLOAT_EQ(b.flock_collider()->radius(), s.radius) << s.mates << " mates";
    }
}

// Membership starts with a trigger contact, but for plain bats the end of that contact does not
// end it; destruction does. A boss is the exception and drops its mates in both directions when
// they part.
TEST_F(EnemyLogicBoidsTest, MatesComeFromTriggerContactsAndLeaveOnlyWhenDestroyedOrForBosses) {
    eng::PhysicsWorld world;
    EnemyLogicBoids& a = bat({0, 0}, [](EnemyLogicBoids& x) { x.baseSpeed = 0; });
    EnemyLogicBoids& b = bat({1.5f, 0}, [](EnemyLogicBoids& x) { x.baseSpeed = 0; });
    EnemyLogicBoids& boss = bat({-1.5f, 0}, [](EnemyLogicBoids& x) {
        x.baseSpeed = 0;
        x.isBoss = true;
    });
    // A frame and a physics step alternate, so game logic sees the contacts that the step
    // reported. With baseSpeed at 0 the bats stay put, and the neighbours 1.5 away remain inside
    // the flock circle of 2.
    for (int i = 0; i < 2; ++i) {
        frames(1);
        world.simulate(0.02f);
    }
    EXPECT_TRUE(a.has_mate(&b));
    EXPECT_TRUE(b.has_mate(&a));
    EXPECT_TRUE(boss.has_mate(&a));
    // Apart: the plain bats keep each other, the boss lets go both ways.
    b.transform().set_position({30, 0});
    boss.transform().set_position({-30, 0});
    for (int i = 0; i < 2; ++i) {
        frames(1);
        world.simulate(0.02f);
    }
    EXPECT_TRUE(a.has_mate(&b));
    EXPECT_FALSE(boss.has_mate(&a));
    EXPECT_FALSE(a.has_mate(&boss));
    // Destruction is deferred, so a frame has to pass before the mate is gone from the list. The
    // boss had already left, which is why the list is then empty.
    eng::destroy(&b.game_object());
    frames(1);
    EXPECT_FALSE(a.has_mate(&b));
    EXPECT_TRUE(a._local_flockmates.empty());
}

// Among a crowd: mates are flockers only, and the flock circle does not meet the other
// enemies at all. A frightened bat's own circle is off: only the others' circles find
// it, by its contact area, until its fear ends.
TEST_F(EnemyLogicBoidsTest, AmongACrowdMatesAreFlockersAndAFrightenedBatIsFoundOnlyByItsBody) {
    eng::PhysicsWorld world;
    const int enemies = eng::layer_from_name("Enemy");
    auto still = [](EnemyLogicBoids& x) { x.baseSpeed = 0; };
    // At 3.5 apart the two bats can meet only by their flock circles, 2 + 2 = 4, since a flock
    // circle and a contact area reach just 2 + 0.4 = 2.4. The third bat starts far out of reach.
    EnemyLogicBoids& a = bat({0, 0}, still);
    EnemyLogicBoids& b = bat({3.5f, 0}, still);
    EnemyLogicBoids& c = bat({0, 30}, still);
    // Shares the bats' tag and layer but has no flocking component. It sits 1 away, well inside
    // the first bat's circle, so it would touch that circle if tag or layer were enough.
    auto* other = eng::GameObject::create("Beetle");
    other->set_tag("Enemy");
    other->transform().set_position({1, 0});
    other->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
    auto* other_area = other->add_component<eng::CircleCollider2D>();
    other_area->set_radius(0.4f);
    other_area->set_is_trigger(true);
    for (eng::GameObject* g : {&a.game_object(), &b.game_object(), &c.game_object(), other}) g->set_layer(enemies);
    c.start_fear(10.0f);
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            world.simulate(0.02f);
        }
    };
    steps(2);
    EXPECT_TRUE(a.has_mate(&b));
    EXPECT_TRUE(b.has_mate(&a));
    EXPECT_EQ(a._local_flockmates.size(), 1u);
    EXPECT_FALSE(a.flock_collider()->is_touching(*other_area));
    // Within reach of a's circle but not of its contact area: not found while afraid.
    c.transform().set_position({0, 2.9f});
    steps(2);
    EXPECT_FALSE(a.has_mate(&c));
    EXPECT_FALSE(c.has_mate(&a));
    // With fear over, both flock circles are on again and reach 4, more than the 2.9 between these
    // two bats. The bat at (3.5, 0) is about 4.5 away from the returning one, so those two still
    // do not meet.
    c.deactivateFear();
    steps(2);
    EXPECT_TRUE(a.has_mate(&c));
    EXPECT_TRUE(c.has_mate(&a));
    EXPECT_FALSE(b.has_mate(&c));
    // Afraid again and closer: a's circle finds its contact area.
    c.transform().set_position({0, -30});
    // Flying apart does not end a membership, so the flock is reset by hand; otherwise the old
    // entry would satisfy the check below without a new contact.
    a.ResetFlock();
    c.start_fear(10.0f);
    steps(2);
    // 2.3 is just under the reach of 2.4 between a flock circle and a contact area, while the
    // earlier 2.9 was just over it.
    c.transform().set_position({0, 2.3f});
    steps(2);
    EXPECT_TRUE(a.has_mate(&c));
    EXPECT_TRUE(c.has_mate(&a));
}

TEST_F(EnemyLogicBoidsTest, CommonDirectionDropsTheTargetPullAndTheFlockKeepsFlyingThatWay) {
    EnemyLogicBoids& b = bat({0, 0});
    b.SetupCommonDirection(EnemySpawnEvent::CommonDirection::Right);
    EXPECT_EQ(b.TARGET_WEIGHT, 0.0f);
    // Slow updates take turns over twelve steps, so 48 steps cover four rounds. Without target
    // pull or mates, the blend is (0.35, 0) and normalises back to (1, 0) in each of them, so the
    // heading cannot drift.
    level_steps(48);
    EXPECT_NEAR(b.control_direction.x, 1.0f, 1e-5f);
    EXPECT_GT(b.frame_displacement.x, 0.0f);
    EXPECT_EQ(b.frame_displacement.y, 0.0f);
}

// Fear flips the sign of the target weight, turning pursuit into flight, and switches off the
// flock circle along with cohesion and separation.
TEST_F(EnemyLogicBoidsTest, FearFleesWithoutCohesionAndRestoresTheWeights) {
    EnemyLogicBoids& b = bat({0, 0});
    b.start_fear(1.0f);
    EXPECT_FLOAT_EQ(b.TARGET_WEIGHT, -0.005f);
    EXPECT_EQ(b.COHESION_WEIGHT, 0.0f);
    EXPECT_EQ(b.SEPARATION_WEIGHT, 0.0f);
    EXPECT_FALSE(b.flock_collider()->enabled());
    b.start_fear(1.0f);  // again while afraid: the saved weights stay
    b.deactivateFear();
    // Had the second start saved the weights again, it would have stored the fear values, and
    // these checks would read -0.005 and zeros.
    EXPECT_FLOAT_EQ(b.TARGET_WEIGHT, 0.005f);
    EXPECT_FLOAT_EQ(b.COHESION_WEIGHT, 0.1f);
    EXPECT_FLOAT_EQ(b.SEPARATION_WEIGHT, 0.3f);
    EXPECT_TRUE(b.flock_collider()->enabled());
}

// The offset is the follower's position minus the creator's at the moment of the call: (3, 1) -
// (1, -1) = (2, 2). The hero merely serves as a creator here.
TEST_F(EnemyLogicBoidsTest, FollowingItsCreatorKeepsTheFormationOffset) {
    EnemyLogicBoids& b = bat({3, 1});
    hero_object->transform().set_position({1, -1});
    b.setFollowCreator(hero_object);
    EXPECT_EQ(b.target_object.get(), hero_object);
    EXPECT_FLOAT_EQ(b.target_offset.x, 2.0f);
    EXPECT_FLOAT_EQ(b.target_offset.y, 2.0f);
}

// ---- Coin thieves --------------------------------------------------------------------

class CoinThiefTest : public EnemyLogicBoidsTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the shared coin is used right after it. The mode is
        // changed on that coin before a test drops copies of it.
        EnemyLogicBoidsTest::SetUp();
        coin->get_component<CollectibleLogic>()->mode = CollectibleLogic::CollectMode::animated_exp;
    }
    // A bat carrying a thief with circles of 3 (notice) and 0.5 (take).
    CoinCollector& thief_on(EnemyLogicBoids& b) {
        auto* child = eng::GameObject::create("Thief");
        child->transform().set_parent(&b.transform(), false);
        // Both circles exist before the collector is added and a frame runs. The first thief test
        // then expects the collector to have told them apart by size and to have found its bat.
        for (float r : {3.0f, 0.5f}) {
            auto* c = child->add_component<eng::CircleCollider2D>();
            c->set_radius(r);
            c->set_is_trigger(true);
        }
        auto* t = child->add_component<CoinCollector>();
        t->objectToDrop = coin;
        frames(1);
        return *t;
    }
    static eng::Collider2D& circle(CollectibleLogic& c) { return *c.circle(); }
};

TEST_F(CoinThiefTest, LyingCoinHomesInThenCountsAndFlyingCoinIsStolenAtOnce) {
    EnemyLogicBoids& b = bat({0, 0});
    CoinCollector& t = thief_on(b);
    EXPECT_EQ(t.detection_collider->radius(), 3.0f);
    EXPECT_EQ(t.collection_collider->radius(), 0.5f);
    EXPECT_EQ(t.enemy.get(), &b);
    CollectibleLogic& far = drop(*coin, {2.5f, 0}, 5);
    CollectibleLogic& near = drop(*coin, {0.5f, 0}, 2);
    // The handlers are called by hand instead of through a physics world, which fixes the order in
    // which coins are noticed. This one is 2.5 away, inside the notice circle but outside the take
    // circle, so it becomes a target and its 5 is not counted.
    t.on_trigger_enter(circle(far));
    ASSERT_EQ(t.coins_tofollow.size(), 1u);
    t.steer();
    EXPECT_EQ(b.targetType, TT::GameObject);
    EXPECT_EQ(b.target_object.get(), &far.game_object());
    // A lying coin inside the small circle first flies to the bat: nothing counted yet.
    t.on_trigger_enter(circle(near));
    EXPECT_EQ(t.coins_owned, 0.0f);
    EXPECT_TRUE(near.moving);
    EXPECT_EQ(near.following_gameobject.get(), &b.game_object());
    t.on_trigger_stay(circle(near));  // it arrives while flying: taken
    EXPECT_EQ(t.coins_owned, 2.0f);
    t.on_trigger_stay(circle(near));  // and only once
    EXPECT_EQ(t.coins_owned, 2.0f);
    // A coin flying to the hero through the small circle is stolen at once.
    CollectibleLogic& flying = drop(*coin, {0.2f, 0}, 7);
    // It has to be in flight before it enters, because that is what separates an immediate theft
    // from the homing of a lying coin. The total then goes from 2 to 2 + 7 = 9.
    flying.set_follow_gameobject(hero_object);
    t.on_trigger_enter(circle(flying));
    EXPECT_EQ(t.coins_owned, 9.0f);
    EXPECT_TRUE(flying.used_for_good());
}

// Checks the order of preference in steer: a near hero comes before noticed coins, coins are
// followed in the order noticed, and with neither the bat wanders.
TEST_F(CoinThiefTest, ThiefFollowsTheFirstCoinNoticedTurnsOnANearHeroAndWandersOtherwise) {
    EnemyLogicBoids& b = bat({0, 0});
    CoinCollector& t = thief_on(b);
    CollectibleLogic& first = drop(*coin, {2.5f, 0});
    CollectibleLogic& second = drop(*coin, {0, 2.5f});
    t.on_trigger_enter(circle(first));
    t.on_trigger_enter(circle(second));
    t.steer();
    EXPECT_EQ(b.target_object.get(), &first.game_object());
    eng::destroy(&first.game_object());  // the hero took it first
    frames(1);
    // After this call the list holds just the surviving coin; the new target is read after one
    // more call.
    t.steer();
    EXPECT_EQ(t.coins_tofollow.size(), 1u);
    t.steer();
    EXPECT_EQ(b.target_object.get(), &second.game_object());
    // The hero crossing the notice circle turns the bat on it, with its saved pull.
    auto* hc = hero_object->add_component<eng::CircleCollider2D>();
    hc->set_radius(0.5f);
    // With radius 0.5 the hero's edge lies at 3.4 - 0.5 = 2.9, so it crosses the notice circle of
    // 3 while its centre is still outside.
    hero_object->transform().set_position({3.4f, 0});
    // A deliberately different weight, to show that turning on the hero puts the saved 0.005 back.
    b.TARGET_WEIGHT = 0.7f;
    t.on_trigger_enter(*hc);
    EXPECT_TRUE(t.player_near);
    t.steer();
    EXPECT_EQ(b.targetType, TT::Player);
    EXPECT_FLOAT_EQ(b.TARGET_WEIGHT, 0.005f);
    t.on_trigger_exit(*hc);
    // The second coin is still listed and would be followed again once the hero leaves, so it is
    // cleared to reach the wandering case.
    t.coins_tofollow.clear();
    t.steer();
    EXPECT_EQ(b.targetType, TT::RandomDirection);
    EXPECT_EQ(b.timerChangeDir, 0.0f);
}

TEST_F(CoinThiefTest, SlainThiefGivesBackItsCoinsWhenItsDropRollPasses) {
    struct Case {
        float drop_chance;
        bool dropped;
    };
    // The chance is in percent, so 100 and 0 make the roll certain either way and the test does
    // not depend on luck.
    for (Case c : {Case{100, true}, Case{0, false}}) {
        EnemyLogicBoids& b = bat({4, 4}, [&](EnemyLogicBoids& x) { x.drop_chance = c.drop_chance; });
        CoinCollector& t = thief_on(b);
        t.coins_owned = 12;
        const size_t before = level->drops.drop_gold_objects.size();
        b.applyDamage(1000, false, {}, false, 0);
        ASSERT_FALSE(b.is_alive());
        ASSERT_EQ(level->drops.drop_gold_objects.size(), before + (c.dropped ? 1 : 0)) << c.drop_chance;
        if (c.dropped) {
            // The loot is one coin worth the whole 12 that was carried, and it lies one unit off
            // the bat's (4, 4) on both axes.
            CollectibleLogic* loot = level->drops.drop_gold_objects.back().get();
            EXPECT_FLOAT_EQ(loot->immediateEffect.value, 12.0f);
            EXPECT_FLOAT_EQ(loot->transform().position().x, 5.0f);
            EXPECT_FLOAT_EQ(loot->transform().position().y, 5.0f);
        }
        frames(60);
    }
}

}  // namespace
}  // namespace vexlo
