/*
 * Plays the end of a won run in a loaded level: the death of the last enemy with the game-ending
 * feature starts a sequence that hides the HUD, kills the rest, shouts, pulls in the coins and
 * opens the summary. The tests that win place their own enemies through the fixture, run a frame
 * and strike, then check at once what the death itself must do or poll frame by frame for what
 * follows. Outcomes are read from shared state such as the run, the statistics and the saved keys.
 * The last test reads the level's wave data instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "actors/CollectibleLogic.h"
#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponController.h"
#include "control/SpineFixture.h"
#include "control/Statistics.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "interface/GameOverScreen.h"
#include "engine/ui/Text.h"
#include "foundations/NumberFormat.h"
#include "interface/GUILogic.h"
#include "interface/NotificationPanel.h"

namespace vexlo {
namespace {

using FT = EnemyLogic::EnemyFeature::FeatureType;
using Type = NotificationManager::Notification::Type;

// The first level with its HUD; the summary screen waits inactive under the HUD.
class VictoryTest : public testing::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        physics = std::make_unique<eng::PhysicsWorld>();
        engine->scenes().load_scene_now("Level1");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use level, hero
        // and summary without checking them again.
        ASSERT_NE(LevelSettings::Instance, nullptr);
        level = LevelSettings::Instance.get();
        // No waves: the test places what it needs. The first wave's enemies, already
        // out, go too (its wisps would dissolve as the victory kills them).
        level->waves.sortedEnemySpawnWaves.clear();
        frames(3);
        // Goes by tag through every loaded scene, not by the level's registry, so tagged objects
        // without enemy logic are swept away too.
        for (eng::Scene* s : engine->scenes().loaded_scenes())
            for (eng::GameObject* go : s->find_all_with_tag("Enemy")) eng::destroy(go);
        // Destroyed objects go at the end of a frame, so one has to run before the field is really
        // empty.
        frames(1);
        hero = level->hero();
        ASSERT_NE(hero, nullptr);
        // The summary is inactive until the sequence opens it, so the search must take in inactive
        // objects.
        summary = engine->scenes().find_object_of_type<GameOverScreen>(true);
        if (!summary) {
            eng::GameObject* hud = engine->scenes().find("HUD");
            ASSERT_NE(hud, nullptr);
            eng::GameObject* go = eng::GameObject::create("GameOverScreen", hud);
            // Switched off before the component goes on, so summary_open() starts out false.
            go->set_active(false);
            summary = go->add_component<GameOverScreen>();
        }
    }

    // Places an enemy from a template and drops the features it came with, so that a test sees no
    // death effect it did not ask for. The feature list is final before the enemy is registered,
    // so registration sees whether this one ends the game.
    EnemyLogic* enemy(const std::string& name, eng::Vec2 at, bool game_ending) {
        eng::GameObject& t = engine->templates().get(name);
        eng::GameObject* go = level->generate_enemy(t, at, nullptr, std::nullopt);
        EnemyLogic* e = go->get_component<EnemyLogic>();
        e->features.clear();
        if (game_ending) {
            EnemyLogic::EnemyFeature f;
            f.type = FT::TriggerGameoverOnDeath;
            e->features.push_back(f);
        }
        level->RegisterRuntimeAddedEnemy(e);
        return e;
    }
    CollectibleLogic* coin(eng::Vec2 at) {
        eng::GameObject* go = eng::instantiate(engine->templates().get("Coin"), at);
        return go->get_component<CollectibleLogic>();
    }
    // Returns null when no panel listens for the final shout; survived_shown() takes that as not
    // shown.
    NotificationPanel* final_shout() {
        for (auto* p : engine->scenes().find_objects_of_type<NotificationPanel>(true))
            if (p->listeningType == Type::ShoutFinal) return p;
        return nullptr;
    }
    // A shout that is queued but not yet displayed does not count: it must be at the front and in
    // the Shown state.
    bool survived_shown() {
        NotificationPanel* p = final_shout();
        return p && !p->queue().empty() && p->queue().front()->message == "SURVIVED!" &&
               p->queue().front()->state() == NotificationManager::Notification::State::Shown;
    }
    // Reads the object's own flag, so an inactive parent would not make an opened summary look
    // closed.
    bool summary_open() const { return summary->game_object().active_self(); }
    // Frames until the condition holds, at most `limit`; -1 when it never did.
    int frames_until(const std::function<bool()>& cond, int limit) {
        // The condition is tested before each frame, so 0 means it held already. A miss with limit
        // 20 makes 21 checks and also runs 21 frames.
        for (int n = 0; n <= limit; ++n) {
            if (cond()) return n;
            frames(1);
        }
        return -1;
    }

    // Takes things down in the reverse order of SetUp: the scenes while the physics world still
    // exists, then the world, and the base fixture last.
    void TearDown() override {
        engine->scenes().shutdown();
        physics.reset();
        SpineFixture::TearDown();
    }

    std::unique_ptr<eng::PhysicsWorld> physics;
    // These three point into the loaded scene, which owns the objects; they are not to be used
    // once the scenes are shut down.
    LevelSettings* level = nullptr;
    PlayerLogic* hero = nullptr;
    GameOverScreen* summary = nullptr;
};

// Follows one victory from the first death to the summary, keeping apart what happens inside die()
// and what takes frames.
TEST_F(VictoryTest, TheLastGameEndingDeathRunsTheSequenceInOrder) {
    // Leaves a saved run in both places, the stored key and the pending state, so that the later
    // checks that they are gone prove something.
    SaveSystem::SetString("SavedScene", "{}");
    GameLogic::Instance->state_to_load = LevelStateManager{};
    const eng::Vec2 home = hero->Component::transform().position();
    EnemyLogic* first = enemy("Wolf", home + eng::Vec2{6, 0}, true);
    EnemyLogic* last = enemy("Wolf", home + eng::Vec2{-6, 0}, true);
    EnemyLogic* bystander = enemy("Beetle", home + eng::Vec2{0, 6}, false);
    frames(1);

    // With two game-ending enemies only the second death wins; the first stops run saving.
    ASSERT_TRUE(LevelStateManager::cansave);
    first->die({}, 0);
    EXPECT_FALSE(GameLogic::run.victory_begun);
    EXPECT_FALSE(level->waves.spawn_paused);
    EXPECT_FALSE(LevelStateManager::cansave);
    // No frame runs from here to the wait for the shout, so all that is checked until then must
    // happen inside this call.
    last->die({}, 0);
    EXPECT_TRUE(GameLogic::run.victory_begun);
    // The celebration burst, five below the middle of the view.
    eng::GameObject* burst = engine->scenes().find("BurstVictory");
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(eng::Camera::main(), nullptr);
    // The camera cannot have moved since the death, as no frame has passed, so the positions can
    // be compared exactly.
    const eng::Vec2 below = eng::Camera::main()->transform().position() + eng::Vec2{0.0f, -5.0f};
    EXPECT_EQ(burst->transform().position(), below);
    EXPECT_EQ(Statistics::lifetime.victories_by_level_id[level->unique_level_id], 1);
    EXPECT_FALSE(SaveSystem::HasKey("SavedScene"));
    EXPECT_FALSE(GameLogic::Instance->state_to_load.has_value());
    EXPECT_TRUE(level->waves.spawn_paused);
    // The routine ran up to its first wait: HUD hidden, weapons off, every enemy dying.
    auto* hud_group = engine->scenes().find("xIngameUI")->get_component<eng::ui::CanvasGroup>();
    EXPECT_EQ(hud_group->alpha, 0.0f);
    for (WeaponController* w : hero->all_weapons()) EXPECT_FALSE(w->enabled());
    // Nothing struck the bystander and it has no game-ending feature; the sequence killed it.
    EXPECT_FALSE(bystander->is_alive());
    EXPECT_FALSE(survived_shown());
    // Only one sequence per run.
    GameLogic::processVictoryGameOver();
    // A second start would have raised the count to 2.
    EXPECT_EQ(Statistics::lifetime.victories_by_level_id[level->unique_level_id], 1);

    // Dead enemies go within a few frames; then "SURVIVED!".
    const int until_shout = frames_until([&] { return survived_shown(); }, 20);
    // A miss gives -1, which would pass the upper bound below, so the lower bound is asserted
    // first.
    ASSERT_GE(until_shout, 0);
    EXPECT_LE(until_shout, 5);
    EXPECT_FALSE(summary_open());

    // 5 game seconds from the start, 3 more, then 50 frames of unscaled steps.
    const int start = GameLogic::run.secondi_passati;
    const int until_eight = frames_until([&] { return GameLogic::run.secondi_passati - start >= 8; }, 600);
    ASSERT_GE(until_eight, 0);
    EXPECT_GT(until_eight, 5 * 50 - 50);  // the first five count from the sequence's start
    EXPECT_FALSE(summary_open());
    // The last second runs on unscaled steps: a paused game still gets there.
    engine->set_time_scale(0.0f);
    // With the time scale at 0 the game clock stands still, which is why the difference below is
    // still 8 once the summary opens. The bounds allow two frames either side of 50.
    const int until_summary = frames_until([&] { return summary_open(); }, 200);
    EXPECT_GE(until_summary, 48);
    EXPECT_LE(until_summary, 52);
    EXPECT_EQ(GameLogic::run.secondi_passati - start, 8);
    EXPECT_TRUE(summary->IsWinning);
}

// The killing blow on the last game-ending enemy clears the field, the projectile that
// struck it included, while its hit is still running.
TEST_F(VictoryTest, AProjectileWhoseHitWinsTheRunEndsCleanlyAndCreditsItsWeapon) {
    auto root = std::make_unique<eng::GameObject>("WinningShot");
    root->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
    auto* circle = root->add_component<eng::CircleCollider2D>();
    circle->set_radius(0.25f);
    circle->set_is_trigger(true);
    root->add_component<ProjectileBehaviour>();
    // The store takes over the object; the reference it returns serves as the template for both
    // rounds.
    eng::GameObject& shot = engine->templates().add("WinningShot", std::move(root));
    for (const bool explodes : {false, true}) {
        SCOPED_TRACE(explodes ? "explosion" : "direct hit");
        // Undoes what the first round's victory left behind. With victory_begun still set, the
        // second win could not start a sequence, and the check for it would pass without one.
        GameLogic::run.victory_begun = false;
        level->waves.spawn_paused = false;
        Statistics::run.weapon_damage.clear();
        const eng::Vec2 at = hero->Component::transform().position() + eng::Vec2{6, 0};
        EnemyLogic* boss = enemy("Wolf", at, true);
        frames(1);
        // The projectile holds the only reference to its weapon's record.
        auto data = std::make_shared<WeaponStats>();
        data->player = hero;
        data->weapon_id = 7;
        // Each round leaves one way to kill: the direct hit has no explosion radius, and the
        // exploding shot has no direct damage.
        data->damage_c = explodes ? 0.0f : 1e6f;
        data->explosionDamage_c = 1e6f;
        data->explosionRadius_c = explodes ? 2.0f : 0.0f;
        // Watches the record without keeping it alive. The test gives up its own reference in
        // Setup() below, so the record lives just as long as the projectile side holds it.
        std::weak_ptr<WeaponStats> record = data;
        auto* p = eng::instantiate(shot, at)->get_component<ProjectileBehaviour>();
        // A life of 0.001 s is shorter than one step, so a single fixed update ends it; the 10 s
        // of the other round cannot run out before the hit.
        p->Setup(std::move(data), {1, 0}, 0.0f, explodes ? 0.001f : 10.0f, 1);
        if (explodes) p->fixed_update();  // its life runs out and it explodes
        else p->ManageGenericCollision(*boss->game_object().get_component<eng::Collider2D>());
        EXPECT_FALSE(boss->is_alive());
        EXPECT_TRUE(GameLogic::run.victory_begun);
        // The damage must reach weapon 7 although the win clears the projectile away in the middle
        // of its hit.
        EXPECT_GT(Statistics::run.weapon_damage[7], 0);
        EXPECT_TRUE(record.expired());
        frames(2);
    }
}

// The sequence waits for objects tagged as enemies to go. The statue stays for good, so the limit
// on that wait is all that can end it.
TEST_F(VictoryTest, AnEnemyThatNeverGoesIsAwaitedForExactly300Frames) {
    const eng::Vec2 home = hero->Component::transform().position();
    // Tagged as an enemy but with nothing that could die.
    eng::GameObject* statue = engine->scenes().active_scene().create("Statue");
    statue->set_tag("Enemy");
    statue->transform().set_position(home + eng::Vec2{3, 3});
    EnemyLogic* boss = enemy("Wolf", home + eng::Vec2{6, 0}, true);
    frames(1);
    boss->die({}, 0);
    ASSERT_TRUE(GameLogic::run.victory_begun);
    // The shout is handed to its panel on the fixed step after it is raised.
    const int n = frames_until([&] { return survived_shown(); }, 400);
    EXPECT_GE(n, 300);
    EXPECT_LE(n, 302);
}

TEST_F(VictoryTest, DissolvingEnemiesAreAwaitedUntilTheyHaveFaded) {
    const eng::Vec2 home = hero->Component::transform().position();
    EnemyLogic* boss = enemy("Wolf", home + eng::Vec2{6, 0}, true);
    // The first level's wisps and mushrooms dissolve as they die.
    std::vector<EnemyLogic*> dissolving;
    for (const char* name : {"Wisp", "Mushroom"}) {
        // The feature is read from the template because enemy() clears it on the placed one; it is
        // put back below without the template's other features.
        const EnemyLogic* t = engine->templates().get(name).get_component<EnemyLogic>();
        ASSERT_NE(t, nullptr);
        const auto shader = std::find_if(t->features.begin(), t->features.end(),
                                         [](const auto& f) { return f.type == FT::DeathShader; });
        // Must hold before the iterator is read on the next line.
        ASSERT_NE(shader, t->features.end()) << name;
        EXPECT_NEAR(shader->value1, 0.45f, 1e-6f) << name;
        EnemyLogic* e = enemy(name, home + eng::Vec2{0, 5}, false);
        e->features.push_back(*shader);
        dissolving.push_back(e);
    }
    frames(1);
    boss->die({}, 0);
    ASSERT_TRUE(GameLogic::run.victory_begun);
    // This reference turns null once the object is gone, which a raw pointer would not show.
    eng::Ref<eng::GameObject> wisp(&dissolving[0]->game_object());
    eng::SpriteRenderer* sprite = dissolving[0]->sprite_renderer();
    ASSERT_NE(sprite, nullptr);
    frames(10);
    // The sprite is a raw pointer, so it is read only after the wisp is known to stand.
    ASSERT_TRUE(wisp.get() && !wisp->destroy_pending());
    EXPECT_FALSE(survived_shown());
    // Ten frames of 0.02 s are 0.2 s of the 0.45 s fade, which leaves about 0.56.
    EXPECT_LT(sprite->integrity, 0.65f);  // halfway through its fade
    EXPECT_GT(sprite->integrity, 0.35f);
    // Gone after 0.45 s less a frame: the shout follows, long before the 300-frame limit.
    const int n = frames_until([&] { return survived_shown(); }, 300);
    // The fade takes about 22 frames and 10 have passed, so some 12 remain; the bounds allow four
    // either way.
    EXPECT_GE(n, 8);
    EXPECT_LE(n, 16);
    EXPECT_EQ(wisp.get(), nullptr);
}

TEST_F(VictoryTest, CoinsArePulledWithin70UnitsAndFlyHome) {
    const eng::Vec2 home = hero->Component::transform().position();
    CollectibleLogic* far = coin(home + eng::Vec2{60, 80});  // 100 away
    CollectibleLogic* near = coin(home + eng::Vec2{0, -50});
    eng::Ref<eng::GameObject> far_ref(&far->game_object()), near_ref(&near->game_object());
    EnemyLogic* boss = enemy("Wolf", home + eng::Vec2{6, 0}, true);
    frames(1);
    const float gold_before = GameLogic::profile.gold;
    boss->die({}, 0);
    // The list fills when the coins are pulled, so their positions are read before they have flown
    // anywhere.
    ASSERT_GE(frames_until([&] { return !GameLogic::Instance->gameover_gold_list.empty(); }, 20), 0);
    // The far coin is moved from (60, 80) to (42, 56): length 70, same ratio of 0.75. The near
    // one, at 50, stays where it was.
    const eng::Vec2 d_far = far->game_object().transform().position() - home;
    EXPECT_NEAR(d_far.magnitude(), 70.0f, 1e-3f);
    EXPECT_NEAR(d_far.x / d_far.y, 60.0f / 80.0f, 1e-4f);  // on the same line
    EXPECT_NEAR((near->game_object().transform().position() - home).magnitude(), 50.0f, 1e-3f);
    EXPECT_TRUE(far->moving);
    EXPECT_TRUE(near->moving);
    // Both arrive; the counter shows the run's gold.
    ASSERT_GE(frames_until([&] { return GameLogic::Instance->gameover_gold_list.empty(); }, 400), 0);
    // Without this, a run that earned nothing would pass the comparison below.
    EXPECT_GT(Statistics::run.gold_earned, 0.0f);
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, gold_before + Statistics::run.gold_earned);
    eng::ui::Text* counter = GUILogic::GoldCounterShout();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text, NumberFormat::Format(Statistics::run.gold_earned, "0."));
}

TEST_F(VictoryTest, AfterTheVictoryNothingSpawnsAndTheHeroTakesNoDamage) {
    const eng::Vec2 home = hero->Component::transform().position();
    EnemyLogic* boss = enemy("Wolf", home + eng::Vec2{6, 0}, true);
    frames(1);
    boss->die({}, 0);
    ASSERT_TRUE(GameLogic::run.victory_begun);
    // A wave that an event triggers now places nobody.
    EnemySpawnWave wave;
    // The wave is handed over by address, so it stays in scope through the frames that follow.
    wave.name = "Ambush";
    EnemySpawnEvent ev;
    ev.enemyPrefab = &engine->templates().get("Beetle");
    ev.spawnCount = 5;
    wave.spawnEvents.push_back(ev);
    // Paused spawning alone does not stop a triggered wave, as the wave scheduler's tests show;
    // here it is the victory that does. The wave still has to leave the list.
    level->waves.AddTriggeredEnemyWave(home, &wave, 0, level->unique_level_id);
    frames(120);
    EXPECT_TRUE(level->waves.triggeredSpawnWaves.empty());
    size_t alive = 0;
    // Counts the living and not the list's size, since dead enemies can still be listed.
    for (EnemyLogic* e : level->registry.all_enemies.live()) alive += e->is_alive();
    EXPECT_EQ(alive, 0u);
    const float hp = hero->hp();
    // The call reports the damage done, so both its result and the hit points must show none.
    EXPECT_EQ(hero->applyDamage(500.0f, false, {}, false, 0), 0.0f);
    EXPECT_EQ(hero->hp(), hp);
}

TEST_F(VictoryTest, TheFirstLevelsLastMinuteBringsTheEnemyWhoseDeathWins) {
    int last_minute = 0;
    // SetUp emptied the sorted waves the level runs from, but this design list is untouched.
    for (const EnemySpawnWave& w : level->spawnWaves) last_minute = std::max(last_minute, w.delayMinutes);
    int finals = 0;
    for (const EnemySpawnWave& w : level->spawnWaves)
        for (const EnemySpawnEvent& e : w.spawnEvents) {
            const EnemyLogic* t = e.enemyPrefab ? e.enemyPrefab->get_component<EnemyLogic>() : nullptr;
            if (!t) continue;
            for (const auto& f : t->features)
                if (f.type == FT::TriggerGameoverOnDeath) {
                    ++finals;
                    EXPECT_EQ(w.delayMinutes, last_minute) << e.name;
                    // One enemy, placed once: with more of them, the run would be won only at the
                    // last one's death.
                    EXPECT_EQ(e.spawnCount, 1) << e.name;
                }
        }
    EXPECT_EQ(finals, 1);
}

}  // namespace
}  // namespace vexlo
