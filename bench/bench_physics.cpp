// One physics step with a crowd of enemies closing in on the hero, four ways: a bare
// Box2D world whose enemies push each other through contacts, the floor (bare Box2D
// with enemy contacts filtered out and the crowd pass's algorithm standalone), the
// plain floor (no Box2D: a uniform grid, one push per pair per round), and our world
// alone (crowd pass, layer trees, trigger pass, reports). The Box2D ones use one world
// setting (continuous collision off), one solver setting and the same crowd. Each iteration
// is one step; counters give the step's median, mean and 99th percentile, and the
// mean and 99th percentile of how deep enemies overlap each other.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bench/Crowd.h"
#include "bench/Stats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/CrowdLanes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kSpeed = 2.0f;
constexpr float kHeroRadius = 0.35f;

b2Vec2 toward_origin(b2Vec2 p) {
    const float l = p.Length();
    return l > 1e-4f ? b2Vec2(-p.x / l * kSpeed, -p.y / l * kSpeed) : b2Vec2(0.0f, 0.0f);
}

// Warms up, then times one step per iteration; overlaps are sampled every 20 steps.
template <class Step, class Centres>
void run_steps(benchmark::State& state, const char* bench_name, Step&& step, Centres&& centres) {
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
            std::vector<double> d = bench::overlap_depths(centres(), bench::kCrowdRadius);
            depth.insert(depth.end(), d.begin(), d.end());
        }
    }
    bench::Figures fig(state, std::string(bench_name) + "/" + std::to_string(state.range(0)));
    fig.add("step_ms", bench::summarize(ms));
    const bench::Summary o = bench::summarize(depth);
    fig.add("overlap_mean", o.mean);
    fig.add("overlap_p99", o.p99);
}

// A bare Box2D world with the crowd and a kinematic hero at the origin.
struct BareCrowd {
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<b2Body*> bodies;
    explicit BareCrowd(int n, bool enemy_contacts) {
        world.SetContinuousPhysics(false);
        b2CircleShape circle;
        circle.m_radius = bench::kCrowdRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1.0f;
        fd.friction = 0.4f;
        if (!enemy_contacts) fd.filter.groupIndex = -1;  // never each other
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
        b2BodyDef hd;
        hd.type = b2_kinematicBody;
        b2CircleShape hero;
        hero.m_radius = kHeroRadius;
        world.CreateBody(&hd)->CreateFixture(&hero, 1.0f);
    }
    void steer() {
        for (b2Body* b : bodies) b->SetLinearVelocity(toward_origin(b->GetPosition()));
    }
    std::vector<eng::Vec2> centres() const {
        std::vector<eng::Vec2> out;
        for (const b2Body* b : bodies) out.push_back({b->GetPosition().x, b->GetPosition().y});
        return out;
    }
};

void BM_Box2DBareCrowd(benchmark::State& state) {
    BareCrowd c(static_cast<int>(state.range(0)), true);
    run_steps(
        state, "BM_Box2DBareCrowd",
        [&] {
            c.steer();
            c.world.Step(kDt, 8, 3);
        },
        [&] { return c.centres(); });
}

// The floor's push-apart: the crowd pass's algorithm standalone, for circles of one
// radius and one mass: a dense grid of cells one diameter and a radius of skin wide,
// each cell against itself and four of its neighbours; the pairs found are relaxed
// by the pass's own rounds (over-relaxed, four pairs at a time), overlaps
// apart to contact distance and closing speeds cut to what the gap allows, each pair
// starting from the speed it took away the step before (in the share of their
// velocity its members still have).
struct GridPushApart {
    struct Kept {
        uint32_t a, b;
        float taken;
    };
    std::vector<b2Vec2> p, v0, last;
    std::vector<eng::CrowdMoverState> movers;  // by body, one up: mover 0 is the ground
    std::vector<uint8_t> moves;
    std::vector<uint32_t> start, order, fill, kept_start;
    std::vector<eng::CrowdPair> pairs;
    std::vector<Kept> kept;
    eng::CrowdLanes lanes;

