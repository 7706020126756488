// One physics step with a crowd of enemies closing in on the hero: a bare Box2D world
// against ours (trees per layer, trigger pass, reports). Each iteration is one step;
// the "median_ms" counter is the median step time.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "bench/Crowd.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kSpeed = 2.0f;
constexpr float kEnemyRadius = 0.3f;
constexpr int kWarmupSteps = 250;  // long enough for the crowd to pile up
constexpr int kMeasuredSteps = 200;

b2Vec2 toward_origin(b2Vec2 p) {
    const float l = p.Length();
    return l > 1e-4f ? b2Vec2(-p.x / l * kSpeed, -p.y / l * kSpeed) : b2Vec2(0.0f, 0.0f);
}

template <class Step>
void run_steps(benchmark::State& state, Step&& step) {
    for (int i = 0; i < kWarmupSteps; ++i) step();
    std::vector<double> ms;
    ms.reserve(kMeasuredSteps);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        step();
        auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
}

void BM_Box2DBareCrowd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0.0f, 0.0f));
    std::vector<b2Body*> bodies;
    b2CircleShape circle;
    circle.m_radius = kEnemyRadius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    fd.friction = 0.4f;
    for (int i = 0; i < n; ++i) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        const eng::Vec2 p = bench::crowd_spawn_point(i, n);
        d.position = {p.x, p.y};
        d.fixedRotation = true;
        b2Body* b = world.CreateBody(&d);
        b->CreateFixture(&fd);
        bodies.push_back(b);
    }
    run_steps(state, [&] {
        for (b2Body* b : bodies) b->SetLinearVelocity(toward_origin(b->GetPosition()));
        world.Step(kDt, 8, 3);
    });
}

void BM_PhysicsWorldCrowd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    eng::Engine engine;
    eng::PhysicsWorld world;
    const int enemy_layer = eng::layer_from_name("Enemy");
    const int player_layer = eng::layer_from_name("Player");

    std::vector<eng::Rigidbody2D*> enemies;
    for (int i = 0; i < n; ++i) {
        eng::GameObject* g = eng::GameObject::create("Enemy");
        g->set_layer(enemy_layer);
        g->transform().set_position(bench::crowd_spawn_point(i, n));
        auto* rb = g->add_component<eng::Rigidbody2D>();
        rb->set_freeze_rotation(true);
        g->add_component<eng::CircleCollider2D>()->set_radius(kEnemyRadius);
        enemies.push_back(rb);
    }
    eng::GameObject* hero = eng::GameObject::create("Hero");
    hero->set_layer(player_layer);
    hero->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
    auto* contact = hero->add_component<eng::CircleCollider2D>();
    contact->set_radius(0.5f);
    contact->set_is_trigger(true);

    run_steps(state, [&] {
        for (eng::Rigidbody2D* rb : enemies) {
            const eng::Vec2 p = rb->transform().position();
            const b2Vec2 v = toward_origin({p.x, p.y});
            rb->set_velocity({v.x, v.y});
        }
        world.simulate(kDt);
    });
}

}  // namespace

BENCHMARK(BM_Box2DBareCrowd)->Arg(300)->Arg(1000)->Arg(3000)->Iterations(kMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsWorldCrowd)->Arg(300)->Arg(1000)->Arg(3000)->Iterations(kMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
