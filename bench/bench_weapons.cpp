// One fixed step of a fight: 300 enemies closing in on the hero, who carries the six
// authored weapons at level 8. Enemies die and are replaced at the edge of the view, so
// kills, removals and spawns are part of the step. Each iteration is one frame of one
// fixed step, run by the engine as the game runs it: the game clock advances, every
// fixed hook runs in the engine's order, the game controller's share comes first (the
// step counters, the physics step, the level update, and once a second the statistics,
// whose changes ask for a save the save facade then writes), and the frame ends with the
// update hooks, delayed calls and removals. Counters give the step's median, mean and
// 99th percentile and the mean of each part, which add up to the mean step: physics (the
// crowd pass, the solver, the trigger pass and the contact reports, where projectiles
// hit), the level update (enemies, damage numbers), statistics and saves, weapons (the
// hero's and the weapons' hooks), the other fixed hooks (projectiles, drops), the rest
// of the frame and the respawns; with the live projectiles (mean and peak), the live
// damage numbers and the kills per second. The stress case gives the hero effects that
// multiply the projectiles in flight. The flock case makes 200 of the 300 flocking bats
// and furnishes the field with 40 breakable crates and barrels; it reports the flock
// steering's mate sets (mean and largest) beside the step, with the plain case as its
// anchor, and beside it the plain crowd among the same breakables (what the flocking
// costs apart from the props). Each case reports the physics step's counts too: free
// and parked crowd members, trigger and solid pairs, reports. The save file lives in a
// temporary folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "actors/Destructable.h"
#include "actors/EnemyLogic.h"
#include "actors/EnemyLogicBoids.h"
#include "actors/PlayerLogic.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponController.h"
#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/GlobalRandom.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "presentation/DamageBehaviour.h"
#include "bench/BenchHook.h"
#include "bench/Crowd.h"
#include "bench/Stats.h"
#include "bench/TempFolder.h"
#include "foundations/SaveSystem.h"
#include "control/GameObjectPool.h"
#include "foundations/PerformanceOptions.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kWarmupSteps = 300;
constexpr int kMeasuredSteps = 300;
constexpr const char* kWeapons[] = {"Weapon_Bolt", "Weapon_Orbit", "Weapon_Bomb",
                                    "Weapon_Needle", "Weapon_Wave", "Weapon_Starfall"};

constexpr int kEnemyHp = 400;

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
double mean(const std::vector<double>& v) { return bench::summarize(v).mean; }

using bench::BenchHook;

