// One fixed step of a fight: 300 enemies closing in on the hero, who carries the six
// authored weapons at level 8. Each iteration is one step; counters give the median step
// and the median of each part: physics (the solver, the trigger pass and the contact
// reports, which is where projectiles hit), weapons, projectiles, and the level update
// (enemies and damage numbers), with the live projectile count. The stress case gives the
// hero effects that multiply the projectiles in flight (several hundred).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "presentation/DamageBehaviour.h"
#include "bench/Crowd.h"
#include "presentation/GameObjectPool.h"
#include "presentation/PerformanceOptions.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kWarmupSteps = 300;
constexpr int kMeasuredSteps = 300;
constexpr const char* kWeapons[] = {"Weapon_Bolt", "Weapon_Orbit", "Weapon_Bomb",
                                    "Weapon_Needle", "Weapon_Wave", "Weapon_Starfall"};

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_WeaponsFight(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool stress = state.range(1) != 0;
    using vexlo::GameLogic;
    GameLogic::ResetClassState();
    eng::Engine engine;
    eng::PhysicsWorld world;
    GameLogic::ChangingScene = false;
    GameLogic::GamePlayFixedDeltaTime = kDt;
    vexlo::PerformanceOptions::ShowDamage = true;

    auto* cam = eng::GameObject::create("Main Camera")->add_component<eng::Camera>();
    cam->orthographic_size = 7.0f;
    cam->set_pixel_size(1280, 720);
    eng::GameObject* pool = eng::GameObject::create("GameObjectPool");
    pool->add_component<vexlo::GameObjectPool>()->damageNumberTemplate = &engine.templates().get("DamageDigit");

    eng::GameObject* hero = eng::GameObject::create("Hero");
    hero->set_tag("Player");
    hero->set_layer(eng::layer_from_name("Player"));
    hero->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
    hero->add_component<eng::CircleCollider2D>()->set_radius(0.35f);
    auto* player = hero->add_component<vexlo::PlayerLogic>();
    player->max_hp = 1e9f;
    GameLogic::Player = hero;
    auto* level = eng::GameObject::create("Level")->add_component<vexlo::LevelSettings>();
    level->camera = cam;
    engine.step_frame(0.0f);
    player->set_hp(1e9f);
    vexlo::EnemyLogic::rect = {-40, -40, 80, 80};

    std::vector<vexlo::WeaponController*> weapons;
    for (const char* name : kWeapons) {
        auto* w = eng::instantiate(engine.templates().get(name), hero)->get_component<vexlo::WeaponController>();
        w->level = 8;  // read when the weapon starts
        weapons.push_back(w);
    }
    eng::GameObject& t = bench::crowd_enemy_template(engine, 1.5f, 100000000);
    for (int i = 0; i < n; ++i) {
        const float r = 3.0f + 12.0f * static_cast<float>(i) / static_cast<float>(n);
        const float a = static_cast<float>(i) * 2.39996f;
        eng::GameObject* go = level->generate_enemy(t, {r * std::cos(a), r * std::sin(a)}, nullptr, std::nullopt);
        level->RegisterRuntimeAddedEnemy(go->get_component<vexlo::EnemyLogic>());
    }
    engine.step_frame(0.0f);  // start hooks
    if (stress) {
        // A late-run hero: more projectiles per shot and much shorter reloads.
        vexlo::CharacterUpgradeData more, faster;
        more.type = vexlo::CharacterUpgradeData::CharacterFeatureType::MoreProjectiles;
        more.X = 5;
        faster.type = vexlo::CharacterUpgradeData::CharacterFeatureType::ReloadTime;
        faster.operation = vexlo::CharacterUpgradeData::Operator::MultiplyX;
        faster.X = 0.3f;
        player->class_n_temp_effects = {more, faster};
        vexlo::WeaponController::RefreshHeroWeapons(*player);
    }

    std::vector<double> phys, weap, proj, lvl, total;
    size_t live_projectiles = 0;
    std::vector<eng::Ref<vexlo::ProjectileBehaviour>> flying;
    auto step = [&](bool record) {
        ++GameLogic::frame_index;
        GameLogic::slow3_update_index = GameLogic::frame_index % 3;
        GameLogic::slow3_update_round = static_cast<vexlo::FixedUpdate3Rounds>(GameLogic::slow3_update_index);
        GameLogic::slow12_update_index = GameLogic::frame_index % 12;
        GameLogic::slow_second_update_index = GameLogic::frame_index % 50;
        GameLogic::slow_second_update_round = static_cast<vexlo::FixedUpdateRounds>(GameLogic::slow_second_update_index);
        const auto t0 = Clock::now();
        world.simulate(kDt);
        const double a = ms_since(t0);
        auto t1 = Clock::now();
        for (auto* w : weapons)
            if (w->is_active_and_enabled()) w->fixed_update();
        const double b = ms_since(t1);
        t1 = Clock::now();
        flying.clear();
        for (auto* w : weapons) flying.insert(flying.end(), w->data()->all_bullet_instances.begin(), w->data()->all_bullet_instances.end());
        for (auto& r : flying)
            if (auto* p = r.get(); p && p->is_active_and_enabled()) p->fixed_update();
        const double c = ms_since(t1);
        t1 = Clock::now();
        level->FixedUpdateGamelogicUpdate();
        const double d = ms_since(t1);
        t1 = Clock::now();
        engine.step_frame(0.0f);  // start hooks of new projectiles, end-of-frame removals
        const double e = ms_since(t1);
        live_projectiles = flying.size();
        if (record) {
            phys.push_back(a);
            weap.push_back(b);
            proj.push_back(c);
            lvl.push_back(d);
            total.push_back(a + b + c + d + e);
        }
        return (a + b + c + d + e) / 1000.0;
    };
    for (int i = 0; i < kWarmupSteps; ++i) step(false);
    size_t peak = 0;
    for (auto _ : state) {
        state.SetIterationTime(step(true));
        peak = std::max(peak, live_projectiles);
    }
    state.counters["median_ms"] = median(total);
    state.counters["physics_ms"] = median(phys);
    state.counters["weapons_ms"] = median(weap);
    state.counters["projectiles_ms"] = median(proj);
    state.counters["level_ms"] = median(lvl);
    state.counters["projectiles_peak"] = static_cast<double>(peak);
    state.counters["budget_pct"] = median(total) / 20.0 * 100.0;
    GameLogic::ResetClassState();
}

}  // namespace

BENCHMARK(BM_WeaponsFight)->Args({300, 0})->Args({300, 1})->ArgNames({"enemies", "stress"})->Iterations(kMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
