/*
 * Checks how a hero's stats are built from its traits and the held classes, and how damage,
 * regeneration, death and forge mode act on them. The first fixture runs a headless engine on a
 * manual clock; its hero() lets a test configure the hero before the object joins the scene, then
 * steps one frame to start it. Tests then change the profile's classes and call
 * onEquipmentChanged, or call fixed_update by hand, and read the derived values. GameLogic and the
 * run's damage are static, so they are reset on both sides of each test. A second fixture at the
 * end puts the hero into a level.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "actors/PlayerMovement.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {
namespace {

using Type = CharacterUpgradeData::CharacterFeatureType;
using Op = CharacterUpgradeData::Operator;

// Unlike the type, operator and X, the name is derived: it comes from NameOf, so it cannot
// disagree with the type.
CharacterUpgradeData fx(Type t, Op op, float x) {
    CharacterUpgradeData e;
    e.name = CharacterUpgradeData::NameOf(t);
    e.type = t;
    e.operation = op;
    e.X = x;
    return e;
}

// Builds a class whose features all belong to its first level. The level given is the one the
// player holds; 0 means the class is known but not held, and its features then do nothing.
std::shared_ptr<Game_Equip> a_class(std::vector<CharacterUpgradeData> features, int level = 1) {
    auto d = std::make_shared<EquipData>();
    d->type = EquipData::TraitType::Class;
    d->name = "Test class";
    d->level1_features = std::move(features);
    auto g = std::make_shared<Game_Equip>(d);
    g->level = level;
    return g;
}

class PlayerLogicTest : public ::testing::Test {
protected:
    // The static state is cleared before the engine exists, so nothing left by an earlier test can
    // reach the new one.
    void SetUp() override {
        GameLogic::ResetClassState();
        LevelSettings::Instance = nullptr;
        eng::EngineConfig c;
        c.headless = true;
        c.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(c);
        GameLogic::process.ChangingScene = false;
        GameLogic::process.GamePlayFixedDeltaTime = 0.02f;
        Statistics::run.damage = 0.0f;
        // Keeps error messages only, so a test can count the failures a rebuild reports without
        // warnings or notes in the count.
        sink = eng::add_log_sink([this](eng::LogLevel l, const std::string& m) {
            if (l == eng::LogLevel::Error) errors.push_back(m);
        });
        // This subscription does more than count: the death of the run's hero throws when nobody
        // listens to hero_died.
        death_token = PlayerLogic::hero_died.subscribe([this](PlayerLogic&) { ++deaths; });
    }
    // The event and the log outlive the fixture, and both callbacks capture this. They are removed
    // first, before the engine goes, so that neither can be called on a fixture that is gone.
    void TearDown() override {
        PlayerLogic::hero_died.unsubscribe(death_token);
        eng::remove_log_sink(sink);
        engine.reset();
        GameLogic::ResetClassState();
        Statistics::run.damage = 0.0f;
    }
    // A started hero with a sprite and a health bar, after `configure`.
    PlayerLogic& hero(const std::function<void(PlayerLogic&)>& configure = {}) {
        // The scene takes ownership of the root further down. The pointers p and go are taken
        // before that move and stay usable because the object itself does not move.
        auto root = std::make_unique<eng::GameObject>("Hero");
        root->set_tag("Player");
        root->add_component<eng::SpriteRenderer>();
        auto* p = root->add_component<PlayerLogic>();
        auto bar = std::make_unique<eng::GameObject>("HealthBar_Fill");
        bar->add_component<eng::SpriteRenderer>();
        // A width of 2 stands for full health, so the bar tests can tell a scaled width from a
        // plain fraction.
        bar->transform().set_local_scale({2.0f, 1.0f});
        root->transform().adopt(std::move(bar));
        // Runs before the object joins the scene, so the first stat build already sees the traits,
        // level and base values a test sets here.
        if (configure) configure(*p);
        eng::GameObject* go = root.get();
        engine->scenes().active_scene().add_root(std::move(root));
        // The run has to know its hero before the frame below starts it. A second call replaces
        // the earlier hero as the run's player.
        GameLogic::run.Player = go;
        engine->step_frame(0.02f);
        return *p;
    }
    std::unique_ptr<eng::Engine> engine;
    std::vector<std::string> errors;
    int sink = 0;
    int deaths = 0;
    uint64_t death_token = 0;
};

// Each case starts a new hero with 1000 maximum hit points, speed 10 and 6 weapon slots, so an
// expected value equal to one of these means that the effect did nothing.
TEST_F(PlayerLogicTest, StatPipelineAppliesTheListsInOrderAndRounds) {
    struct Case {
        const char* what;
        PlayerLogic::Effects traits;
        std::vector<std::shared_ptr<Game_Equip>> classes;
        int level;
        float max_hp, speed, weapon_slots;
    };
    // The order shows in the numbers: 1000 x 2 + 100 = 2100, where adding first would give 2200,
    // and a trait that sets 500 is then doubled by the class to 1000. Halves round to the even
    // number. Slots are rounded after each effect: 6 x 1.75 = 10.5 becomes 10, and 10 + 0.5
    // becomes 10 again, where rounding once at the end would give 11.
    const Case cases[] = {
        // The class's merged effects are taken in reverse: doubled, then +100.
        {"class add then multiply", {}, {a_class({fx(Type::HpMax, Op::AddX, 100), fx(Type::HpMax, Op::MultiplyX, 2)})},
         1, 2100, 10, 6},
        {"trait before class", {fx(Type::HpMax, Op::SetToX, 500)}, {a_class({fx(Type::HpMax, Op::MultiplyX, 2)})},
         1, 1000, 10, 6},
        {"speed 10.5 to even 10", {fx(Type::MovementSpeed, Op::AddX, 0.5f)}, {}, 1, 1000, 10, 6},
        {"speed 11.5 to even 12", {fx(Type::MovementSpeed, Op::AddX, 1.5f)}, {}, 1, 1000, 12, 6},
        {"slots rounded per effect", {fx(Type::WeaponSlots, Op::MultiplyX, 1.75f), fx(Type::WeaponSlots, Op::AddX, 0.5f)},
         {}, 1, 1000, 10, 10},
        {"per 5 levels at 4", {fx(Type::MovementSpeed, Op::AddXPer5Levels, 2)}, {}, 4, 1000, 10, 6},
        {"per 5 levels at 5", {fx(Type::MovementSpeed, Op::AddXPer5Levels, 2)}, {}, 5, 1000, 12, 6},
        {"per 5 levels at 10", {fx(Type::MovementSpeed, Op::AddXPer5Levels, 2)}, {}, 10, 1000, 14, 6},
        {"unknown operator leaves the stat", {fx(Type::HpMax, static_cast<Op>(11), 5)}, {}, 1, 1000, 10, 6},
        {"class at level 0 is not held", {}, {a_class({fx(Type::HpMax, Op::AddX, 100)}, 0)}, 1, 1000, 10, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before hero() because the classes are read when the hero starts.
        GameLogic::profile.game_classes = c.classes;
        PlayerLogic& p = hero([&](PlayerLogic& h) {
            h.hero_traits = c.traits;
            h.level = c.level;
        });
        EXPECT_FLOAT_EQ(p.max_hp_c, c.max_hp);
        // A new hero starts with full hit points, measured against the built maximum and not the
        // base one.
        EXPECT_FLOAT_EQ(p.hp(), c.max_hp);
        EXPECT_FLOAT_EQ(p.movement_speed_c, c.speed);
        EXPECT_FLOAT_EQ(p.weapon_slots_c, c.weapon_slots);
        // The step lets the destruction finish, so the next case does not share the scene with
        // this hero.
        eng::destroy(&p.game_object());
        engine->step_frame(0.02f);
    }
}

// A raised maximum gives its gain to the current hit points too: 600 of 1000 becomes 700 of 1100.
// When the maximum drops back, a full hero ends at the new full value of 1000. A rebuild that
// leaves the maximum alone leaves 300 at 300, so repeated rebuilds do not heal.
TEST_F(PlayerLogicTest, RaisingAndLoweringTheMaximumMovesHitPoints) {
    PlayerLogic& p = hero();
    p.set_hp(600);
    GameLogic::profile.game_classes = {a_class({fx(Type::HpMax, Op::AddX, 100)})};
    p.onEquipmentChanged();
    EXPECT_FLOAT_EQ(p.max_hp_c, 1100);
    EXPECT_FLOAT_EQ(p.hp(), 700);
    p.set_hp(1100);
    GameLogic::profile.game_classes.clear();
    p.onEquipmentChanged();
    EXPECT_FLOAT_EQ(p.hp(), 1000);
    p.set_hp(300);
    p.onEquipmentChanged();
    EXPECT_FLOAT_EQ(p.hp(), 300);
}

// The remaining count moves by the change of the total and is not refilled. The total is 2 + 1 =
// 3; with two spent, 1 is left. A class that adds one makes that 2, and losing the class takes it
// back to 1.
TEST_F(PlayerLogicTest, RerollsGainedOrLostMidRunMoveTheRemainingCount) {
    PlayerLogic& p = hero([](PlayerLogic& h) {
        h.rerolls_amount = 2;
        h.hero_traits = {fx(Type::Reroll, Op::AddX, 1)};
    });
    EXPECT_EQ(p.rerolls_amount_c, 3);
    EXPECT_EQ(p.rerolls_amount_current, 3);
    p.rerolls_amount_current = 1;  // two spent
    GameLogic::profile.game_classes = {a_class({fx(Type::Reroll, Op::AddX, 1)})};
    p.onEquipmentChanged();
    EXPECT_EQ(p.rerolls_amount_current, 2);
    GameLogic::profile.game_classes.clear();
    p.onEquipmentChanged();
    EXPECT_EQ(p.rerolls_amount_current, 1);
}

// One bad effect must not cost the hero the others. Luck keeps its base of 100 instead of becoming
// infinite, while the speed still gains 2 and the maximum 100. Two errors are logged in all.
TEST_F(PlayerLogicTest, BrokenEffectsAreSkippedAndTheRebuildFinishes) {
    // Two effects of one key whose operator cannot merge, and one that gives no number.
    GameLogic::profile.game_classes = {a_class({fx(Type::Armor, static_cast<Op>(40), 1), fx(Type::Armor, static_cast<Op>(40), 1),
                                        fx(Type::HpMax, Op::AddX, 100)})};
    PlayerLogic& p = hero([](PlayerLogic& h) {
        h.hero_traits = {fx(Type::Luck, Op::MultiplyX, std::numeric_limits<float>::infinity()),
                         fx(Type::MovementSpeed, Op::AddX, 2)};
    });
    EXPECT_FLOAT_EQ(p.luck_c, 100);
    EXPECT_FLOAT_EQ(p.movement_speed_c, 12);
    EXPECT_FLOAT_EQ(p.max_hp_c, 1100);
    EXPECT_EQ(errors.size(), 2u);
}

// Forge mode rebuilds the stats without the trait, 1500 back to 1000, and sets the gains to 0.
// Equipment changes rebuild everything from the base values again, so the zeros have to be applied
// on each rebuild and not just once. Damage is refused as well: a hit of 500 takes 0.
TEST_F(PlayerLogicTest, ForgeModeSkipsTraitsAndKeepsGainsZeroedOnLaterRebuilds) {
    PlayerLogic& p = hero([](PlayerLogic& h) { h.hero_traits = {fx(Type::HpMax, Op::AddX, 500)}; });
    EXPECT_FLOAT_EQ(p.max_hp_c, 1500);
    p.SetForgeMode();
    EXPECT_FLOAT_EQ(p.max_hp_c, 1000);
    EXPECT_FLOAT_EQ(p.exp_multiplier_c, 0);
    p.onEquipmentChanged();
    EXPECT_FLOAT_EQ(p.exp_multiplier_c, 0);
    EXPECT_FLOAT_EQ(p.gold_multiplier_c, 0);
    EXPECT_FLOAT_EQ(p.heal_multiplier_c, 0);
    EXPECT_FLOAT_EQ(p.applyDamage_internal(500), 0);
    EXPECT_FLOAT_EQ(p.hp(), 1000);
}

// The movement component is added in the configure step, so it is present before the hero starts
// and before SetForgeMode looks for it.
TEST_F(PlayerLogicTest, ForgeModeHandsTheWalkToAScriptGoingRight) {
    PlayerLogic& p = hero([](PlayerLogic& h) { h.game_object().add_component<PlayerMovement>(); });
    p.SetForgeMode();
    auto* m = p.game_object().get_component<PlayerMovement>();
    EXPECT_TRUE(m->movement_controlled_by_animation);
    EXPECT_EQ(m->control_direction, (eng::Vec2{1, 0}));
}

// Armour is subtracted first and the rest is multiplied by 1.2: a hit of 6 on armour 5 takes 1 x
// 1.2. Hits written as 200 / 1.2 therefore take 200. A hero above 100 hit points survives a deadly
// hit with 1 left, as from 150; at exactly 100 or below it dies. The damage returned and recorded
// is the full 200, not only the hit points that were lost.
TEST_F(PlayerLogicTest, DamageIntakeThroughArmourAndTheLastHitRule) {
    struct Case {
        const char* what;
        int armor;
        float hp, hit;
        float taken, hp_after;
        bool dies, flashes;
    };
    const Case cases[] = {
        {"armour absorbs all", 5, 1000, 5, 0, 1000, false, false},
        {"one tenth over armour", 5, 1000, 6, 1.2f, 998.8f, false, true},
        {"survives from 150", 0, 150, 200 / 1.2f, 200, 1, false, true},
        {"second hit at 1 kills", 0, 1, 200 / 1.2f, 200, 0, true, true},
        {"exactly 100 dies", 0, 100, 100 / 1.2f, 100, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both counters add up over the heroes, so they start again for each case.
        deaths = 0;
        Statistics::run.damage = 0;
        PlayerLogic& p = hero([&](PlayerLogic& h) { h.armor = c.armor; });
        p.set_hp(c.hp);
        EXPECT_NEAR(p.applyDamage(c.hit, false, {}, false, 0), c.taken, 1e-3f);
        EXPECT_NEAR(p.hp(), c.hp_after, 1e-3f);
        EXPECT_EQ(p.is_alive(), !c.dies);
        EXPECT_EQ(deaths, c.dies ? 1 : 0);
        EXPECT_NEAR(Statistics::run.damage, c.taken, 1e-3f);
        // A hit that armour absorbs completely starts no flash.
        EXPECT_EQ(p.flash_total_duration, c.flashes ? 10 : 0);
        eng::destroy(&p.game_object());
        engine->step_frame(0.02f);
    }
}

// With 1000 as the maximum, 200 is red, 400 yellow and 600 green. The fill's width follows the
// same fraction: 200 / 1000 x 2 = 0.4. Values below zero are stored as 0.
TEST_F(PlayerLogicTest, HealthBarColoursAndScaleFollowHitPoints) {
    PlayerLogic& p = hero();
    eng::GameObject* bar = p.game_object().find("HealthBar_Fill");
    ASSERT_NE(bar, nullptr);
    p.set_hp(200);
    EXPECT_EQ(p.healthBar_color(), (eng::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(bar->transform().local_scale().x, 0.4f);
    p.set_hp(400);
    EXPECT_EQ(p.healthBar_color(), (eng::Color{1, 0.92156863f, 0.015686275f, 1}));
    p.set_hp(600);
    EXPECT_EQ(p.healthBar_color(), (eng::Color{0, 1, 0, 1}));
    p.set_hp(-5);
    EXPECT_FLOAT_EQ(p.hp(), 0);
}

// The default colour is deliberately not white, which shows that the flash returns to the colour
// that was set. fixed_update is called by hand to count exactly: after nine steps the sprite is
// still red, and the tenth restores it.
TEST_F(PlayerLogicTest, FlashLastsTenStepsThenReturnsToTheDefaultColour) {
    PlayerLogic& p = hero();
    p.setDefaultColor({0.5f, 0.5f, 1, 1});
    auto* sr = p.game_object().get_component<eng::SpriteRenderer>();
    p.applyDamage(50, false, {}, false, 0);
    for (int i = 0; i < 9; ++i) p.fixed_update();
    EXPECT_EQ(sr->color, (eng::Color{1, 0, 0, 1}));
    p.fixed_update();
    EXPECT_EQ(sr->color, (eng::Color{0.5f, 0.5f, 1, 1}));
}

// Regeneration happens in fixed_update, but only when the run's round is PlayerHpUpdate. There 995
// + 5 gives 1000, and the next call stays capped at 1000.
TEST_F(PlayerLogicTest, RegenerationOnItsRoundOnlyWhileAlive) {
    PlayerLogic& p = hero([](PlayerLogic& h) { h.hp_regen = 5; });
    p.set_hp(995);
    GameLogic::run.slow_second_update_round = FixedUpdateRounds::WaveUpdate;
    p.fixed_update();
    EXPECT_FLOAT_EQ(p.hp(), 995);
    GameLogic::run.slow_second_update_round = FixedUpdateRounds::PlayerHpUpdate;
    p.fixed_update();
    EXPECT_FLOAT_EQ(p.hp(), 1000);
    p.fixed_update();
    EXPECT_FLOAT_EQ(p.hp(), 1000);
    // At 1 hit point the last-hit rule cannot save the hero, so the hit kills. The round is still
    // PlayerHpUpdate, and a dead hero must not regenerate from 0.
    p.set_hp(1);
    p.applyDamage(100, false, {}, false, 0);
    ASSERT_FALSE(p.is_alive());
    p.fixed_update();
    EXPECT_FLOAT_EQ(p.hp(), 0);
}

// Both heroes start at 10 hit points, below the 100 that would let them survive one deadly hit.
// The bot dies without raising hero_died, so its death is not counted.
TEST_F(PlayerLogicTest, ABotsDeathNeverEndsTheRun) {
    PlayerLogic& bot = hero([](PlayerLogic& h) { h.isBot = true; });
    bot.set_hp(10);
    bot.applyDamage(100, false, {}, false, 0);
    EXPECT_FALSE(bot.is_alive());
    EXPECT_EQ(deaths, 0);
    // Without a death screen the run's hero raises an error.
    PlayerLogic::hero_died.unsubscribe(death_token);
    PlayerLogic& p = hero();
    p.set_hp(10);
    EXPECT_THROW(p.applyDamage(100, false, {}, false, 0), std::runtime_error);
    // The hero is already marked dead when the error is raised, so a caller that catches it does
    // not find a living hero with no hit points.
    EXPECT_FALSE(p.is_alive());
}

// Loads the game's own hero templates and checks the built stats, so a change to their data shows
// up here. One less than half health turns the bar yellow: 499 of 1000, 399 of 800 and 649 of
// 1300.
TEST_F(PlayerLogicTest, HeroTemplatesLoadWithTheirPartsAndStats) {
    struct Case {
        const char* name;
        float max_hp, armor, speed;
    };
    const Case cases[] = {{"Hero_Brannoc", 1000, 0, 10}, {"Hero_Iselde", 800, 0, 11}, {"Hero_Tovar", 1300, 2, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::GameObject* go = eng::instantiate(engine->templates().get(c.name));
        ASSERT_NE(go, nullptr);
        engine->step_frame(0.02f);
        EXPECT_TRUE(go->compare_tag("Player"));
        auto* p = go->get_component<PlayerLogic>();
        ASSERT_NE(p, nullptr);
        EXPECT_NE(go->get_component<PlayerMovement>(), nullptr);
        auto* anim = go->get_component<SpriteAnimator>();
        ASSERT_NE(anim, nullptr);
        EXPECT_TRUE(anim->has_animation("Idle"));
        EXPECT_TRUE(anim->has_animation("Move"));
        // The field holds a template name, so a misspelt one would only be noticed when the trail
        // is made.
        EXPECT_TRUE(engine->templates().has(p->scia));
        EXPECT_FLOAT_EQ(p->max_hp_c, c.max_hp);
        EXPECT_FLOAT_EQ(p->armor_c, c.armor);
        EXPECT_FLOAT_EQ(p->movement_speed_c, c.speed);  // Tovar: 9 x 0.9 = 8.1, rounded
        ASSERT_NE(p->healthBar_sprite(), nullptr);
        EXPECT_EQ(p->healthBar_color(), (eng::Color{0, 1, 0, 1}));
        p->set_hp(c.max_hp / 2 - 1);
        EXPECT_EQ(p->healthBar_color(), (eng::Color{1, 0.92156863f, 0.015686275f, 1}));
        eng::destroy(go);
        engine->step_frame(0.02f);
    }
}

TEST_F(PlayerLogicTest, AfterimagesRingOlderOnesFainterAndFurtherBehind) {
    // The option is on only while the hero starts. The four afterimages made then stay in use
    // after it is switched off, until RefreshNumeroOggettiScia reads it again.
    PerformanceOptions::PlayerTrail = true;
    eng::GameObject* go = eng::instantiate(engine->templates().get("Hero_Brannoc"));
    engine->step_frame(0.02f);
    PerformanceOptions::PlayerTrail = false;
    auto* p = go->get_component<PlayerLogic>();
    ASSERT_EQ(p->numero_oggetti_scia_c, 4);
    // Six frames for four images, so the ring has wrapped around and its oldest entries have been
    // reused.
    for (int i = 0; i < 6; ++i) engine->step_frame(0.02f);
    ASSERT_EQ(p->scie.size(), 4u);
    // Listed from the oldest image to the newest: the oldest is faintest and drawn furthest back,
    // and the newest lies directly behind the hero.
    const int alpha[] = {32, 40, 48, 64}, order[] = {-5, -4, -3, -1};
    for (size_t i = 0; i < 4; ++i) {
        eng::SpriteRenderer* sr = p->scie[i].get();
        ASSERT_NE(sr, nullptr);
        EXPECT_NEAR(sr->color.a * 255.0f, alpha[i], 1e-3f) << i;
        EXPECT_EQ(sr->order_in_layer, order[i]) << i;
    }
    // Switched off, the afterimages stay where they were drawn last.
    p->RefreshNumeroOggettiScia();
    go->transform().set_position({3, 3});
    engine->step_frame(0.02f);
    EXPECT_EQ(p->scie.back()->transform().position(), (eng::Vec2{0, 0}));
}

}  // namespace
}  // namespace vexlo

#include "control/LevelFixture.h"
#include "engine/physics/PhysicsWorld.h"

namespace vexlo {
namespace {

// Adds nothing to LevelFixture; the separate name keeps these tests away from the first fixture's
// own engine.
class PlayerLogicLevelTest : public testing::LevelFixture {};

TEST_F(PlayerLogicLevelTest, InTheFirstLevelTheCameraFollowsAndTheCrowdKillsTheHero) {
    eng::PhysicsWorld physics;
    int deaths = 0;
    const auto death_token = PlayerLogic::hero_died.subscribe([&deaths](PlayerLogic&) { ++deaths; });
    engine->scenes().load_scene_now("Level1");
    ASSERT_NE(LevelSettings::Instance, nullptr);
    LevelSettings& l = *LevelSettings::Instance;
    frames(1);
    PlayerLogic* p = l.hero();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->healthBar_sprite(), nullptr);
    auto* move = p->game_object().get_component<PlayerMovement>();
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(p->hp(), p->max_hp_c);
    // The hero walks away to the right; the camera keeps it in view.
    move->movement_controlled_by_animation = true;
    move->control_direction = {1, 0};
    frames(50);
    ASSERT_NE(l.camera.get(), nullptr);
    const eng::Vec2 hero_at = p->Component::transform().position();
    EXPECT_GT(hero_at.x, 5.0f);
    EXPECT_LT(eng::Vec2::distance(l.camera->transform().position(), hero_at), 1.0f);
    move->control_direction = {};
    // Below 100 hit points, so the last-hit rule cannot prolong the fight. The loop is capped at
    // 6000 frames, or 120 s, so a crowd that never reaches the hero fails the test instead of
    // hanging it.
    p->set_hp(60);
    for (int i = 0; i < 50 * 120 && p->is_alive(); ++i) frames(1);
    PlayerLogic::hero_died.unsubscribe(death_token);
    EXPECT_FALSE(p->is_alive());
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(l.gameover);
    EXPECT_FLOAT_EQ(p->hp(), 0);
}

// The bounds are checked in fixed_update during the PlayerHpUpdate round, and each axis on its
// own: x = 8 is within 10 and stays, while x = 12 and later y = 11 send the dummy back to the
// origin.
TEST_F(PlayerLogicLevelTest, ForgeDummyOutOfBoundsWalksBackToTheCentre) {
    make_level([](LevelSettings& l) {
        l.PlayerOutOfBoundsX = 10;
        l.PlayerOutOfBoundsY = 10;
    });
    frames(1);
    hero->SetForgeMode();
    hero_object->transform().set_position({8, 0});
    GameLogic::run.slow_second_update_round = FixedUpdateRounds::PlayerHpUpdate;
    hero->fixed_update();
    frames(1);
    EXPECT_EQ(hero_object->transform().position(), (eng::Vec2{8, 0}));  // inside the bounds
    hero_object->transform().set_position({12, 0});
    hero->fixed_update();
    EXPECT_EQ(hero_object->transform().position(), (eng::Vec2{0, 0}));
    // The walk back ends once near the centre; leaving again starts another one.
    frames(2);
    hero_object->transform().set_position({0, 11});
    hero->fixed_update();
    EXPECT_EQ(hero_object->transform().position(), (eng::Vec2{0, 0}));
}

}  // namespace
}  // namespace vexlo
