// 20,000 live particles updated and batch-built each frame, headless, beside the same
// frame without them (a camera and 300 sprites). Each iteration is one frame of
// 1/60 s: the systems' updates, then the renderer's collection and batch building.
// Counters give the frame's median, mean and 99th percentile and the draw calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/Stats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace {

constexpr int kSystems = 40;
constexpr int kPerSystem = 500;  // 20,000 in all

void scene(bool particles) {
    auto* cam = eng::GameObject::create("Main Camera");
    cam->set_tag("MainCamera");
    cam->add_component<eng::Camera>()->orthographic_size = 7.0f;
    for (int i = 0; i < 300; ++i) {
        auto* go = eng::GameObject::create("Sprite");
        go->transform().set_position({static_cast<float>(i % 20) - 10.0f, static_cast<float>(i / 20) - 7.0f});
        go->add_component<eng::SpriteRenderer>()->set_sprite("actors/bat_0");
    }
    if (!particles) return;
    for (int s = 0; s < kSystems; ++s) {
        auto* go = eng::GameObject::create("Rain");
        go->transform().set_position({static_cast<float>(s % 8) * 2.5f - 9.0f, static_cast<float>(s / 8) * 2.5f - 5.0f});
        auto* ps = go->add_component<eng::ParticleSystem>();
        ps->sprite = eng::Sprite::named("particles/raindrop");
        ps->main.loop = true;
        ps->main.start_lifetime = 2.0f;
        ps->main.start_speed = eng::MinMax(0.5f, 2.0f);
        ps->main.gravity_modifier = 0.1f;
        ps->main.max_particles = kPerSystem;
        ps->emission.rate_over_time = 0.0f;
        ps->shape.radius = 1.5f;
        ps->color_over_lifetime = {true, {{{0.0f, eng::Color{1, 1, 1, 1}}, {1.0f, eng::Color{1, 1, 1, 0}}}}};
        ps->set_seed(static_cast<uint32_t>(s + 1));
        ps->emit(kPerSystem);
        // Steady state: as many born as die, so the count stays at the cap.
        ps->emission.rate_over_time = static_cast<float>(kPerSystem) / 2.0f;
    }
}

void BM_ParticleFrame(benchmark::State& state) {
    eng::Engine engine;
    eng::RenderSystem renderer(engine, std::make_unique<eng::HeadlessBackend>(1280, 720));
    const bool with = state.range(0) != 0;
    scene(with);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.step_frame(1.0f / 60.0f);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    bench::Figures(state, "BM_ParticleFrame/" + std::to_string(state.range(0))).add("frame_ms", bench::summarize(ms));
    state.counters["particles_drawn"] = renderer.stats().particles;
    state.counters["batches"] = renderer.stats().batches;
}
BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(1)->ArgName("particles")->Unit(benchmark::kMicrosecond);

}  // namespace
