// Taking a saved-run snapshot on the main thread with the level at its fullest: 300
// enemies closing in and 400 drops on the ground (200 gems, 200 coins). Each iteration
// builds the snapshot record and its JSON text (what the game's code does before the
// store's writer takes the text); the parts are reported too. The anchor is one fixed
// step of the same level (engine step and level update), the budget a snapshot taken
// on a pause or F5 competes with.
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
#include "control/LevelStateCapture.h"
#include "control/LevelStateManager.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// Both benchmarks run their timing loop inside with_full_level, which builds the scene, lets it
// settle and hands engine, level and hero to a callback. What they compare is therefore one scene
// made the same way. GameLogic and Statistics keep state outside the engine, so that state is
// reset before the scene is built and again after it is gone. Times are taken by hand with the
// steady clock, collected in milliseconds and reduced to counters through bench::Figures.
constexpr float kDt = 0.02f;

// Builds one inactive-by-use prototype with a trigger collider and hands its ownership to the
// engine's template store. The reference returned comes from that store, so it is used only while
// the engine lives.
eng::GameObject& drop_template(eng::Engine& engine, const std::string& name, vexlo::PowerUpData::Type type, int id) {
    auto root = std::make_unique<eng::GameObject>(name);
    root->set_layer(eng::layer_from_name("Pickup"));
    root->add_component<eng::SpriteRenderer>();
    auto* c = root->add_component<eng::CircleCollider2D>();
    c->set_radius(0.25f);
    c->set_is_trigger(true);
    auto* l = root->add_component<vexlo::CollectibleLogic>();
    l->unique_id = id;
    l->immediateEffect.type = type;
    l->immediateEffect.value = 1.0f;
    return engine.templates().add(name, std::move(root));
}

// The full level: 300 enemies and 400 drops; `measure` gets the engine and the level.
template <class F>
void with_full_level(F measure) {
    // This state is static and would otherwise carry over from a benchmark run earlier in the same
    // program.
    vexlo::GameLogic::ResetClassState();
    vexlo::Statistics::ResetClassState();
    // The sink drops what it receives; its id is kept because removing it below needs it.
    const int quiet = eng::add_log_sink([](eng::LogLevel, const std::string&) {});
    {
        // The inner scope destroys the world and then the engine before the sink is removed and
        // the static state is reset.
        eng::Engine engine;
        eng::PhysicsWorld world;
        vexlo::GameLogic::process.ChangingScene = false;
        vexlo::GameLogic::process.GamePlayFixedDeltaTime = kDt;
        eng::GameObject* hero = bench::crowd_hero();
        auto* logic = hero->add_component<vexlo::PlayerLogic>();
        logic->pickup_range = 0.5f;
        vexlo::GameLogic::run.Player = hero;
        auto* level = eng::GameObject::create("Level")->add_component<vexlo::LevelSettings>();
        // A frame of zero length: it runs the engine once without advancing simulated time, before
        // the camera and the limits are set.
        engine.step_frame(0.0f);
        level->camera = bench::crowd_camera(30.0f);
        // Both limits stand far above the 200 gems and 200 coins made below, so the full 400 can
        // lie on the ground.
        level->_max_exp_drops = 1000;
        level->_max_gold_drops = 1000;
        eng::GameObject& t = bench::crowd_enemy_template(engine, 2.0f);
        t.get_component<vexlo::EnemyLogic>()->unique_id = 5;
        for (int i = 0; i < 300; ++i) {
            eng::GameObject* go = level->generate_enemy(t, bench::crowd_spawn_point(i, 300), nullptr, std::nullopt);
            level->RegisterRuntimeAddedEnemy(go->get_component<vexlo::EnemyLogic>());
        }
        eng::GameObject& gem = drop_template(engine, "Gem", vexlo::PowerUpData::Type::Xp, 3);
        eng::GameObject& coin = drop_template(engine, "Coin", vexlo::PowerUpData::Type::Gold, 7);
        // One gem and one coin per turn. The spawn point is scaled outwards by 1.3 and the coin
        // set half a unit to the right: a point (10, 0) gives a gem at (13, 0) and a coin at
        // (13.5, 0).
        for (int i = 0; i < 200; ++i) {
            const eng::Vec2 p = bench::crowd_spawn_point(i, 200) * 1.3f;
            level->drops.create_drop(gem, p, -1.0f);
            level->drops.create_drop(coin, p + eng::Vec2{0.5f, 0.0f}, -1.0f);
        }
        // 50 steps of 0.02 make one simulated second, so measuring starts on a level in motion and
        // not on freshly placed objects.
        for (int i = 0; i < 50; ++i) engine.step_frame(kDt);
        measure(engine, *level, *logic);
    }
    eng::remove_log_sink(quiet);
    vexlo::GameLogic::ResetClassState();
    vexlo::Statistics::ResetClassState();
}

using clock_type = std::chrono::steady_clock;
// Keeps fractions, as the count is a double: 1,500 microseconds give 1.5.
double ms_since(clock_type::time_point a) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - a).count();
}

void BM_SavedRunSnapshot(benchmark::State& state) {
    with_full_level([&](eng::Engine&, vexlo::LevelSettings& level, vexlo::PlayerLogic& hero) {
        std::vector<double> total, record, text;
        size_t bytes = 0, enemies = 0, drops = 0;
        for (auto _ : state) {
            const auto t0 = clock_type::now();
            const vexlo::LevelStateManager s = vexlo::LevelStateCapture::Take(level, hero);
            const double a = ms_since(t0);
            const auto t1 = clock_type::now();
            const std::string out = s.ToText();
            const double b = ms_since(t1);
            // Measured from the first clock reading, so it also covers the clock calls between the
            // two parts and is at least their sum.
            const double all = ms_since(t0);
            // The library takes seconds: 4 ms are passed as 0.004.
            state.SetIterationTime(all / 1000.0);
            total.push_back(all);
            record.push_back(a);
            text.push_back(b);
            bytes = out.size();
            enemies = s.enemies.size();
            drops = s.collectables.size();
            // Keeps the compiler from discarding the text, whose content is not otherwise read.
            benchmark::DoNotOptimize(out.data());
        }
        bench::Figures fig(state, "BM_SavedRunSnapshot");
        fig.add("snapshot_ms", bench::summarize(total));
        fig.add("record_ms", bench::summarize(record));
        fig.add("text_ms", bench::summarize(text));
        fig.add("bytes", static_cast<double>(bytes));
        fig.add("enemies", static_cast<double>(enemies));
        fig.add("drops", static_cast<double>(drops));
    });
}

// The anchor: one fixed step of the same level.
void BM_SavedRunAnchorStep(benchmark::State& state) {
    with_full_level([&](eng::Engine& engine, vexlo::LevelSettings& level, vexlo::PlayerLogic&) {
        std::vector<double> total;
        for (auto _ : state) {
            const auto t0 = clock_type::now();
            using vexlo::GameLogic;
            // The order is rounds, engine, level. Every iteration moves the level on by 0.02 s, so
            // 200 of them cover four simulated seconds and not one frozen state.
            GameLogic::advance_rounds();
            engine.step_frame(kDt);
            level.FixedUpdateGamelogicUpdate();
            const double all = ms_since(t0);
            state.SetIterationTime(all / 1000.0);
            total.push_back(all);
        }
        bench::Figures fig(state, "BM_SavedRunAnchorStep");
        fig.add("step_ms", bench::summarize(total));
    });
}

}  // namespace

// Manual time makes the library report what SetIterationTime was given, leaving the bookkeeping in
// the loop out of the result.
BENCHMARK(BM_SavedRunSnapshot)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavedRunAnchorStep)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