void BM_WeaponsFight(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool stress = state.range(1) == 1;
    const bool flock = state.range(1) == 2;
    const bool props = flock || state.range(1) == 3;
    constexpr int kBoids = 200, kProps = 40;
    using vexlo::GameLogic;
    GameLogic::ResetClassState();
    vexlo::Statistics::ResetClassState();
    // The same drops, aim and headings every run, so that two builds play the same steps.
    eng::GlobalRandom::seed(bench::kRandomSeed);
    const bench::TempFolder saves("fight");
    eng::EngineConfig config;
    config.persistent_data_dir = saves.path().string();
    eng::Engine engine(config);
    eng::PhysicsWorld world;
    vexlo::SaveSystem::Reset();
    vexlo::SaveSystem::FBPPFilePath = saves.path().string();
    if (!vexlo::SaveSystem::Init()) {
        state.SkipWithError("the save file could not be opened");
        return;
    }
    GameLogic::process.ChangingScene = false;
    GameLogic::process.GamePlayFixedDeltaTime = kDt;
    engine.set_fixed_delta_time(kDt);
    vexlo::PerformanceOptions::ShowDamage = true;
    // The game controller's share of the step: the first fixed hook, as in the game.
    auto* controller = eng::GameObject::create("Controller")->add_component<BenchHook>();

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
    GameLogic::run.Player = hero;
    auto* level = eng::GameObject::create("Level")->add_component<vexlo::LevelSettings>();
    level->camera = cam;
    engine.step_frame(0.0f);
    player->set_hp(1e9f);

    std::vector<vexlo::WeaponController*> weapons;
    for (const char* name : kWeapons) {
        auto* w = eng::instantiate(engine.templates().get(name), hero)->get_component<vexlo::WeaponController>();
        w->level = 8;  // read when the weapon starts
        weapons.push_back(w);
    }
    // Between the weapons' hooks and those of everything made later (projectiles, drops).
    auto* after_weapons = eng::GameObject::create("AfterWeapons")->add_component<BenchHook>();
    eng::GameObject& t = bench::crowd_enemy_template(engine, 1.5f, kEnemyHp);
    // Respawns come in beyond the view's band; they stay where they are placed.
    t.get_component<vexlo::EnemyLogic>()->ignoreDespawn = true;
    eng::GameObject& bat = engine.templates().get("Bat");
    bat.get_component<vexlo::EnemyLogicBoids>()->max_hp = kEnemyHp;
    bat.get_component<vexlo::EnemyLogicBoids>()->ignoreDespawn = true;
    int spawned = 0;
    std::vector<eng::Ref<vexlo::EnemyLogicBoids>> boids;
    auto spawn = [&](float r) {
        const float a = static_cast<float>(spawned++) * 2.39996f;
        std::erase_if(boids, [](const eng::Ref<vexlo::EnemyLogicBoids>& b) { return !b.get() || !b->is_alive(); });
        const bool as_boid = flock && static_cast<int>(boids.size()) < kBoids;
        eng::GameObject* go =
            level->generate_enemy(as_boid ? bat : t, {r * std::cos(a), r * std::sin(a)}, nullptr, std::nullopt);
        level->RegisterRuntimeAddedEnemy(go->get_component<vexlo::EnemyLogic>());
        if (as_boid) boids.emplace_back(go->get_component<vexlo::EnemyLogicBoids>());
    };
    for (int i = 0; i < n; ++i) spawn(3.0f + 12.0f * static_cast<float>(i) / static_cast<float>(n));
    if (props)
        for (int i = 0; i < kProps; ++i) {
            const float a = static_cast<float>(i) * 2.39996f, r = 4.0f + 8.0f * static_cast<float>(i) / kProps;
            eng::GameObject* go = eng::instantiate(engine.templates().get(i % 2 ? "Barrel" : "Crate"),
                                                   eng::Vec2{r * std::cos(a), r * std::sin(a)});
            auto* d = go->get_component<vexlo::Destructable>();
            d->MyInstanceId = i + 1;
            level->destructables.add(*d);
        }
    engine.step_frame(0.0f);  // start hooks
    if (stress) {
        // A late-run hero: more projectiles per shot and much shorter reloads.
        vexlo::CharacterUpgradeData more, faster;
        more.type = vexlo::CharacterUpgradeData::CharacterFeatureType::MoreProjectiles;
        more.X = 20;
        faster.type = vexlo::CharacterUpgradeData::CharacterFeatureType::ReloadTime;
        faster.operation = vexlo::CharacterUpgradeData::Operator::MultiplyX;
        faster.X = 0.15f;
        player->class_n_temp_effects = {more, faster};
        vexlo::WeaponController::RefreshHeroWeapons(*player);
    }

    std::vector<double> phys, lvl, stats, weap, hooks, frame, respawn, total, live, numbers;
    std::vector<double> free_members, parked, trigger_pairs, solid_pairs, reports;
    double mates_sum = 0, mates_count = 0, mates_max = 0;
    double a = 0, d = 0, g = 0;  // physics, level, statistics and saves of the running step
    Clock::time_point weapons_from, hooks_from, hooks_to;
    controller->call = [&] {
        // As the game controller's fixed step: saves asked for, the step counters, the
        // physics step and the level update, each second the statistics and challenges.
        auto t1 = Clock::now();
        vexlo::SaveSystem::Update();
        g = ms_since(t1);
        GameLogic::advance_rounds();
        t1 = Clock::now();
        world.simulate(kDt);
        a = ms_since(t1);
        t1 = Clock::now();
        level->FixedUpdateGamelogicUpdate();
        d = ms_since(t1);
        t1 = Clock::now();
        if (GameLogic::run.slow_second_update_round == vexlo::FixedUpdateRounds::StatisticsAndChallenges) {
            vexlo::Statistics::UpdateEverySecond();
            vexlo::ChallengeManager::UpdateEverySecond();
        }
        g += ms_since(t1);
        weapons_from = Clock::now();
    };
    after_weapons->call = [&] { hooks_from = Clock::now(); };
    const eng::Event<>::Token hooks_end = engine.fixed_step.subscribe([&] { hooks_to = Clock::now(); });
    std::vector<eng::Ref<vexlo::ProjectileBehaviour>> flying;
    size_t live_projectiles = 0;
    int kills = 0;
    auto step = [&](bool record) {
        const auto t0 = Clock::now();
        engine.step_frame(kDt);  // one fixed step and the rest of the frame
        const double step_frame = ms_since(t0);
        const double b = std::chrono::duration<double, std::milli>(hooks_from - weapons_from).count();
        const double c = std::chrono::duration<double, std::milli>(hooks_to - hooks_from).count();
        const double e = step_frame - a - d - g - b - c;
        auto t1 = Clock::now();
        // The slain are replaced just outside the view.
        const int missing = n - static_cast<int>(level->registry.all_enemies.live().size());
        for (int i = 0; i < missing; ++i) spawn(14.0f);
        const double f = ms_since(t1);
        const double sum = step_frame + f;
        flying.clear();
        for (auto* w : weapons) flying.insert(flying.end(), w->data()->all_bullet_instances.begin(), w->data()->all_bullet_instances.end());
        live_projectiles = 0;
        for (auto& r : flying)
            if (auto* p = r.get(); p && p->is_active_and_enabled()) ++live_projectiles;
        if (record) {
            phys.push_back(a);
            lvl.push_back(d);
            stats.push_back(g);
            weap.push_back(b);
            hooks.push_back(c);
            frame.push_back(e);
            respawn.push_back(f);
            total.push_back(sum);
            live.push_back(static_cast<double>(live_projectiles));
            numbers.push_back(static_cast<double>(vexlo::DamageBehaviour::alldamages.size()));
            kills += std::max(missing, 0);
            const eng::PhysicsWorld::StepCounts& counts = world.last_step();
            free_members.push_back(static_cast<double>(counts.free_members));
            parked.push_back(static_cast<double>(counts.parked_members));
            trigger_pairs.push_back(static_cast<double>(counts.trigger_pairs));
            solid_pairs.push_back(static_cast<double>(counts.solid_pairs));
            reports.push_back(static_cast<double>(counts.reports));
            for (auto& r : boids)
                if (vexlo::EnemyLogicBoids* bd = r.get()) {
                    const double m = static_cast<double>(bd->_local_flockmates.size());
                    mates_sum += m;
                    mates_count += 1;
                    mates_max = std::max(mates_max, m);
                }
        }
        return sum / 1000.0;
    };
    for (int i = 0; i < kWarmupSteps; ++i) step(false);
    size_t peak = 0;
    for (auto _ : state) {
        state.SetIterationTime(step(true));
        peak = std::max(peak, live_projectiles);
    }
    bench::Figures fig(state, std::string("BM_WeaponsFight/") + (stress ? "stress" : flock ? "flock" : props ? "breakables" : "plain"));
    fig.add("step_ms", bench::summarize(total));
    fig.add("physics_mean_ms", mean(phys));
    fig.add("level_mean_ms", mean(lvl));
    fig.add("stats_saves_mean_ms", mean(stats));
    fig.add("weapons_mean_ms", mean(weap));
    fig.add("hooks_mean_ms", mean(hooks));
    fig.add("frame_mean_ms", mean(frame));
    fig.add("respawn_mean_ms", mean(respawn));
    fig.add("projectiles_live_mean", mean(live));
    fig.add("projectiles_live_peak", static_cast<double>(peak));
    fig.add("damage_numbers_live_mean", mean(numbers));
    fig.add("kills_per_s", kills / (static_cast<double>(total.size()) * kDt));
    fig.add("free_members_mean", mean(free_members));
    fig.add("parked_members_mean", mean(parked));
    fig.add("trigger_pairs_mean", mean(trigger_pairs));
    fig.add("solid_pairs_mean", mean(solid_pairs));
    fig.add("reports_mean", mean(reports));
    fig.add("budget_pct", bench::summarize(total).median / 20.0 * 100.0);
    if (flock) {
        fig.add("flock_mates_mean", mates_count > 0 ? mates_sum / mates_count : 0.0);
        fig.add("flock_mates_max", mates_max);
    }
    if (props) fig.add("breakables_standing", static_cast<double>(level->destructables.allDestructables.size()));
    engine.fixed_step.unsubscribe(hooks_end);
    vexlo::SaveSystem::Reset();
    vexlo::SaveSystem::FBPPFilePath.clear();
    GameLogic::ResetClassState();
    vexlo::Statistics::ResetClassState();
}

}  // namespace

BENCHMARK(BM_WeaponsFight)->Args({300, 0})->Args({300, 1})->Args({300, 2})->Args({300, 3})->ArgNames({"enemies", "case"})->Iterations(kMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
