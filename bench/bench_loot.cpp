// The loot loop at its busiest: 300 enemies closing in, six dying and six respawning
// every step, each death rolling a gem or a coin, with the drop caps full (200 gems
// and 200 coins on the ground) and the hero collecting what flies in. Each iteration
// is one fixed step; counters give the whole step's median, mean and 99th percentile
// and its parts: the deaths with their drops (merging included), the engine step
// (physics, contacts, flights, collection) and the level update (the enemies), and
// the time of the steps in which a merge ran. Its anchor is BM_LevelUpdateCrowd/still/300,
// the same crowd with nothing dying.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "actors/CollectibleLogic.h"
#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "bench/Crowd.h"
#include "bench/Stats.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "control/GameObjectPool.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kKillsPerStep = 6;
constexpr int kMeasuredSteps = 500;

eng::GameObject& pickup_template(eng::Engine& engine, const std::string& name, vexlo::PowerUpData::Type type,
                                 float value) {
    auto root = std::make_unique<eng::GameObject>(name);
    root->set_layer(eng::layer_from_name("Pickup"));
    root->add_component<eng::SpriteRenderer>();
    auto* rb = root->add_component<eng::Rigidbody2D>();
    rb->set_gravity_scale(0.0f);
    rb->set_freeze_rotation(true);
    auto* c = root->add_component<eng::CircleCollider2D>();
    c->set_radius(0.25f);
    c->set_is_trigger(true);
    auto* l = root->add_component<vexlo::CollectibleLogic>();
    l->immediateEffect.type = type;
    l->immediateEffect.value = value;
    l->mode = vexlo::CollectibleLogic::CollectMode::animated_exp;
    l->pickup_range_influence = 1.0f;
    return engine.templates().add(name, std::move(root));
}

