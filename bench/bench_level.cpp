// The level's fixed step with a crowd of enemies closing in on the hero, physics
// included: what one fixed step costs the game. Two cases:
// - played: the hero walks a loop through the crowd at a player's speed and the camera
//   follows it; enemies of three of the level's kinds (their own templates, sprites and
//   animations) die at the rate of a strong weapon set, the nearest first, roll their
//   drops (gems and coins the hero collects as it walks), and as many come back at the
//   edge of the crowd; each iteration is one frame of one fixed step, run by the engine
//   as the game runs it, deaths and respawns included (the search for the nearest,
//   standing in for the weapons' aim, is not timed). A headless renderer looks through
//   the game's camera, so the enemies in view animate and those leaving it stop, as in
//   the game; its pass is timed apart (render_ms).
// - still: one kind closing in on a hero that stands still, nothing dying (the jam the
//   crowd pass was first judged by); the overlap depths are sampled here.
// Its anchors (bench_physics.cpp) are the same crowd in a bare Box2D world
// (BM_Box2DBareCrowd), the floor (bare Box2D with enemy contacts filtered plus the crowd
// pass's own algorithm, BM_CrowdFloor) and the plain floor (a uniform grid without Box2D,
// BM_CrowdPlainFloor); the end of the run sets them side by side. Counters give the
// step's median, mean and 99th percentile and the median's share per enemy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "bench/BenchHook.h"
#include "bench/Crowd.h"
#include "bench/Stats.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/GlobalRandom.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/DropSet.h"
#include "control/GameObjectPool.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kPlayedSteps = 500;
// A strong weapon set at the end of a run: BM_WeaponsFight's stress case kills about 50
// a second out of 300 in reach; a crowd ten times as dense feeds its area weapons more.
// Two a step: 100 a second.
constexpr int kKillsPerStep = 2;
constexpr float kHeroSpeed = 3.5f;  // tiles a second
constexpr float kLoopRadius = 8.0f;
constexpr const char* kKinds[] = {"Wisp", "Beetle", "Mushroom"};
constexpr float kGameView = 7.0f;  // the levels' camera: half its height, in tiles

using Clock = std::chrono::steady_clock;

// The hero and its contact area, as the level's hero template has them.
eng::GameObject* make_hero() {
    eng::GameObject* hero = bench::crowd_hero();
    eng::GameObject* contact = eng::GameObject::create("xContact", hero);
    contact->set_tag("Player");
    contact->set_layer(hero->layer());
    auto* area = contact->add_component<eng::CircleCollider2D>();
    area->set_radius(0.5f);
    area->set_is_trigger(true);
    return hero;
}

void report(benchmark::State& state, const std::string& key, int n, const std::vector<double>& ms,
            const vexlo::LevelSettings& level) {
    const bench::Summary steps = bench::summarize(ms);
    bench::Figures fig(state, key + "/" + std::to_string(n));
    fig.add("step_ms", steps);
    fig.add("us_per_enemy", steps.median * 1000.0 / n);
    fig.add("live", static_cast<double>(level.registry.all_enemies.size()));
}

void BM_LevelUpdateCrowdStill(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    vexlo::GameLogic::ResetClassState();
    eng::Engine engine;
    eng::PhysicsWorld world;
    vexlo::GameLogic::process.ChangingScene = false;
    vexlo::GameLogic::process.GamePlayFixedDeltaTime = kDt;

    eng::GameObject* hero = make_hero();
    // The hero outlives the jam: a death would end the run halfway through the timing.
    auto* logic = hero->add_component<vexlo::PlayerLogic>();
    logic->max_hp = 1e9f;
    vexlo::GameLogic::run.Player = hero;
    auto* level = eng::GameObject::create("Level")->add_component<vexlo::LevelSettings>();
    level->camera = bench::crowd_camera(30.0f);
    engine.step_frame(0.0f);  // start hooks
    logic->set_hp(1e9f);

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
        auto t0 = Clock::now();
        step();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
        if (++k % 20 == 0) {
            std::vector<eng::Vec2> centres;
            for (vexlo::EnemyLogic* e : level->registry.all_enemies.live()) centres.push_back(e->transform().position());
            std::vector<double> d = bench::overlap_depths(centres, bench::kCrowdRadius);
            depth.insert(depth.end(), d.begin(), d.end());
        }
    }
    report(state, "BM_LevelUpdateCrowd.still", n, ms, *level);
    bench::Figures fig(state, "BM_LevelUpdateCrowd.still/" + std::to_string(n));
    const bench::Summary o = bench::summarize(depth);
    fig.add("overlap_mean", o.mean);
    fig.add("overlap_p99", o.p99);
    vexlo::GameLogic::ResetClassState();
}

