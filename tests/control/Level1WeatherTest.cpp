// The first level's weather and boss content: scripted changes within the first
// five minutes, rain shortly after the start, and the alpha wolf's arrival at
// minute 4 with its cinematic.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "control/EnemySpawnWave.h"
#include "control/SpineFixture.h"
#include "control/TriggeredAction.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "presentation/BossBulletTimeEffect.h"
#include "presentation/Camera_Effects.h"
#include "presentation/ParticleWrapBehaviour.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/WeatherPgenBehaviour.h"

namespace vexlo {
namespace {

// Loading the level applies its quality preset; the flags go back afterwards.
class Level1WeatherTest : public testing::SpineFixture {
protected:
    // The flags are read after the base setup and before a test loads a scene, so they hold the
    // values from before the level's preset.
    void SetUp() override {
        SpineFixture::SetUp();
        saved = {PerformanceOptions::DirtMorePersistent, PerformanceOptions::EnemyDeathParticles,
                 PerformanceOptions::LightingEnabled,    PerformanceOptions::ManyDrops,
                 PerformanceOptions::ManyEnemies,        PerformanceOptions::ParticlesOnDrops,
                 PerformanceOptions::PlayerTrail,        PerformanceOptions::ProjectileTrails,
                 PerformanceOptions::PostProcessing,     PerformanceOptions::ShowDestructableShaders,
                 PerformanceOptions::ToneChangeEnabled,  PerformanceOptions::WeatherEnabled};
    }
    // The base teardown runs first, so whatever it may do to the flags is overwritten by the saved
    // values.
    void TearDown() override {
        SpineFixture::TearDown();
        // Must list the flags in the same order as SetUp, because value i goes back to pointer i.
        // A flag added in one list has to be added at the same place in the other.
        bool* flags[] = {&PerformanceOptions::DirtMorePersistent, &PerformanceOptions::EnemyDeathParticles,
                         &PerformanceOptions::LightingEnabled,    &PerformanceOptions::ManyDrops,
                         &PerformanceOptions::ManyEnemies,        &PerformanceOptions::ParticlesOnDrops,
                         &PerformanceOptions::PlayerTrail,        &PerformanceOptions::ProjectileTrails,
                         &PerformanceOptions::PostProcessing,     &PerformanceOptions::ShowDestructableShaders,
                         &PerformanceOptions::ToneChangeEnabled,  &PerformanceOptions::WeatherEnabled};
        // Bounded by the saved values, so nothing is written back if the setup ended before they
        // were taken.
        for (size_t i = 0; i < saved.size(); ++i) *flags[i] = saved[i];
    }
    std::vector<bool> saved;
};

TEST_F(Level1WeatherTest, RainFallsSoonAndTheWeatherChangesWithinFiveMinutes) {
    eng::PhysicsWorld physics;
    engine->scenes().load_scene_now("Level1");
    frames(1);
    ASSERT_NE(Camera_Effects::Instance, nullptr);
    Camera_Effects& fx = *Camera_Effects::Instance;
    ASSERT_NE(fx.bullettime_instance.get(), nullptr);
    ASSERT_NE(fx.weather.weather_pgen.get(), nullptr);
    ASSERT_NE(fx.weather.rainsplash_pgen.get(), nullptr);
    EXPECT_TRUE(fx.RainSoftAudioClip && fx.RainHardAudioClip);

    // Gathers the weather types that timed actions switch to before 300 seconds. As a set it
    // counts different types, so two changes to the same weather are not enough.
    std::set<int> types;
    for (auto* t : engine->scenes().active_scene().find_objects_of_type<TriggeredAction>(true))
        for (auto& a : t->actions)
            if (a.action_type == ActivatedAction::ActionType::ChangeWeatherToXPowerY && t->trigger.value1 < 300.0f)
                types.insert(static_cast<int>(a.X));
    EXPECT_GE(types.size(), 2u);

    // Eight seconds at 50 frames each, by which time the rain must have begun.
    frames(50 * 8);
    EXPECT_EQ(fx.weather.weather_type, WeatherType::rain);
    // The level draws its rain with the generator's sprites, so their number shows that it is
    // really falling.
    EXPECT_GE(fx.weather.weather_pgen->sprites.size(), 40u);
    EXPECT_TRUE(fx.weather.rainsplash_pgen->active_self());
}

TEST_F(Level1WeatherTest, FogAndCloudParticlesWrapAroundTheMovingView) {
    eng::PhysicsWorld physics;
    engine->scenes().load_scene_now("Level1");
    frames(1);
    ASSERT_NE(Camera_Effects::Instance, nullptr);
    WeatherPgenBehaviour* pgen = Camera_Effects::Instance->weather.weather_pgen.get();
    ASSERT_NE(pgen, nullptr);
    // The weather area: the generator's box, on a layer that touches nothing.
    eng::BoxCollider2D* area = pgen->game_object().get_component<eng::BoxCollider2D>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(pgen->boxcollider.get(), area);
    // Only these layers are compared; contact with a layer outside the list would not fail the
    // check.
    const uint32_t named = eng::PhysicsWorld::layer_mask({"Default", "Player", "Enemy", "Projectile", "Pickup", "Thief", "Weather"});
    EXPECT_EQ(eng::LayerTable::get().touches(pgen->game_object().layer()) & named, 0u);
    // Both systems share the generator's box as trigger and as wrapping area. They simulate in
    // world space, so particles stay where they are while the box moves on, and wrapping is what
    // brings them back into view.
    for (eng::ParticleSystem* ps : {pgen->fog_ps.get(), pgen->cloudy_ps.get()}) {
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->trigger.get(), area);
        EXPECT_EQ(ps->main.simulation_space, eng::SimulationSpace::World);
        EXPECT_FALSE(ps->is_playing());  // the level draws its weather with sprites
        auto* wrap = ps->game_object().get_component<ParticleWrapBehaviour>();
        ASSERT_NE(wrap, nullptr);
        EXPECT_EQ(wrap->collider.get(), area);
    }