void BM_LootLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    vexlo::GameLogic::ResetClassState();
    vexlo::Statistics::ResetClassState();
    const int quiet = eng::add_log_sink([](eng::LogLevel, const std::string&) {});
    eng::Engine engine;
    eng::PhysicsWorld world;
    vexlo::GameLogic::process.ChangingScene = false;
    vexlo::GameLogic::process.GamePlayFixedDeltaTime = kDt;

    eng::GameObject* hero = bench::crowd_hero();
    auto* logic = hero->add_component<vexlo::PlayerLogic>();
    logic->pickup_range = 2.5f;
    logic->next_exp = 1000000000;  // no level-ups: this measures the drops
    vexlo::GameLogic::run.Player = hero;
    auto* level = eng::GameObject::create("Level")->add_component<vexlo::LevelSettings>();
    level->camera = bench::crowd_camera(30.0f);
    auto* pool = eng::GameObject::create("GameObjectPool")->add_component<vexlo::GameObjectPool>();
    engine.step_frame(0.0f);  // start hooks

    eng::GameObject& gem = pickup_template(engine, "Gem", vexlo::PowerUpData::Type::Xp, 1.0f);
    eng::GameObject& coin = pickup_template(engine, "Coin", vexlo::PowerUpData::Type::Gold, 1.0f);
    pool->goldCoinTemplate = &coin;
    pool->damageNumberTemplate = &engine.templates().get("DamageDigit");
    level->drops.exp20prefab = &pickup_template(engine, "Gem20", vexlo::PowerUpData::Type::Xp, 20.0f);
    level->drops.gold20prefab = &pickup_template(engine, "Coin20", vexlo::PowerUpData::Type::Gold, 20.0f);
    level->_max_exp_drops = 200;
    level->_max_gold_drops = 200;

    auto drops = std::make_shared<vexlo::DropSet>();
    drops->drops.resize(2);
    drops->drops[0].prefab = "Gem";
    drops->drops[0].percent_chance = 50;
    drops->drops[1].prefab = "Coin";
    drops->drops[1].percent_chance = 50;
    eng::GameObject& t = bench::crowd_enemy_template(engine, 2.0f);
    t.get_component<vexlo::EnemyLogic>()->dropset = drops;
    t.get_component<vexlo::EnemyLogic>()->drop_chance = 100.0f;
    int spawned = 0;
    auto spawn = [&] {
        eng::GameObject* go = level->generate_enemy(t, bench::crowd_spawn_point(spawned++ % n, n), nullptr, std::nullopt);
        level->RegisterRuntimeAddedEnemy(go->get_component<vexlo::EnemyLogic>());
    };
    for (int i = 0; i < n; ++i) spawn();
    // The caps full: drops lying in a ring outside the hero's reach.
    for (int i = 0; i < 200; ++i) {
        const eng::Vec2 p = bench::crowd_spawn_point(i, 200) * 1.2f;
        level->drops.create_drop(gem, p, -1.0f);
        level->drops.create_drop(coin, p + eng::Vec2{0.5f, 0.0f}, -1.0f);
    }

    auto level_update = [&] {
        using vexlo::GameLogic;
        GameLogic::advance_rounds();
        level->FixedUpdateGamelogicUpdate();
    };
    using clock = std::chrono::steady_clock;
    auto ms_since = [](clock::time_point a) { return std::chrono::duration<double, std::milli>(clock::now() - a).count(); };
    // The oldest live enemies die, the same number respawn.
    auto deaths = [&] {
        int killed = 0;
        for (vexlo::EnemyLogic* e : level->registry.all_enemies.live()) {
            if (killed == kKillsPerStep) break;
            if (!e->is_alive() || e->game_object().destroy_pending()) continue;
            e->applyDamage(1000.0f, false, {1, 0}, false, 1);
            ++killed;
        }
        for (int i = 0; i < killed; ++i) spawn();
    };
    // The game controller steps the world in its fixed update; nothing does that here.
    auto engine_step = [&] {
        engine.step_frame(kDt);
        world.simulate(kDt);
    };
    for (int i = 0; i < bench::kCrowdWarmupSteps; ++i) {
        deaths();
        engine_step();
        level_update();
    }
    std::vector<double> total, dying, engine_ms, enemies, merging;
    for (auto _ : state) {
        const int merges = level->drops.compactions;
        const auto t0 = clock::now();
        deaths();
        const double a = ms_since(t0);
        const auto t1 = clock::now();
        engine_step();
        const double b = ms_since(t1);
        const auto t2 = clock::now();
        level_update();
        const double c = ms_since(t2);
        const double all = ms_since(t0);
        state.SetIterationTime(all / 1000.0);
        total.push_back(all);
        dying.push_back(a);
        engine_ms.push_back(b);
        enemies.push_back(c);
        if (level->drops.compactions != merges) merging.push_back(level->drops.last_compaction_ms);
    }
    bench::Figures fig(state, "BM_LootLoop/" + std::to_string(n));
    fig.add("step_ms", bench::summarize(total));
    fig.add("deaths_drops_ms", bench::summarize(dying));
    fig.add("engine_collect_ms", bench::summarize(engine_ms));
    fig.add("enemies_ms", bench::summarize(enemies));
    fig.add("compaction_ms", bench::summarize(merging));
    fig.add("compactions", static_cast<double>(merging.size()));
    fig.add("gems", static_cast<double>(level->drops.count(vexlo::DropRegistry::Kind::Exp)));
    fig.add("coins", static_cast<double>(level->drops.count(vexlo::DropRegistry::Kind::Gold)));
    fig.add("gold_collected", static_cast<double>(vexlo::Statistics::run.gold_earned));
    fig.add("exp_collected", static_cast<double>(logic->exp));
    eng::remove_log_sink(quiet);
    vexlo::GameLogic::ResetClassState();
    vexlo::Statistics::ResetClassState();
}

}  // namespace

BENCHMARK(BM_LootLoop)->Arg(300)->Iterations(kMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