void BM_LevelUpdateCrowdPlayed(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    using vexlo::GameLogic;
    GameLogic::ResetClassState();
    vexlo::Statistics::ResetClassState();
    // The same drops and headings every run, so that two builds play the same steps.
    eng::GlobalRandom::seed(bench::kRandomSeed);
    const int quiet = eng::add_log_sink([](eng::LogLevel, const std::string&) {});
    eng::Engine engine;
    engine.set_fixed_delta_time(kDt);
    eng::PhysicsWorld world;
    GameLogic::process.ChangingScene = false;
    GameLogic::process.GamePlayFixedDeltaTime = kDt;
    // The game controller's share of the step: the first fixed hook, as in the game.
    auto* controller = eng::GameObject::create("Controller")->add_component<bench::BenchHook>();

    eng::GameObject* hero = make_hero();
    auto* logic = hero->add_component<vexlo::PlayerLogic>();
    logic->pickup_range = 2.0f;
    logic->next_exp = 1000000000;  // no level-up offers: the run goes on
    logic->max_hp = 1e9f;
    GameLogic::run.Player = hero;
    auto* body = hero->get_component<eng::Rigidbody2D>();
    auto* level = eng::GameObject::create("Level")->add_component<vexlo::LevelSettings>();
    // The level's camera: an enemy animates only while it is in view, and only a
    // renderer says so. Its pass runs after the frame, outside the step's time.
    eng::Camera* cam = bench::crowd_camera(kGameView);
    level->camera = cam;
    eng::RenderSystem renderer(engine, std::make_unique<eng::HeadlessBackend>(1280, 720));
    engine.remove_system(&renderer);
    auto* pool = eng::GameObject::create("GameObjectPool")->add_component<vexlo::GameObjectPool>();
    pool->goldCoinTemplate = &engine.templates().get("Coin");
    pool->damageNumberTemplate = &engine.templates().get("DamageDigit");
    level->drops.exp20prefab = &engine.templates().get("XpGemLarge");
    level->drops.gold20prefab = &engine.templates().get("CoinPile");
    engine.step_frame(0.0f);  // start hooks
    renderer.render();
    logic->set_hp(1e9f);

    // The level's common drops without the pickups that change the fight (hearts,
    // magnets, bombs): gems and coins.
    auto drops = std::make_shared<vexlo::DropSet>();
    drops->drops.resize(3);
    drops->drops[0].prefab = "XpGemSmall";
    drops->drops[0].percent_chance = 380;
    drops->drops[1].prefab = "XpGemMedium";
    drops->drops[1].percent_chance = 50;
    drops->drops[2].prefab = "Coin";
    drops->drops[2].percent_chance = 50;
    std::vector<eng::GameObject*> kinds;
    for (const char* name : kKinds) {
        eng::GameObject& t = engine.templates().get(name);
        auto* e = t.get_component<vexlo::EnemyLogic>();
        e->dropset = drops;
        e->ignoreDespawn = true;  // respawns come in beyond the view's band
        kinds.push_back(&t);
    }
    int spawned = 0;
    auto spawn = [&](eng::Vec2 around, float r0, float r1) {
        const int i = spawned++;
        const float t = static_cast<float>(i % 97) / 97.0f;
        const float r = r0 + (r1 - r0) * t;
        const float a = static_cast<float>(i) * 2.39996f;
        eng::GameObject* go = level->generate_enemy(*kinds[static_cast<size_t>(i) % kinds.size()],
                                                    around + eng::Vec2{r * std::cos(a), r * std::sin(a)}, nullptr,
                                                    std::nullopt);
        level->RegisterRuntimeAddedEnemy(go->get_component<vexlo::EnemyLogic>());
    };
    for (int i = 0; i < n; ++i) spawn({}, 4.0f, 24.0f);

    controller->call = [&] {
        GameLogic::advance_rounds();
        world.simulate(kDt);
        level->FixedUpdateGamelogicUpdate();
    };
    long step_index = 0;
    std::vector<vexlo::EnemyLogic*> nearest;
    double aim_s = 0.0;     // the last frame's choice of who dies
    double render_s = 0.0;  // the last frame's render pass
    // One frame; returns the seconds the game spent in it. Choosing who dies stands in for
    // the weapons' aim, whose cost BM_WeaponsFight measures: it is left out of the time
    // (reported apart as aim_ms), while the deaths and the respawns are the game's own
    // work and stay in.
    auto step = [&] {
        // The hero walks its loop; the camera follows.
        const float a = static_cast<float>(step_index++) * kDt * kHeroSpeed / kLoopRadius;
        const eng::Vec2 at = hero->transform().position();
        const eng::Vec2 target{kLoopRadius * std::cos(a), kLoopRadius * std::sin(a)};
        body->set_velocity((target - at) * (1.0f / kDt));
        cam->transform().set_position(at);
        const auto t0 = Clock::now();
        engine.step_frame(kDt);
        const auto t1 = Clock::now();
        renderer.render();
        const auto tr = Clock::now();
        render_s = std::chrono::duration<double>(tr - t1).count();
        // The nearest die, as the weapons would kill them, and as many come back.
        nearest.clear();
        for (vexlo::EnemyLogic* e : level->registry.all_enemies.live())
            if (e->is_alive() && !e->game_object().destroy_pending()) nearest.push_back(e);
        const size_t kills = std::min(nearest.size(), static_cast<size_t>(kKillsPerStep));
        std::partial_sort(nearest.begin(), nearest.begin() + static_cast<long>(kills), nearest.end(),
                          [&](vexlo::EnemyLogic* x, vexlo::EnemyLogic* y) {
                              return (x->transform().position() - at).sqr_magnitude() <
                                     (y->transform().position() - at).sqr_magnitude();
                          });
        const auto t2 = Clock::now();
        aim_s = std::chrono::duration<double>(t2 - tr).count();
        for (size_t i = 0; i < kills; ++i) {
            vexlo::EnemyLogic* e = nearest[i];
            e->applyDamage(e->hp() + 1.0f, false, e->transform().position() - at, false, 1);
        }
        const int missing = n - static_cast<int>(nearest.size() - kills);
        for (int i = 0; i < missing; ++i) spawn(at, 18.0f, 24.0f);
        return std::chrono::duration<double>((t1 - t0) + (Clock::now() - t2)).count();
    };
    for (int i = 0; i < bench::kCrowdWarmupSteps; ++i) step();
    std::vector<double> ms, aim_ms, render_ms;
    for (auto _ : state) {
        const double s = step();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
        aim_ms.push_back(aim_s * 1000.0);
        render_ms.push_back(render_s * 1000.0);
    }
    report(state, "BM_LevelUpdateCrowd.played", n, ms, *level);
    bench::Figures fig(state, "BM_LevelUpdateCrowd.played/" + std::to_string(n));
    fig.add("kills_per_s", kKillsPerStep / kDt);
    fig.add("aim_ms", bench::summarize(aim_ms));
    fig.add("render_ms", bench::summarize(render_ms));
    fig.add("in_view", static_cast<double>(renderer.stats().visible));
    fig.add("gold_collected", static_cast<double>(vexlo::Statistics::run.gold_earned));
    fig.add("exp_collected", static_cast<double>(logic->exp));
    eng::remove_log_sink(quiet);
    GameLogic::ResetClassState();
    vexlo::Statistics::ResetClassState();
}

}  // namespace

BENCHMARK(BM_LevelUpdateCrowdPlayed)->Name("BM_LevelUpdateCrowd/played")->Arg(300)->Arg(3000)->Arg(10000)->Iterations(kPlayedSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelUpdateCrowdStill)->Name("BM_LevelUpdateCrowd/still")->Arg(300)->Arg(3000)->Arg(10000)->Iterations(bench::kCrowdMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
