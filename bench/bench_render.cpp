// Drawing 5,000 sprites a frame: headless (the renderer's own work: collect,
// visibility, sort, cull, batch) and through SDL in a window (under Xvfb when
// there is no display; skipped when no window opens).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Light2D.h"
#include "engine/render/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// 5,000 sprites from two atlases spread over a 1.5 x view area (some culled).
void populate(int count, bool point_light) {
    auto* cam = eng::GameObject::create("Main Camera");
    cam->set_tag("MainCamera");
    cam->add_component<eng::Camera>()->orthographic_size = 5.625f;
    const char* names[] = {"actors/bat_0", "actors/slime_0", "actors/skeleton_0", "items/gem_blue", "items/coin_0"};
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        auto* go = eng::GameObject::create("Sprite");
        go->transform().set_position({(rnd() - 0.5f) * 30.0f, (rnd() - 0.5f) * 17.0f});
        auto* s = go->add_component<eng::SpriteRenderer>();
        s->set_sprite(names[i % 5]);
    }
    auto* g = eng::GameObject::create("Global")->add_component<eng::Light2D>();
    g->light_type = eng::LightType::Global;
    g->intensity = 0.8f;
    if (point_light) eng::GameObject::create("Lamp")->add_component<eng::Light2D>()->radius = 4.0f;
}

void report(benchmark::State& state, eng::RenderSystem& r) {
    state.counters["sprites_drawn"] = r.stats().sprites;
    state.counters["batches"] = r.stats().batches;
}

void BM_Render5000Headless(benchmark::State& state) {
    eng::Engine engine;
    eng::RenderSystem renderer(engine, std::make_unique<eng::HeadlessBackend>(1280, 720));
    populate(5000, state.range(0) != 0);
    for (auto _ : state) renderer.render();
    report(state, renderer);
}
BENCHMARK(BM_Render5000Headless)->Arg(0)->Arg(1)->ArgName("point_light")->Unit(benchmark::kMicrosecond);

void BM_Render5000Sdl(benchmark::State& state) {
    if (eng::Platform::headless_forced() || !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    eng::EngineConfig cfg;
    cfg.headless = false;
    eng::Engine engine(cfg);
    std::unique_ptr<eng::Platform> platform;
    try {
        platform = eng::Platform::init(engine);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    populate(5000, state.range(0) != 0);
    for (auto _ : state) platform->renderer().render();
    report(state, platform->renderer());
}
BENCHMARK(BM_Render5000Sdl)->Arg(0)->Arg(1)->ArgName("point_light")->Unit(benchmark::kMicrosecond);

}  // namespace
