// The first level's frame (the whole frame: input, fixed steps, hooks, drawing
// headless) with the benchmark overlay shown and hidden, in alternating blocks of
// frames so that the machine's load falls on both alike. Reported: the main thread's
// CPU time per frame, median, mean and 99th percentile, for both, and their ratio
// (shown over hidden, by medians); the goal is a ratio under 1.02.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/Stats.h"
#include "bench/TempFolder.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/text/Localization.h"
#include "foundations/SaveSystem.h"
#include "interface/GUILogic.h"
#include "interface/GUIPauseControl.h"

namespace {

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

constexpr int kBlock = 30;  // frames per block: a block shown, then a block hidden

void BM_BenchmarkOverlayFrame(benchmark::State& state) {
    const int quiet = eng::add_log_sink([](eng::LogLevel, const std::string&) {});
    vexlo::GameLogic::ResetClassState();
    vexlo::SaveSystem::Reset();
    eng::Localization::get().load_folder(std::string(VEXLO_SOURCE_DIR) + "/data/locales");
    {
        bench::TempFolder folder("overlay");
        eng::EngineConfig c;
        c.headless = true;
        c.persistent_data_dir = folder.path().string();
        eng::Engine engine(c);
        eng::PhysicsWorld world;
        eng::RenderSystem renderer(engine, std::make_unique<eng::HeadlessBackend>(1280, 720));
        vexlo::GameLogic::process.FixedFps = 50;
        engine.scenes().load_scene_now("Level1");
        vexlo::GUILogic* gui = vexlo::GUILogic::Instance.get();
        eng::GameObject* ui = gui ? gui->game_object().find("xIngameUI") : nullptr;
        eng::GameObject* overlay = ui ? ui->find("Benchmark") : nullptr;
        if (!overlay) {
            state.SkipWithError("no benchmark overlay in the first level");
        } else {
            for (int i = 0; i < 180; ++i) engine.step_frame(1.0f / 60.0f);
            std::vector<double> shown, hidden;
            int k = 0;
            for (auto _ : state) {
                if (k % kBlock == 0) vexlo::GUIPauseControl::ToggleBenchmark();
                const double t0 = thread_cpu_ms();
                engine.step_frame(1.0f / 60.0f);
                const double ms = thread_cpu_ms() - t0;
                state.SetIterationTime(ms / 1000.0);
                (overlay->active_self() ? shown : hidden).push_back(ms);
                ++k;
            }
            if (overlay->active_self()) vexlo::GUIPauseControl::ToggleBenchmark();
            bench::Figures fig(state, "BM_BenchmarkOverlayFrame");
            const bench::Summary s = bench::summarize(shown), h = bench::summarize(hidden);
            fig.add("shown_ms", s);
            fig.add("hidden_ms", h);
            if (h.median > 0) fig.add("ratio", s.median / h.median);
        }
        engine.scenes().shutdown();
    }
    eng::remove_log_sink(quiet);
    vexlo::SaveSystem::Reset();
    vexlo::GameLogic::ResetClassState();
}
BENCHMARK(BM_BenchmarkOverlayFrame)->Iterations(1200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