    float kept_speed(uint32_t a, uint32_t b) const {
        if (a + 1 >= kept_start.size()) return 0.0f;
        for (uint32_t k = kept_start[a]; k < kept_start[a + 1]; ++k)
            if (kept[k].b == b) return kept[k].taken;
        return 0.0f;
    }
    float keep(uint32_t i) const {
        const float l2 = last[i].LengthSquared();
        return l2 > 0 ? std::clamp(b2Dot(v0[i], last[i]) / l2, 0.0f, 1.0f) : 1.0f;
    }
    void add(uint32_t a, uint32_t b, float near, float reach) {
        if ((p[b] - p[a]).LengthSquared() >= near * near) return;
        if (a > b) std::swap(a, b);
        pairs.push_back({a + 1, b + 1, p[b] - p[a], reach, 0.5f, 0.5f, std::min(keep(a), keep(b)) * kept_speed(a, b)});
    }

    void run(std::vector<b2Body*>& bodies) {
        const float reach = 2.0f * bench::kCrowdRadius, near = reach + bench::kCrowdRadius;
        const size_t n = bodies.size();
        p.resize(n);
        v0.resize(n);
        last.resize(n, b2Vec2(0.0f, 0.0f));
        movers.assign(n + 1, {});
        moves.assign(n + 1, 1);
        moves[0] = 0;
        b2Vec2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
        for (size_t i = 0; i < n; ++i) {
            p[i] = bodies[i]->GetPosition();
            movers[i + 1].v = v0[i] = bodies[i]->GetLinearVelocity();
            lo = b2Min(lo, p[i]);
            hi = b2Max(hi, p[i]);
        }
        const int w = static_cast<int>((hi.x - lo.x) / near) + 1, h = static_cast<int>((hi.y - lo.y) / near) + 1;
        auto cell = [&](const b2Vec2& q) {
            return static_cast<int>((q.y - lo.y) / near) * w + static_cast<int>((q.x - lo.x) / near);
        };
        start.assign(static_cast<size_t>(w) * h + 1, 0);
        for (const b2Vec2& q : p) ++start[cell(q) + 1];
        for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        order.resize(n);
        fill.assign(start.begin(), start.end() - 1);
        for (uint32_t i = 0; i < n; ++i) order[fill[cell(p[i])]++] = i;
        pairs.clear();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int c = y * w + x;
                for (uint32_t a = start[c]; a < start[c + 1]; ++a) {
                    for (uint32_t b = a + 1; b < start[c + 1]; ++b) add(order[a], order[b], near, reach);
                    const int nx[4] = {x + 1, x - 1, x, x + 1}, ny[4] = {y, y + 1, y + 1, y + 1};
                    for (int k = 0; k < 4; ++k) {
                        if (nx[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                        const int o = ny[k] * w + nx[k];
                        for (uint32_t b = start[o]; b < start[o + 1]; ++b) add(order[a], order[b], near, reach);
                    }
                }
            }
        for (const eng::CrowdPair& q : pairs) {
            const float dist = q.d0.Length();
            const b2Vec2 nrm = dist > 1e-6f ? b2Vec2(q.d0.x / dist, q.d0.y / dist) : b2Vec2(1.0f, 0.0f);
            movers[q.a].v -= (0.5f * q.taken) * nrm;
            movers[q.b].v += (0.5f * q.taken) * nrm;
        }
        lanes.build(pairs, moves, near - reach);
        eng::CrowdRoundSettings settings;
        settings.skin = near - reach;
        settings.dt = kDt;
        lanes.rounds(movers.data(), sizeof(eng::CrowdMoverState), settings, eng::kCrowdRounds);
        lanes.taken_into(pairs);
        kept_start.assign(n + 1, 0);
        for (const eng::CrowdPair& q : pairs)
            if (q.taken > 0) ++kept_start[q.a];
        for (size_t k = 1; k < kept_start.size(); ++k) kept_start[k] += kept_start[k - 1];
        kept.resize(kept_start.back());
        fill.assign(kept_start.begin(), kept_start.end() - 1);
        for (const eng::CrowdPair& q : pairs)
            if (q.taken > 0) kept[fill[q.a - 1]++] = {q.a - 1, q.b - 1, q.taken};
        for (size_t i = 0; i < n; ++i) {
            last[i] = v0[i];
            const eng::CrowdMoverState& m = movers[i + 1];
            if (m.shift != b2Vec2(0.0f, 0.0f)) bodies[i]->SetTransform(p[i] + m.shift, 0.0f);
            if (m.v != v0[i]) bodies[i]->SetLinearVelocity(m.v);
        }
    }
};

void BM_CrowdFloor(benchmark::State& state) {
    BareCrowd c(static_cast<int>(state.range(0)), false);
    GridPushApart pass;
    run_steps(
        state, "BM_CrowdFloor",
        [&] {
            c.steer();
            pass.run(c.bodies);
            c.world.Step(kDt, 8, 3);
        },
        [&] { return c.centres(); });
}

// The plain floor, written for this anchor alone and sharing nothing with the crowd
// pass or Box2D: circles of one radius on a uniform grid of cells one diameter wide,
// each cell against itself and four of its neighbours; each step moves every member by
// its velocity and sorts the members into the grid, then each round pushes every
// overlapping pair (and a member in the hero) apart once, half the overlap each.
struct PlainCrowd {
    static constexpr int kRounds = 8;
    std::vector<eng::Vec2> p, v;
    std::vector<uint32_t> start, order, fill;
    explicit PlainCrowd(int n) {
        for (int i = 0; i < n; ++i) p.push_back(bench::crowd_spawn_point(i, n));
        v.assign(p.size(), {});
    }
    void push_pair(uint32_t a, uint32_t b, float reach) {
        eng::Vec2 d = p[b] - p[a];
        const float l2 = d.sqr_magnitude();
        if (l2 >= reach * reach) return;
        const float l = std::sqrt(l2);
        const eng::Vec2 nrm = l > 1e-6f ? d * (1.0f / l) : eng::Vec2{1.0f, 0.0f};
        const eng::Vec2 half = nrm * (0.5f * (reach - l));
        p[a] -= half;
        p[b] += half;
    }
    int w = 0, h = 0;
    // Sorts the members into the grid's cells, once a step.
    void build(float reach) {
        eng::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
        for (const eng::Vec2& q : p) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        w = static_cast<int>((hi.x - lo.x) / reach) + 1;
        h = static_cast<int>((hi.y - lo.y) / reach) + 1;
        auto cell = [&](const eng::Vec2& q) {
            return static_cast<int>((q.y - lo.y) / reach) * w + static_cast<int>((q.x - lo.x) / reach);
        };
        start.assign(static_cast<size_t>(w) * h + 1, 0);
        for (const eng::Vec2& q : p) ++start[cell(q) + 1];
        for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        order.resize(p.size());
        fill.assign(start.begin(), start.end() - 1);
        for (uint32_t i = 0; i < p.size(); ++i) order[fill[cell(p[i])]++] = i;
    }
    // One round: each pair of neighbouring cells' members pushed apart once.
    void round(float reach) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int c = y * w + x;
                for (uint32_t a = start[c]; a < start[c + 1]; ++a) {
                    for (uint32_t b = a + 1; b < start[c + 1]; ++b) push_pair(order[a], order[b], reach);
                    const int nx[4] = {x + 1, x - 1, x, x + 1}, ny[4] = {y, y + 1, y + 1, y + 1};
                    for (int k = 0; k < 4; ++k) {
                        if (nx[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                        const int o = ny[k] * w + nx[k];
                        for (uint32_t b = start[o]; b < start[o + 1]; ++b) push_pair(order[a], order[b], reach);
                    }
                }
            }
        // The hero stands at the origin and does not give way.
        const float hero_reach = bench::kCrowdRadius + kHeroRadius;
        for (eng::Vec2& q : p) {
            const float l = q.magnitude();
            if (l < hero_reach) q = l > 1e-6f ? q * (hero_reach / l) : eng::Vec2{hero_reach, 0.0f};
        }
    }
    void step() {
        for (size_t i = 0; i < p.size(); ++i) {
            const b2Vec2 s = toward_origin({p[i].x, p[i].y});
            v[i] = {s.x, s.y};
            p[i] += v[i] * kDt;
        }
        build(2.0f * bench::kCrowdRadius);
        for (int r = 0; r < kRounds; ++r) round(2.0f * bench::kCrowdRadius);
    }
};

void BM_CrowdPlainFloor(benchmark::State& state) {
    PlainCrowd c(static_cast<int>(state.range(0)));
    run_steps(state, "BM_CrowdPlainFloor", [&] { c.step(); }, [&] { return c.p; });
}

// The crowd in our physics world round a kinematic hero; with `large_every` > 0, each
// such member is a large one (a wolf leader's size among the small), whose place in
// the crowd's overlap figures is left out.
void physics_world_crowd(benchmark::State& state, const char* name, int large_every) {
    const int n = static_cast<int>(state.range(0));
    eng::Engine engine;
    eng::PhysicsWorld world;
    std::vector<eng::Rigidbody2D*> enemies, small;
    for (int i = 0; i < n; ++i) {
        eng::GameObject* g = eng::GameObject::create("Enemy");
        g->set_layer(eng::layer_from_name("Enemy"));
        g->transform().set_position(bench::crowd_spawn_point(i, n));
        auto* rb = g->add_component<eng::Rigidbody2D>();
        rb->set_freeze_rotation(true);
        const bool large = large_every > 0 && i % large_every == large_every - 1;
        g->add_component<eng::CircleCollider2D>()->set_radius(large ? 2.5f * bench::kCrowdRadius : bench::kCrowdRadius);
        enemies.push_back(rb);
        if (!large) small.push_back(rb);
    }
    eng::GameObject* hero = eng::GameObject::create("Hero");
    hero->set_layer(eng::layer_from_name("Player"));
    hero->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
    hero->add_component<eng::CircleCollider2D>()->set_radius(kHeroRadius);
    run_steps(
        state, name,
        [&] {
            for (eng::Rigidbody2D* rb : enemies) {
                const eng::Vec2 p = rb->position();
                const b2Vec2 v = toward_origin({p.x, p.y});
                rb->set_velocity({v.x, v.y});
            }
            world.simulate(kDt);
        },
        [&] {
            std::vector<eng::Vec2> out;
            for (eng::Rigidbody2D* rb : small) out.push_back(rb->position());
            return out;
        });
}

void BM_PhysicsWorldCrowd(benchmark::State& state) { physics_world_crowd(state, "BM_PhysicsWorldCrowd", 0); }

// One member in 500 large: its size must not cost the whole crowd.
void BM_PhysicsWorldCrowdLargeAmong(benchmark::State& state) {
    physics_world_crowd(state, "BM_PhysicsWorldCrowd.large_among", 500);
}

}  // namespace

BENCHMARK(BM_Box2DBareCrowd)->Arg(300)->Arg(3000)->Arg(10000)->Iterations(bench::kCrowdMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdFloor)->Arg(300)->Arg(3000)->Arg(10000)->Iterations(bench::kCrowdMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdPlainFloor)->Arg(300)->Arg(3000)->Arg(10000)->Iterations(bench::kCrowdMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsWorldCrowd)->Arg(300)->Arg(3000)->Arg(10000)->Iterations(bench::kCrowdMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsWorldCrowdLargeAmong)->Name("BM_PhysicsWorldCrowd/large_among")->Arg(3000)->Iterations(bench::kCrowdMeasuredSteps)->UseManualTime()->Unit(benchmark::kMillisecond);
