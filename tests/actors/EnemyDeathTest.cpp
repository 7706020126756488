/*
 * Checks what happens when an enemy takes damage and dies: armour, the drop roll, kill statistics,
 * linked partners, child objects, death spawns and death clips. The fixture makes each enemy from
 * a template of its own and registers it with the level, then a test hits it through applyDamage
 * or calls die() directly. Death must run once, however often the enemy is hit afterwards. The
 * drop roll and the choice of clip are also tested on their own as plain functions, without a
 * level.
 */
#include <gtest/gtest.h>

#include <memory>

#include "actors/EnemyDeath.h"
#include "actors/LootFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "foundations/NetworkLogic.h"
#include "presentation/ParticleBehaviour.h"
#include "presentation/SpriteAnimator.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {
namespace {

using eng::Vec2;
using FT = EnemyLogic::EnemyFeature::FeatureType;

// Builds on the loot fixture, which supplies the level, the hero and the gem template that these
// tests drop and count.
class EnemyDeathTest : public testing::LootFixture {
protected:
    // The configuration is applied to the template, not to the finished enemy, so it is already in
    // force when the enemy is generated. Enemies appear at (2, 0), the place where death spawns
    // are expected later.
    EnemyLogic& spawn(const std::function<void(EnemyLogic&)>& configure = {}) {
        eng::GameObject& t = enemy_template("Enemy" + std::to_string(++made_), configure);
        eng::GameObject* go = level->generate_enemy(t, {2, 0}, nullptr, std::nullopt);
        level->RegisterRuntimeAddedEnemy(go->get_component<EnemyLogic>());
        return *go->get_component<EnemyLogic>();
    }
    // The chance of 100 belongs to the entry inside the set. Whether the set is used at all is
    // decided first by the enemy's own drop_chance, so a test has to set both.
    std::shared_ptr<DropSet> gems_always() {
        auto s = std::make_shared<DropSet>();
        DropData d;
        d.prefab = "Gem";
        d.percent_chance = 100;
        s->drops.push_back(d);
        return s;
    }
    // Numbers the templates so that each name is used once within a test, also for those built
    // outside spawn().
    int made_ = 0;
};

// The damage dealt is the hit less the armour, but not below 0: 3 against 5 deals 0, and 12
// against 2 deals 10. Fractions are kept. The result is not cut to the hit points left, so 15
// against 10 reports 15 and leaves -5.
TEST_F(EnemyDeathTest, ArmourTakesItsShareOfEachHit) {
    struct Case {
        float damage;
        int armour;
        float dealt, hp_left;
        bool alive;
    };
    const Case cases[] = {
        {5.0f, 5, 0.0f, 10.0f, true},  {3.0f, 5, 0.0f, 10.0f, true},  {5.7f, 0, 5.7f, 4.3f, true},
        {12.0f, 2, 10.0f, 0.0f, false}, {15.0f, 0, 15.0f, -5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.damage << " against " << c.armour);
        EnemyLogic& e = spawn([&](EnemyLogic& x) {
            x.max_hp = 10;
            x.phisical_armor = c.armour;
        });
        EXPECT_FLOAT_EQ(e.applyDamage(c.damage, false, {}, false, 1), c.dealt);
        EXPECT_NEAR(e.hp(), c.hp_left, 1e-5f);
        EXPECT_EQ(e.is_alive(), c.alive);
        EXPECT_EQ(e.flash_total_duration, c.dealt > 0 ? 10 : 0) << "a hit the armour absorbs does not flash";
    }
}

// The kill belongs to the weapon of the hit that killed, the last argument of applyDamage. Later
// hits return 0 and weapon 7 gets no entry, even though it also calls die() directly.
TEST_F(EnemyDeathTest, RepeatedDamageKillsOnceWithOneRollAndOneStatistic) {
    EnemyLogic& e = spawn([&](EnemyLogic& x) {
        x.max_hp = 5;
        x.drop_chance = 100;
        x.dropset = gems_always();
    });
    int died = 0;
    e.onDie.subscribe([&](EnemyLogic&) { ++died; });
    // Taken before the killing hit, since the test compares the number of draws a death uses and
    // not the counter itself.
    const uint64_t draws = NetworkLogic::weapons_random.draws();
    EXPECT_GT(e.applyDamage(50, false, {1, 0}, false, 42), 0.0f);
    // Scripted damage and a bomb keep reaching the dying enemy.
    EXPECT_EQ(e.applyDamage(50, false, {1, 0}, false, 42), 0.0f);
    EXPECT_EQ(e.applyDamage(50, false, {1, 0}, false, 7), 0.0f);
    // Goes past the check for dead enemies in applyDamage, so die() must itself refuse to run a
    // second time.
    e.die({}, 7);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(NetworkLogic::weapons_random.draws() - draws, 2u) << "r1 and r2, once";
    EXPECT_EQ(level->drops.count(DropRegistry::Kind::Exp), 1u);
    EXPECT_EQ(Statistics::run.num_enemies_defeated, 1);
    EXPECT_EQ(Statistics::lifetime.weapon_kills_by_id[42], 1);
    EXPECT_EQ(Statistics::lifetime.weapon_kills_by_id.count(7), 0u);
    EXPECT_TRUE(e.onDie.empty()) << "handlers are dropped after the death";
}

// A draw passes when 100 times r1 is at most chance times luck. At 50 % and luck 0.5 the limit is
// 25, so 0.25 passes and 0.2500001 does not. At luck 2 the limit is 100, which a draw below 1
// cannot exceed.
TEST(EnemyDropRoll, ChanceTimesLuckAgainstTheDraw) {
    struct Case {
        double r1;
        float chance, luckf;
        bool passes;
    };
    const Case cases[] = {
        {0.0, 0.0f, 1.0f, true},          // a draw of exactly 0 passes even at 0 %
        {1e-9, 0.0f, 1.0f, false},
        {0.5, 50.0f, 1.0f, true},         // the boundary passes
        {0.5000001, 50.0f, 1.0f, false},
        {0.9999999, 50.0f, 2.0f, true},   // 50 % at luck 2: always
        {0.25, 50.0f, 0.5f, true},  {0.2500001, 50.0f, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.r1 << " vs " << c.chance << "% x " << c.luckf);
        EXPECT_EQ(EnemyDeath::drop_roll_passes(c.r1, c.chance, c.luckf), c.passes);
    }
}

TEST_F(EnemyDeathTest, FailedRollDropsNothingAndForgeModeNeitherDropsNorCounts) {
    EnemyLogic& none = spawn([&](EnemyLogic& x) {
        x.drop_chance = 0;
        x.dropset = gems_always();
    });
    // A failed roll only stops the loot; the kill still counts.
    none.die({}, 1);
    EXPECT_EQ(level->drops.count(DropRegistry::Kind::Exp), 0u);
    EXPECT_EQ(Statistics::run.num_enemies_defeated, 1);
    // Forge mode starts after the first death, so the count of 1 from that death must stay as it
    // is. The second enemy has a sure drop, which shows that the mode and not the roll holds the
    // gem back.
    hero->SetForgeMode();
    EnemyLogic& forge = spawn([&](EnemyLogic& x) {
        x.drop_chance = 100;
        x.dropset = gems_always();
    });
    forge.die({}, 1);
    EXPECT_EQ(level->drops.count(DropRegistry::Kind::Exp), 0u);
    EXPECT_EQ(Statistics::run.num_enemies_defeated, 1);
}

// Linked enemies take over each other's hit points. A hit of 5 on the first leaves both at 15, and
// 15 on the second then kills both, each counted for weapon 3.
TEST_F(EnemyDeathTest, SharedHitPointsKillBothButNeverReviveADeadPartner) {
    EnemyLogic& a = spawn([](EnemyLogic& x) { x.max_hp = 20; });
    EnemyLogic& b = spawn([](EnemyLogic& x) { x.max_hp = 20; });
    EnemyLogic::EnemyFeature link;
    link.type = FT::SharedHp;
    // Each enemy needs a link to the other for damage to pass both ways. The same local feature
    // serves for all of them because push_back stores a copy.
    link.temp_value3 = &b.game_object();
    a.features.push_back(link);
    link.temp_value3 = &a.game_object();
    b.features.push_back(link);
    a.applyDamage(5, false, {}, false, 3);
    EXPECT_FLOAT_EQ(b.hp(), 15.0f);
    b.applyDamage(15, false, {}, false, 3);
    EXPECT_FALSE(a.is_alive());
    EXPECT_FALSE(b.is_alive());
    EXPECT_EQ(Statistics::lifetime.weapon_kills_by_id[3], 2);

    EnemyLogic& c = spawn([](EnemyLogic& x) { x.max_hp = 20; });
    EnemyLogic& d = spawn([](EnemyLogic& x) { x.max_hp = 20; });
    link.temp_value3 = &d.game_object();
    c.features.push_back(link);
    d.die({}, 1);
    // The hit leaves this enemy at 29, more than its dead partner ever had. Copying that value
    // over would bring the partner back, so a dead one must be left out of the sharing.
    c.set_hp(30);  // healed above the dead partner
    c.applyDamage(1, false, {}, false, 3);
    EXPECT_FALSE(d.is_alive()) << "the dead partner came back";
    EXPECT_LE(d.hp(), 20.0f);
}

// The switch needs the hit points to be strictly below the share. With 10 at most and a share of
// 0.5 the limit is 5: the first hit stops exactly there and changes nothing, the second goes to 4
// and switches both children.
TEST_F(EnemyDeathTest, ChildrenSwitchBelowTheirShareOfHitPoints) {
    EnemyLogic& e = spawn([](EnemyLogic& x) { x.max_hp = 10; });
    auto* armour = eng::GameObject::create("Armour", &e.game_object());
    auto* rage = eng::GameObject::create("Rage", &e.game_object());
    // Starts switched off, so that its activation can be seen.
    rage->set_active(false);
    EnemyLogic::EnemyFeature off{}, on{};
    off.type = FT::DeactivateChildHp;
    off.value1 = 0.5f;
    off.value3 = armour;
    on.type = FT::ActivateChildHp;
    on.value1 = 0.5f;
    on.value3 = rage;
    e.features = {off, on};
    e.applyDamage(5, false, {}, false, 1);  // exactly half: nothing yet
    EXPECT_TRUE(armour->active_self());
    EXPECT_FALSE(rage->active_self());
    e.applyDamage(1, false, {}, false, 1);
    EXPECT_FALSE(armour->active_self());
    EXPECT_TRUE(rage->active_self());
}

// A death spawn puts its template at the enemy; a particle burst flies on along the
// killing hit (its 90-degree arc centred on the hit's direction) and plays, and a
// pickup joins the level's drops.
TEST_F(EnemyDeathTest, DeathSpawnAimsItsBurstAlongTheKillingHit) {
    auto root = std::make_unique<eng::GameObject>("DeathBurst");
    auto* ps = root->add_component<eng::ParticleSystem>();
    ps->shape.arc = 90.0f;
    ps->main.duration = 0.7f;
    root->add_component<ParticleBehaviour>();
    eng::GameObject& burst = engine->templates().add("DeathBurst", std::move(root));
    auto spawns = [&](EnemyLogic& x) {
        EnemyLogic::EnemyFeature b{}, g{};
        b.type = g.type = FT::DeathSpawn;
        b.value3 = &burst;
        g.value3 = gem;
        // One enemy carries both spawns, so a single death shows the burst and the pickup
        // together.
        x.features = {b, g};
        x.max_hp = 1;
    };
    struct Case {
        Vec2 hit;
        float rotation;
    };
    // The setting is global, so its value is kept here and put back at the end of the test.
    const bool particles = PerformanceOptions::EnemyDeathParticles;
    PerformanceOptions::EnemyDeathParticles = true;
    // The expected rotation is the hit's angle less 45, half of the arc: 0, 90, 180 and -90
    // degrees give -45, 45, 135 and -135.
    for (const Case& c : {Case{{1, 0}, -45.0f}, Case{{0, 1}, 45.0f}, Case{{-1, 0}, 135.0f}, Case{{0, -1}, -135.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.hit.x << "," << c.hit.y);
        // Gems of earlier cases stay in the level, so each case looks for one more than before.
        const size_t gems = level->drops.count(DropRegistry::Kind::Exp);
        spawn(spawns).applyDamage(5, false, c.hit, false, 1);
        EXPECT_EQ(level->drops.count(DropRegistry::Kind::Exp), gems + 1) << "the spawned gem is a drop";
        ParticleBehaviour* last = nullptr;
        // Bursts of earlier cases may still exist in the pool. Asking for one that is playing
        // picks out the burst of this death.
        for (ParticleBehaviour* pb : engine->scenes().find_objects_of_type<ParticleBehaviour>(false))
            if (pb->game_object().name() == "DeathBurst" && pb->system()->is_playing()) last = pb;
        ASSERT_NE(last, nullptr);
        EXPECT_FLOAT_EQ(last->system()->shape.rotation, c.rotation);
        EXPECT_FLOAT_EQ(last->system()->main.duration, 0.7f);
        EXPECT_NEAR(last->transform().position().x, 2.0f, 1e-5f);
        // Forty frames of 0.02 s are 0.8 s, longer than the burst's 0.7 s, so it has ended before
        // the next case looks for a playing one.
        frames(40);  // the burst goes back to its pool
    }
    // With death particles off the burst is skipped; the gem still comes.
    PerformanceOptions::EnemyDeathParticles = false;
    const size_t bursts = engine->scenes().find_objects_of_type<ParticleBehaviour>(true).size();
    const size_t gems = level->drops.count(DropRegistry::Kind::Exp);
    spawn(spawns).applyDamage(5, false, {1, 0}, false, 1);
    EXPECT_EQ(engine->scenes().find_objects_of_type<ParticleBehaviour>(true).size(), bursts);
    EXPECT_EQ(level->drops.count(DropRegistry::Kind::Exp), gems + 1);
    PerformanceOptions::EnemyDeathParticles = particles;
}

// The larger part of the direction picks the digit: 6 right, 4 left, 2 down. (-1, 0.5) is
// therefore left, and no direction at all counts as down. Upwards has no clip of its own in these
// lists, so it takes the 0 clip, or nothing if that is missing too. Walk6 has the digit for right
// but is not a death clip and must not be chosen.
TEST(EnemyDeathClip, ChosenByFacingWithTheZeroClipAsFallback) {
    const std::vector<std::string> all = {"Walk6", "Die2_death", "Die4_death", "Die6_death", "Any0_death"};
    const std::vector<std::string> no_fallback = {"Die6_death"};
    struct Case {
        const std::vector<std::string>* names;
        Vec2 direction;
        const char* clip;  // nullptr: none
    };
    const Case cases[] = {
        {&all, {1, 0}, "Die6_death"},     {&all, {-1, 0.5f}, "Die4_death"}, {&all, {0.2f, -1}, "Die2_death"},
        {&all, {0, 1}, "Any0_death"},     {&all, {0, 0}, "Die2_death"},     {&no_fallback, {1, 0}, "Die6_death"},
        {&no_fallback, {0, 1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.direction.x << "," << c.direction.y);
        const std::string* got = EnemyDeath::death_clip(*c.names, c.direction);
        if (!c.clip) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, c.clip);
        }
    }
}

// An enemy with death clips plays the one of its facing and lingers 0.4 s; with
// none for its facing it is tinted red and its sprite cleared at once.
TEST_F(EnemyDeathTest, DeathClipOfTheFacingPlaysWhileTheEnemyLingers) {
    // Makes four sprites for each direction; at 10 a second that gives a clip of 0.4 s.
    auto clip = [](const std::string& key, int directions) {
        AnimationData a;
        a.key = key;
        a.sprites.resize(static_cast<size_t>(4 * directions));
        a.directions = directions;
        a.frame_rate = 10;
        return a;
    };
    // The animator is added to the template before the enemy is generated from it, so each enemy
    // comes with its own clips.
    auto animated = [&](std::vector<AnimationData> clips) {
        eng::GameObject& t = enemy_template("Animated" + std::to_string(++made_), [](EnemyLogic& x) { x.max_hp = 1; });
        t.add_component<SpriteAnimator>()->animations = std::move(clips);
        EnemyLogic* e = level->generate_enemy(t, {2, 0}, nullptr, std::nullopt)->get_component<EnemyLogic>();
        level->RegisterRuntimeAddedEnemy(e);
        return e;
    };
    EnemyLogic* right = animated({clip("Move", 4), clip("Wolf6_death", 1), clip("Wolf0_death", 1)});
    EnemyLogic* up = animated({clip("Move", 4), clip("Wolf6_death", 1), clip("Wolf0_death", 1)});
    // Has a death clip, but only for facing up. Heading right it finds neither a 6 nor a 0 clip,
    // which is the case without any clip to play.
    EnemyLogic* none = animated({clip("Move", 4), clip("Wolf8_death", 1)});
    frames(1);  // set-up
    struct Case {
        EnemyLogic* enemy;
        Vec2 heading;
        const char* clip;
    };
    // The killing hit points right in all three cases, yet the enemy heading up plays the 0 clip.
    // It is the heading set before the hit that decides, not the direction of the hit.
    for (const Case& c : {Case{right, {1, 0}, "Wolf6_death"}, Case{up, {0, 1}, "Wolf0_death"}, Case{none, {1, 0}, ""}}) {
        SCOPED_TRACE(c.clip);
        c.enemy->control_direction = c.heading;
        // Lets the checks below ask about the enemy after it may have been destroyed.
        eng::Ref<eng::GameObject> go(&c.enemy->game_object());
        c.enemy->applyDamage(5, false, {1, 0}, false, 1);
        SpriteAnimator* a = go->get_component<SpriteAnimator>();
        eng::SpriteRenderer* s = go->get_component<eng::SpriteRenderer>();
        if (*c.clip) {
            EXPECT_EQ(a->current_animation_key, c.clip);
        } else {
            EXPECT_EQ(a->current_animation_key.find("_death"), std::string::npos);
            EXPECT_EQ(s->color, (eng::Color{1, 0, 0, 1}));
        }
        // The two waits lie on either side of the 0.4 s: 18 frames end at 0.36 s with the enemy
        // still there, and three more reach 0.42 s. The enemy without a clip is held to the same
        // times.
        frames(18);  // 0.36 s
        EXPECT_TRUE(go && !go->destroy_pending()) << "lingers for the clip";
        frames(3);
        // Either state counts as gone: already destroyed, or marked for destruction and not yet
        // removed.
        EXPECT_FALSE(go && !go->destroy_pending());
    }
}

}  // namespace
}  // namespace vexlo