    // Switched to its particle systems, the level's fog stays around the hero's view
    // while the hero walks away.
    PerformanceOptions::WeatherEnabled = true;
    // Set after the scene has loaded, since loading applies a quality preset, and before setPower,
    // which then starts the fog's particle system. Despite its name the switch applies to fog as
    // well.
    pgen->use_ps_for_rain = true;
    pgen->setPower(WeatherType::fog, 2.0f);
    eng::ParticleSystem& fog = *pgen->fog_ps;
    ASSERT_TRUE(fog.is_playing());
    // Emitted by hand so that the counts below do not depend on how fast the fog emits by itself.
    fog.emit(20);
    PlayerLogic* hero = LevelSettings::Instance->hero();
    ASSERT_NE(hero, nullptr);
    // Copied before the walk, as the box follows the view and its old centre would be lost.
    const eng::Vec2 from = area->world_rect().center();
    // 150 steps of 0.08 and 0.03 carry the hero 12 units across and 4.5 up, about 12.8 in all.
    // That is roughly twice the 6 asked of the view, which leaves room for a camera that lags
    // behind.
    for (int i = 0; i < 150; ++i) {
        eng::Transform& t = hero->Component::transform();
        t.set_position(t.position() + eng::Vec2{0.08f, 0.03f});
        frames(1);
    }
    const eng::Rect r = area->world_rect();
    EXPECT_GT(eng::Vec2::distance(r.center(), from), 6.0f);  // the view moved on by half its width
    // The emitted particles must still exist. Without this check, an empty system would pass the
    // comparison of inside with the total.
    ASSERT_GE(fog.particle_count(), 20);
    int inside = 0;
    for (const eng::Particle& p : fog.particles()) {
        // Particle positions are converted to world coordinates first, because the box is given in
        // those.
        const eng::Vec2 w = fog.to_world(p.position);
        // Half a unit of tolerance on each side allows for particles that have just drifted over
        // an edge.
        if (w.x >= r.x - 0.5f && w.x <= r.x_max() + 0.5f && w.y >= r.y - 0.5f && w.y <= r.y_max() + 0.5f) ++inside;
    }
    EXPECT_EQ(inside, fog.particle_count());
}

TEST_F(Level1WeatherTest, TheAlphaWolfArrivesAtMinuteFourAsABoss) {
    auto waves = EnemySpawnWave::list_from_json("levels/Level1_waves.json", "Level1");
    // The checks sit inside the loops and would not run at all if no event spawned the wolf; this
    // flag turns that case into a failure.
    bool found = false;
    for (auto& w : waves)
        for (auto& e : w.spawnEvents)
            if (e.enemyPrefab && e.enemyPrefab->name() == "WolfAlpha") {
                found = true;
                EXPECT_EQ(w.delayMinutes, 4);
                // The wave's minutes and the event's seconds add up, so 4 and 0 put the arrival
                // exactly at minute four.
                EXPECT_EQ(e.delaySeconds, 0);
                EXPECT_TRUE(e.enemyPrefab->get_component<EnemyLogic>()->isBoss);
            }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vexlo
