/*
 * Checks what the hero gains from items and levels: healing, timed equipment, experience, the
 * weapon and class offers, the treasure draw, and how a drop falls, flies and disappears. The
 * fixture builds weapons, classes and items with just the fields a test needs. An item goes
 * through the hero's Collect directly or through manage_player_collision, which also runs the
 * flight and the removal. Offers depend on what is owned, so weapons and classes are set up first
 * and refresh_equipment_availability_and_levelups is called before an offer is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "actors/FallingController.h"
#include "actors/LootFixture.h"
#include "actors/WeaponController.h"
#include "engine/physics/PhysicsWorld.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "engine/particles/ParticleSystem.h"
#include "foundations/SaveSystem.h"
#include "presentation/Camera_Effects.h"
#include "services/ServiceSettings.h"
#include "services/ServiceWrapper.h"

namespace vexlo {
namespace {

using eng::Vec2;
using T = PowerUpData::Type;
using Op = PowerUpData::Operation;

class PlayerLootTest : public testing::LootFixture {
protected:
    // Templates are stored by name, so the counter gives each item a name of its own. The duration
    // is set on the dropped copy and not on its template.
    CollectibleLogic& item(T type, Op op, float value, float duration = 0.0f) {
        eng::GameObject& t = pickup("Item" + std::to_string(++made_), type, value, 50, op);
        CollectibleLogic& c = drop(t, {4, 0});
        c.immediateEffect.duration_seconds = duration;
        return c;
    }
    // A weapon template with `levels` levels in all.
    eng::GameObject& weapon_template(int id, int levels) {
        const std::string name = "W" + std::to_string(id);
        auto root = std::make_unique<eng::GameObject>(name);
        auto* w = root->add_component<WeaponController>();
        w->unique_id = id;
        w->levelup_configuration.resize(static_cast<size_t>(levels - 1));
        return engine->templates().add(name, std::move(root));
    }
    // Owning a weapon means having a copy of it under the hero object. The level is set directly,
    // without going through the upgrades.
    WeaponController& own(eng::GameObject& t, int level) {
        eng::GameObject* go = eng::instantiate(t, hero_object);
        auto* w = go->get_component<WeaponController>();
        w->level = level;
        return *w;
    }
    // Counts levels as weapon_template does. A class at level 0 is one that can be offered but is
    // not held yet.
    std::shared_ptr<Game_Equip> a_class(int id, int level, int levels) {
        auto d = std::make_shared<EquipData>();
        d->ID = id;
        d->name = "Class" + std::to_string(id);
        d->levelup_configuration.resize(static_cast<size_t>(levels - 1));
        auto g = std::make_shared<Game_Equip>(d);
        g->level = level;
        return g;
    }
    int made_ = 0;
};

// Hit points stop at the maximum: 950 + 200 gives 1000. The percentage is of the maximum and not
// of the current value, so 10% at 500 adds 100. The unsuitable operation still uses up the item,
// because only full health refuses a heart.
TEST_F(PlayerLootTest, HealingIsRefusedAtFullHealthAndShowsTheUncappedAmount) {
    struct Case {
        float hp;
        Op op;
        float value, want_hp;
        bool taken;
    };
    const Case cases[] = {
        {950, Op::Add, 200, 1000, true},
        {1000, Op::Add, 200, 1000, false},
        {500, Op::AddPercentualToMax, 10, 600, true},
        {500, Op::Multiply, 10, 500, true},  // not a healing operation: logged, heals 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hp << " + " << c.value);
        hero->set_hp(c.hp);
        CollectibleLogic& heart = item(T::Hp, c.op, c.value);
        EXPECT_EQ(hero->can_collect(heart), c.hp < 1000);
        EXPECT_EQ(hero->Collect(heart), c.taken);
        EXPECT_FLOAT_EQ(hero->hp(), c.want_hp);
    }
    // A refused heart stays on the ground and is not used up.
    hero->set_hp(1000);
    CollectibleLogic& heart = item(T::Hp, Op::Add, 200);
    heart.manage_player_collision(*hero);
    EXPECT_FALSE(heart.isUsedUp());
    EXPECT_TRUE(heart.game_object().active_self());
}

// Add extends the remaining time: 12 - 2 + 12 = 22. Max keeps the longer of the two, so 12 changes
// nothing at 22, but 5 replaces the 1 second left after 21 more have passed. The same equipment
// stays a single entry throughout. An update that goes past the end, 5.5 on 5, removes it.
TEST_F(PlayerLootTest, TimedEquipmentIsExtendedByItsMode) {
    EquipData boots;
    boots.name = "Boots";
    EXPECT_FALSE(hero->collectEquipment(boots, 0.0f, TimeAccumulationMode::Add)) << "permanent is refused";
    ASSERT_TRUE(hero->collectEquipment(boots, 12.0f, TimeAccumulationMode::Add));
    hero->update_temporary_equips(2.0f);
    ASSERT_TRUE(hero->collectEquipment(boots, 12.0f, TimeAccumulationMode::Add));
    ASSERT_EQ(hero->temporary_equips.size(), 1u);
    EXPECT_FLOAT_EQ(hero->temporary_equips[0]->life, 22.0f);
    ASSERT_TRUE(hero->collectEquipment(boots, 12.0f, TimeAccumulationMode::Max));
    EXPECT_FLOAT_EQ(hero->temporary_equips[0]->life, 22.0f);
    hero->update_temporary_equips(21.0f);
    ASSERT_TRUE(hero->collectEquipment(boots, 5.0f, TimeAccumulationMode::Max));
    EXPECT_FLOAT_EQ(hero->temporary_equips[0]->life, 5.0f);
    hero->update_temporary_equips(5.5f);
    EXPECT_TRUE(hero->temporary_equips.empty()) << "expired equipment is removed";
}

TEST_F(PlayerLootTest, ExperienceCurveForTwoMultipliers) {
    struct Case {
        float mult;
        int add;
        std::vector<int> thresholds;
    };
    // Each threshold is the last one times the multiplier plus the addition, cut to a whole
    // number. With 1.2 and 5: 10 x 1.2 + 5 = 17, then 17 x 1.2 + 5 = 25.4, kept as 25, then 35 and
    // 47.
    const Case cases[] = {{1.0f, 10, {10, 20, 30, 40, 50}}, {1.2f, 5, {10, 17, 25, 35, 47}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mult);
        hero->levelup_experience_multiplier = c.mult;
        hero->levelup_experience_add = c.add;
        hero->next_exp = 10;
        hero->exp = 0;
        std::vector<int> seen;
        for (int i = 0; i < 5; ++i) {
            seen.push_back(hero->next_exp);
            // Experience equal to the threshold is enough for a level, and nothing carries over
            // into the next round.
            hero->exp = static_cast<float>(hero->next_exp);
            hero->check_xp();
        }
        EXPECT_EQ(seen, c.thresholds);
    }
}

// The multiplier applies on collecting: 5 x 1.5 = 7.5. A level costs the threshold and keeps the
// rest, 25 - 10 = 15, and the next threshold is 20. The level is raised before the event, so a
// listener sees the new one. Experience gained while spawning is paused is not lost: the same 500
// gives a level once the pause ends.
TEST_F(PlayerLootTest, ExperienceCarriesOverOneLevelPerCheckAndWaitsWhileSpawningIsPaused) {
    hero->level = 0;
    hero->exp_multiplier_c = 1.5f;
    std::vector<int> levelled;  // the level each event sees
    hero->levelled.subscribe([&](PlayerLogic& p) { levelled.push_back(p.level); });
    CollectibleLogic& g = drop(*gem, {1, 0}, 5.0f);
    ASSERT_TRUE(hero->Collect(g));
    EXPECT_FLOAT_EQ(hero->exp, 7.5f);  // below 10: no level
    EXPECT_EQ(hero->level, 0);
    hero->exp = 25.0f;
    hero->check_xp();
    EXPECT_EQ(hero->level, 1);
    EXPECT_EQ(levelled, std::vector<int>{1});
    EXPECT_FLOAT_EQ(hero->exp, 15.0f);
    EXPECT_EQ(hero->next_exp, 20);
    level->waves.spawn_paused = true;
    hero->exp = 500.0f;
    hero->check_xp();
    EXPECT_EQ(hero->level, 1);
    EXPECT_EQ(levelled.size(), 1u) << "no level while spawning is paused";
    level->waves.spawn_paused = false;
    hero->check_xp();
    EXPECT_GE(hero->level, 2);
}

// The hero owns the first weapon at level 2 of 5 and the second at its top level; the third is not
// owned. With two slots only the first can be offered, with six also the third, and banning id 3
// removes that one again.
TEST_F(PlayerLootTest, WeaponOfferWithFullAndFreeSlots) {
    eng::GameObject& a = weapon_template(1, 5);
    eng::GameObject& b = weapon_template(2, 5);
    eng::GameObject& c = weapon_template(3, 5);
    hero->unlockable_weapons_internal = {&a, &b, &c};
    own(a, 2);
    own(b, 5);  // at its top level
    hero->refresh_equipment_availability_and_levelups();
    hero->weapon_slots_c = 2;
    EXPECT_EQ(hero->weapon_offer(0).candidates.size(), 1u) << "full slots: only owned weapons below the top";
    hero->weapon_slots_c = 6;
    PlayerLogic::WeaponOffer free = hero->weapon_offer(0);
    ASSERT_EQ(free.candidates.size(), 2u);
    EXPECT_EQ(free.candidates[0].get(), &c) << "new weapons first";
    GameLogic::run.banished_weapon_ids = {3};
    EXPECT_EQ(hero->weapon_offer(0).candidates.size(), 1u);
    GameLogic::run.banished_weapon_ids.clear();

    // The argument is the roll. The share of rolls that give a fourth choice grows with the luck
    // factor: none at 0, rolls below 25 at 1, and even 99 at 4.
    hero->luckf_c = 0.0f;
    EXPECT_EQ(hero->weapon_offer(0).choices, 3);
    hero->luckf_c = 1.0f;
    EXPECT_EQ(hero->weapon_offer(24).choices, 4);
    EXPECT_EQ(hero->weapon_offer(25).choices, 3);
    hero->luckf_c = 4.0f;
    EXPECT_EQ(hero->weapon_offer(99).choices, 4);
}

// Class 1 is not held, class 2 is at 1 of 3 and class 3 is at its top level. A class at the top
// still fills a slot, so two slots are full and only class 2 can be offered. Six slots let class 1
// in until it is banned.
TEST_F(PlayerLootTest, ClassOfferWithFullAndFreeSlots) {
    GameLogic::profile.game_classes = {a_class(1, 0, 3), a_class(2, 1, 3), a_class(3, 3, 3)};
    hero->refresh_equipment_availability_and_levelups();
    hero->equip_slots_c = 2;
    PlayerLogic::ClassOffer full = hero->class_offer();
    ASSERT_EQ(full.candidates.size(), 1u);
    EXPECT_EQ(full.candidates[0]->data->ID, 2);
    EXPECT_EQ(full.choices, 4);
    hero->equip_slots_c = 6;
    EXPECT_EQ(hero->class_offer().candidates.size(), 2u);
    GameLogic::run.banished_class_ids = {1};
    EXPECT_EQ(hero->class_offer().candidates.size(), 1u);
}

// Without a listener on class_offer_opened the level-up itself takes a class, so the level is not
// wasted. Once a listener exists, it only receives the offer, here the one class, and nothing is
// taken for it.
TEST_F(PlayerLootTest, LevelUpWithoutAScreenTakesTheFirstClassAndAScreenTakesTheOffer) {
    GameLogic::profile.game_classes = {a_class(1, 0, 3)};
    hero->exp = 10.0f;
    hero->check_xp();
    EXPECT_EQ(GameLogic::profile.game_classes[0]->level, 1) << "taken by the stand-in";
    int offered = 0;
    hero->class_offer_opened.subscribe([&](const PlayerLogic::ClassOffer& o) { offered += static_cast<int>(o.candidates.size()); });
    hero->exp = 100.0f;
    hero->check_xp();
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(GameLogic::profile.game_classes[0]->level, 1) << "the screen picks, not the stand-in";
}

TEST_F(PlayerLootTest, TheFirstHeroReachingItsTargetLevelReportsItsAchievementOnce) {
    ServiceSettings ids;
    ids.achievement_ids = {{"dorvin", "ID_DORVIN"}};
    ServiceSettings::Set(ids);
    std::vector<std::string> reported;
    ServiceWrapper::Enabled = true;
    ServiceWrapper::AchievementReporter = [&](const std::string& id, double) { reported.push_back(id); };
    // The key function is static and shared with other tests, so it is saved here and put back at
    // the end.
    auto saved_keys = ServiceWrapper::FirstHeroAchievementKeys;
    ServiceWrapper::FirstHeroAchievementKeys = [] { return std::vector<std::string>{"dorvin"}; };
    // Two heroes reach level 2 in turn, and each goes on to level 3. Neither the second hero nor
    // the level past the target may add another report.
    for (int unique_id : {2, 1}) {
        hero->unique_id = unique_id;
        hero->level = 0;
        hero->target_level = 2;
        for (int i = 0; i < 3; ++i) {
            hero->exp = static_cast<float>(hero->next_exp);
            hero->check_xp();
        }
    }
    EXPECT_EQ(reported, std::vector<std::string>{"ID_DORVIN"});
    EXPECT_TRUE(SaveSystem::GetBoolean(ServiceWrapper::DorvinFlagKey, false));
    ServiceWrapper::FirstHeroAchievementKeys = saved_keys;
    ServiceSettings::Reset();
}

// Five weapons are asked for, but the only owned one is at level 1 of 3 and has two levels to
// spare, so two come back. temp_weapon_equip_level holds the levels reserved during a draw;
// anything left in it would make the next draw believe those levels are taken.
TEST_F(PlayerLootTest, TreasureDrawClearsItsReservationsOnEveryExit) {
    eng::GameObject& a = weapon_template(4, 3);
    eng::GameObject& broken = weapon_template(0, 3);  // no id
    hero->unlockable_weapons_internal = {&a, &broken};
    own(a, 1);
    std::vector<eng::GameObject*> got = hero->weapons_selected_for_treasure(5);
    EXPECT_EQ(got.size(), 2u) << "one weapon drawn only while it has levels to spare";
    EXPECT_TRUE(hero->temp_weapon_equip_level.empty());
    own(broken, 1);
    // The weapon without an id throws only when it is drawn. A draw of two can pick the other
    // weapon both times, so the draw is repeated up to 20 times.
    EXPECT_THROW(
        {
            for (int i = 0; i < 20; ++i) hero->weapons_selected_for_treasure(2);
        },
        std::runtime_error);
    EXPECT_TRUE(hero->temp_weapon_equip_level.empty());
}

// The flight speed is counted toward the hero. It starts at -8, which is away from it, and gains
// 0.64 a step, so the first step gives -7.36. From -8 to the limit of 20 takes 44 steps, and 100
// leave a margin.
TEST_F(PlayerLootTest, FlyingGemJumpsAwayThenAcceleratesAndIsCollectedOnce) {
    CollectibleLogic& g = drop(*gem, {3, 0});
    g.mode = CollectibleLogic::CollectMode::animated_exp;
    g.manage_player_collision(*hero);  // the first touch starts the flight
    ASSERT_TRUE(g.moving);
    EXPECT_FLOAT_EQ(g.body()->velocity().x, 8.0f) << "jumps away from the hero";
    // The item counts as used up until its next fixed step, so a second touch in the same step
    // cannot collect it before it has flown.
    EXPECT_TRUE(g.isUsedUp());
    g.fixed_update();
    EXPECT_NEAR(g.body()->velocity().x, -(-8.0f + 0.64f), 1e-4f);  // toward the hero now
    EXPECT_FALSE(g.isUsedUp());
    for (int i = 0; i < 100; ++i) g.fixed_update();
    EXPECT_NEAR(g.body()->velocity().x, -20.0f, 1e-4f) << "top speed";
    // Its target goes (a thief that died): collected once, then gone for good.
    const float before = hero->exp;
    g.following_gameobject.reset();
    g.manage_player_collision(*hero);
    g.manage_player_collision(*hero);
    EXPECT_FLOAT_EQ(hero->exp, before + 1.0f);
    EXPECT_TRUE(g.used_for_good());
    EXPECT_FALSE(DropRegistry::live(&g));
}

TEST_F(PlayerLootTest, DropArcFallsAndLandsOnItsLine) {
    // The arc is moved by this world's steps, and the frame after each step lets the controller
    // notice the landing.
    eng::PhysicsWorld world;
    eng::GameObject& t = pickup("Thrown", T::Gold, 1, 7);
    t.add_component<FallingController>()->targetHeight = -1.0f;
    eng::GameObject* go = eng::instantiate(t, Vec2{0, 0});
    auto* f = go->get_component<FallingController>();
    auto* c = go->get_component<CollectibleLogic>();
    frames(1);
    ASSERT_TRUE(f->isFalling());
    EXPECT_FALSE(c->enabled()) << "no pickup while falling";
    EXPECT_EQ(go->get_component<eng::Rigidbody2D>()->body_type(), eng::BodyType::Kinematic);
    int steps = 0;
    // The cap ends the test if the item never lands.
    while (f->isFalling() && steps < 500) {
        world.simulate(0.02f);  // the game's fixed step drives physics
        frames(1);
        ++steps;
    }
    // Up at 5 tiles/s, down at 10 tiles/s^2: about 1.2 s to fall back through y = -1.
    EXPECT_GT(steps, 50);
    EXPECT_LT(steps, 70);
    EXPECT_TRUE(c->enabled());
    auto* body = go->get_component<eng::Rigidbody2D>();
    // After landing the body is dynamic again but has no speed and no gravity, so the item rests
    // on its line and can be picked up.
    EXPECT_EQ(body->body_type(), eng::BodyType::Dynamic);
    EXPECT_FLOAT_EQ(body->velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(body->velocity().y, 0.0f);
    EXPECT_FLOAT_EQ(body->gravity_scale(), 0.0f);
}

// A collected item goes after its delay d: a flying one as long as it would take
// to arrive (d = 0 past a second), a lying one at once; with its own emitter it
// stays for the emitter's time, a flying one hiding and stopping after d.
TEST_F(PlayerLootTest, CollectedItemsDisappearAfterTheirFlightAndTheirParticles) {
    struct Case {
        const char* name;
        bool flying, emitter;
        float speed;            // toward the hero, from 3 tiles away
        int hidden_after;       // frames of 0.02 s until the sprite hides (-1: never before it goes)
        int gone_after;         // frames until the object is gone
    };
    // The flying cases divide the 3 tiles by the speed: 3 / 10 = 0.3 s is 15 frames, while 3 / 2 =
    // 1.5 s is past a second and counts as 0. With an emitter of 0.5 s the object goes after 25
    // frames, whatever the flight time.
    const Case cases[] = {
        {"flying, no emitter", true, false, 10.0f, -1, 15},  // d = 0.3
        {"flying with emitter", true, true, 10.0f, 16, 25},  // hides about 0.3 s on, goes at 0.5
        {"flying slowly", true, true, 2.0f, 0, 25},          // d = 0: hides at once
        {"lying with emitter", false, true, 0.0f, -1, 25},
        {"lying, no emitter", false, false, 0.0f, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectibleLogic& g = drop(*gem, {3, 0});
        if (c.emitter) g.game_object().add_component<eng::ParticleSystem>()->main.duration = 0.5f;
        if (c.flying) {
            g.mode = CollectibleLogic::CollectMode::animated_exp;
            // The flight is started directly, so the collision below collects the item instead of
            // starting its flight.
            g.set_follow_gameobject(hero_object);
            g.body()->set_velocity({-c.speed, 0});
        }
        // The object may be destroyed during the loop, so it is held through a reference that
        // turns empty. The plain sprite pointer is used only after that check.
        eng::Ref<eng::GameObject> go(&g.game_object());
        eng::SpriteRenderer* sprite = go->get_component<eng::SpriteRenderer>();
        g.manage_player_collision(*hero);
        EXPECT_TRUE(g.used_for_good());
        EXPECT_FALSE(g.moving);
        if (c.emitter) {
            EXPECT_TRUE(go->get_component<eng::ParticleSystem>()->is_playing());
        }
        int hidden = -1, gone = -1;
        // Counting starts before the first frame, so 0 means at once. An object already marked for
        // destruction counts as gone, and 40 frames reach well past the longest case.
        for (int n = 0; n <= 40 && gone < 0; ++n) {
            if (!go || go->destroy_pending()) {
                gone = n;
                break;
            }
            if (hidden < 0 && !sprite->enabled()) {
                hidden = n;
                EXPECT_FLOAT_EQ(g.body()->velocity().x, 0.0f) << "stopped when it hid";
            }
            frames(1);
        }
        EXPECT_NEAR(gone, c.gone_after, 1);
        if (c.hidden_after < 0) {
            EXPECT_EQ(hidden, -1);
        } else {
            EXPECT_NEAR(hidden, c.hidden_after, 1);
        }
    }
}

TEST_F(PlayerLootTest, ACollectedItemShowsItsScreenEffectThroughTheLevelCamera) {
    Camera_Effects* fx = camera->game_object().add_component<Camera_Effects>();
    // The effect is found through this static instance. It is cleared at the end because the
    // component goes with the engine, and later tests would otherwise reach a dead one.
    Camera_Effects::Instance = fx;
    auto root = std::make_unique<eng::GameObject>("Pull");
    eng::GameObject& pull = engine->templates().add("Pull", std::move(root));
    CollectibleLogic& magnet = item(T::Xp, Op::AttractAll, 0.0f, 0.4f);
    magnet.effectOnCollect = &pull;
    magnet.manage_player_collision(*hero);
    ASSERT_EQ(fx->effects_collectable.size(), 1u);
    eng::Ref<eng::GameObject> shown = fx->effects_collectable[0];
    EXPECT_EQ(shown->name(), "Pull");
    // 15 frames are 0.3 s, still within the item's duration of 0.4 s, which also sets how long the
    // effect is shown.
    frames(15);
    EXPECT_TRUE(shown);
    frames(10);  // 0.5 s: past the magnet's 0.4 s
    EXPECT_FALSE(shown);
    CollectibleLogic& plain = item(T::Xp, Op::Add, 1.0f);
    plain.manage_player_collision(*hero);
    EXPECT_TRUE(fx->effects_collectable.empty()) << "no effect template, no effect";
    Camera_Effects::Instance = nullptr;
}

}  // namespace
}  // namespace vexlo
