// The level's per-step update with a crowd of enemies closing in on the hero, physics
// included: what one fixed step costs the game. Its anchors (bench_physics.cpp) are the
// same crowd in a bare Box2D world (BM_Box2DBareCrowd) and the floor, bare Box2D with
// enemy contacts filtered plus a grid push-apart (BM_CrowdFloor); the end of the run
// sets them side by side. Each iteration is one step; counters give the step's median,
// mean and 99th percentile, the median's share per enemy, and the mean and 99th
// percentile of how deep enemies overlap each other.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "bench/Crowd.h"
#include "bench/Stats.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace {

constexpr float kDt = 0.02f;

void BM_LevelUpdateCrowd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    vexlo::GameLogic::ResetClassState();
    eng::Engine engine;
    eng::PhysicsWorld world;
    vexlo::GameLogic::process.ChangingScene = false;
    vexlo::GameLogic::process.GamePlayFixedDeltaTime = kDt;

    eng::GameObject* hero = bench::crowd_hero();
    eng::GameObject* contact = eng::GameObject::create("xContact", hero);
    contact->set_tag("Player");
    contact->set_layer(hero->layer());
    auto* area = contact->add_component<eng::CircleCollider2D>();
    area->set_radius(0.5f);
    area->set_is_trigger(true);
    hero->add_component<vexlo::PlayerLogic>();
    vexlo::GameLogic::run.Player = hero;
    auto* level = eng::GameObject::create("Level")->add_component<vexlo::LevelSettings>();
    level->camera = bench::crowd_camera(30.0f);
    engine.step_frame(0.0f);  // start hooks

    eng::GameObject& t = bench::crowd_enemy_template(engine, 2.0f);
    for (int i = 0; i < n; ++i) {
        eng::GameObject* go = level->generate_enemy(t, bench::crowd_spawn_point(i, n), nullptr, std::nullopt);
        level->RegisterRuntimeAddedEnemy(go->get_component<vexlo::EnemyLogic>());
    }
    auto step = [&] {
        using vexlo::GameLogic;
        GameLogic::advance_rounds();
        world.simulate(kDt);
        level->FixedUpdateGamelogicUpdate();
    };
    for (int i = 0; i < bench::kCrowdWarmupSteps; ++i) step();
    std::vector<double> ms, depth;
    int k = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        step();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
        if (++k % 20 == 0) {
            std::vector<eng::Vec2> centres;
            for (vexlo::EnemyLogic* e : level->registry.all_enemies.live()) centres.push_back(e->transform().position());
            std::vector<double> d = bench::overlap_depths(centres, bench::kCrowdRadius);
            depth.insert(depth.end(), d.begin(), d.end());
        }
    }
    const bench::Summary steps = bench::summarize(ms);
    bench::Figures fig(state, "BM_LevelUpdateCrowd/" + std::to_string(n));
    fig.add("step_ms", steps);
    fig.add("us_per_enemy", steps.median * 1000.0 / n);
    fig.add("live", static_cast<double>(level->registry.all_enemies.size()));
    const bench::Summary o = bench::summarize(depth);
    fig.add("overlap_mean", o.mean);
    fig.add("overlap_p99", o.p99);
    vexlo::GameLogic::ResetClassState();
}

}  // namespace

BENCHMARK(BM_LevelUpdateCrowd)->Arg(300)->Arg(3000)->Arg(10000)->Iterations(bench::kCrowdMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
