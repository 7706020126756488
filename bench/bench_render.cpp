// Drawing 5,000 sprites a frame, all in view and each moving every frame: headless (the
// renderer's own work: collect, visibility, sort, cull, batch) and through SDL in a
// window (under Xvfb when there is no display; skipped when no window opens), beside a
// bare SDL2 loop that moves and draws the same sprites from the same atlas images with
// one copy call each. Each iteration is one frame; counters give the frame's median,
// mean and 99th percentile.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/Stats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Assets.h"
#include "engine/render/Atlas.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Light2D.h"
#include "engine/render/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// Three frame loops share one seeded motion, one list of sprite names and one timing helper, so
// their figures differ by how a frame is drawn and not by what is in it. The two engine benchmarks
// fill a scene with camera, sprites and lights, then move each transform and render. The bare one
// has no scene and turns the same positions into pixel rectangles itself. In each of them the
// engine must exist before sprites are created or looked up, and the two windowed ones give up
// early when they cannot open a display.
constexpr int kSprites = 5000;
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kOrthoSize = 5.625f;  // half the view's height in world units
constexpr const char* kNames[] = {"actors/bat_0", "actors/slime_0", "actors/skeleton_0", "items/gem_blue",
                                  "items/coin_0"};

// Where sprite i is in frame f: a small circle around its home, all inside the view.
struct Motion {
    // Both vectors are indexed by sprite number and filled once; at() only reads them, so a
    // frame's positions depend on its number alone.
    std::vector<eng::Vec2> home;
    std::vector<float> phase;
    Motion() {
        // The fixed seed gives the same layout in every run and benchmark.
        uint32_t seed = 12345;
        auto rnd = [&] {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits over 2^24 fit a float exactly and give a value from 0 up to but not
            // including 1.
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        // The view is 20 by 11.25 units, so homes lie within 9.25 and 4.875 of the centre; with
        // the circle's 0.25 a sprite's position stays at least 0.5 inside the edge.
        const float half_w = kOrthoSize * kWidth / kHeight - 0.75f, half_h = kOrthoSize - 0.75f;
        for (int i = 0; i < kSprites; ++i) {
            home.push_back({(rnd() * 2.0f - 1.0f) * half_w, (rnd() * 2.0f - 1.0f) * half_h});
            phase.push_back(rnd() * 6.2831853f);
        }
    }
    eng::Vec2 at(int i, int frame) const {
        // A full circle takes about 126 frames, and one frame moves a sprite about 0.0125 units.
        const float a = phase[i] + 0.05f * static_cast<float>(frame);
        return home[i] + eng::Vec2{std::cos(a), std::sin(a)} * 0.25f;
    }
};

// Returns borrowed transforms in sprite order, so that index i matches Motion's. Positions are
// left for the frame callback to set.
std::vector<eng::Transform*> populate(bool point_light) {
    auto* cam = eng::GameObject::create("Main Camera");
    cam->set_tag("MainCamera");
    cam->add_component<eng::Camera>()->orthographic_size = kOrthoSize;
    std::vector<eng::Transform*> out;
    for (int i = 0; i < kSprites; ++i) {
        auto* go = eng::GameObject::create("Sprite");
        // Neighbouring sprites take different images; the bare loop picks by the same i % 5, and
        // the 5 must equal the length of kNames.
        go->add_component<eng::SpriteRenderer>()->set_sprite(kNames[i % 5]);
        out.push_back(&go->transform());
    }
    auto* g = eng::GameObject::create("Global")->add_component<eng::Light2D>();
    g->light_type = eng::LightType::Global;
    g->intensity = 0.8f;
    // The global light is there in both variants, so the argument adds just the lamp.
    if (point_light) eng::GameObject::create("Lamp")->add_component<eng::Light2D>()->radius = 4.0f;
    return out;
}

// Passes frame numbers from 0 on each call, so every run starts at the same point of the motion.
template <class Frame>
void run_frames(benchmark::State& state, const std::string& key, Frame&& frame) {
    std::vector<double> ms;
    int f = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame(f++);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    bench::Figures(state, key).add("frame_ms", bench::summarize(ms));
}

void report(benchmark::State& state, eng::RenderSystem& r) {
    state.counters["sprites_drawn"] = r.stats().sprites;
    state.counters["batches"] = r.stats().batches;
}

void BM_Render5000Headless(benchmark::State& state) {
    eng::Engine engine;
    eng::RenderSystem renderer(engine, std::make_unique<eng::HeadlessBackend>(kWidth, kHeight));
    const Motion motion;
    std::vector<eng::Transform*> sprites = populate(state.range(0) != 0);
    run_frames(state, "BM_Render5000Headless/" + std::to_string(state.range(0)), [&](int f) {
        // Moving the sprites is inside the timed frame, as it is in the bare loop.
        for (int i = 0; i < kSprites; ++i) sprites[i]->set_position(motion.at(i, f));
        renderer.render();
    });
    report(state, renderer);
}
BENCHMARK(BM_Render5000Headless)->Arg(0)->Arg(1)->ArgName("point_light")->Unit(benchmark::kMicrosecond);

// SkipWithError does not leave the benchmark function, so the caller must return when this gives
// true.
bool no_display(benchmark::State& state) {
    if (eng::Platform::headless_forced() || !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return true;
    }
    return false;
}

void BM_Render5000Sdl(benchmark::State& state) {
    if (no_display(state)) return;
    eng::EngineConfig cfg;
    cfg.headless = false;
    eng::Engine engine(cfg);
    // Declared after the engine it was made from, so it is destroyed first.
    std::unique_ptr<eng::Platform> platform;
    try {
        platform = eng::Platform::init(engine);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const Motion motion;
    std::vector<eng::Transform*> sprites = populate(state.range(0) != 0);
    run_frames(state, "BM_Render5000Sdl/" + std::to_string(state.range(0)), [&](int f) {
        for (int i = 0; i < kSprites; ++i) sprites[i]->set_position(motion.at(i, f));
        platform->renderer().render();
    });
    report(state, platform->renderer());
}
BENCHMARK(BM_Render5000Sdl)->Arg(0)->Arg(1)->ArgName("point_light")->Unit(benchmark::kMicrosecond);

// The same window, renderer settings, sprites and motion, drawn by SDL alone.
void BM_Render5000BareSdl(benchmark::State& state) {
    if (no_display(state)) return;
    eng::Engine engine;  // for the asset store's folder
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // SDL reads this hint when a texture is created, so it must come before the loading below; "0"
    // is nearest-pixel sampling.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    // The second try no longer demands acceleration, so a software renderer will do.
    if (window && !r) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        r = SDL_CreateRenderer(window, -1, 0);
    }
    // Reached with no window or no renderer; the error text is read before the cleanup calls can
    // replace it.
    if (!r) {
        state.SkipWithError(SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    struct Kind {
        SDL_Texture* tex;
        SDL_Rect src;
        float w, h, px, py;  // size on screen and pivot offset, pixels
    };
    std::map<std::string, SDL_Texture*> textures;
    std::vector<Kind> kinds;
    // 720 / 11.25 = 64 pixels per world unit.
    const float px_per_unit = kHeight / (2.0f * kOrthoSize);
    for (const char* name : kNames) {
        const eng::SpriteData& s = eng::Assets::get().sprite(name);
        // A reference to the map's slot, so names from one atlas image share one texture.
        SDL_Texture*& t = textures[s.atlas->image_path()];
        if (!t) {
            SDL_Surface* surface = IMG_Load(s.atlas->image_path().c_str());
            if (surface) {
                t = SDL_CreateTextureFromSurface(r, surface);
                SDL_FreeSurface(surface);
            }
        }
        const float w = s.rect.w / s.pixels_per_unit * px_per_unit, h = s.rect.h / s.pixels_per_unit * px_per_unit;
        // The pivot is measured from the bottom and screen y runs down, hence 1 - pivot.y: at 0.25
        // and a height of 64 it lies 48 pixels below the top edge.
        kinds.push_back({t, {int(s.rect.x), int(s.rect.y), int(s.rect.w), int(s.rect.h)}, w, h, s.pivot.x * w,
                         (1.0f - s.pivot.y) * h});
    }
    const Motion motion;
    // No argument is registered, so the key's 0 is written out, matching the runs without the
    // lamp.
    run_frames(state, "BM_Render5000BareSdl/0", [&](int f) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < kSprites; ++i) {
            const Kind& k = kinds[i % 5];
            const eng::Vec2 p = motion.at(i, f);
            // The world origin is the window's centre and y is flipped: a 64-pixel sprite with a
            // central pivot at (1, 1) gets its corner at (672, 264).
            const SDL_FRect dst{kWidth * 0.5f + p.x * px_per_unit - k.px, kHeight * 0.5f - p.y * px_per_unit - k.py, k.w,
                                k.h};
            SDL_RenderCopyF(r, k.tex, &k.src, &dst);
        }
        // Presenting counts towards the frame; the renderer was created without asking for vsync.
        SDL_RenderPresent(r);
    });
    state.counters["sprites_drawn"] = kSprites;
    // Textures go before their renderer, because destroying the renderer frees those it still has.
    for (auto& [_, t] : textures)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_Render5000BareSdl)->Unit(benchmark::kMicrosecond);

}  // namespace
