// What a save costs the game thread: a store of 3,000 keys shaped like the game's
// (statistics counts, id lists, settings), one value changed per save. BM_SaveGameThread
// times SaveSystem::Save(Immediate) as the game calls it (the copy of the values; the
// write runs on the store's writer, waited for outside the timing). The anchor,
// BM_SaveWholeOnCallerThread, writes the same store on the calling thread (serialise,
// write, fsync, rename), as every save did before the writer. Counters: median, mean
// and 99th percentile in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "bench/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "foundations/SaveSystem.h"

namespace {

namespace fs = std::filesystem;
constexpr int kKeys = 3000;
constexpr int kSaves = 200;

// Key i of a store shaped like the game's.
template <class SetInt, class SetString, class SetFloat>
void fill(SetInt set_int, SetString set_string, SetFloat set_float) {
    for (int i = 0; i < kKeys; ++i) {
        switch (i % 10) {
            case 0: set_string("AllTrackedWeaponKills" + std::to_string(i), "101,102,103,204,305,406,507"); break;
            case 1: set_float("Volume" + std::to_string(i), 0.8f); break;
            default: set_int("WeaponKills_" + std::to_string(100000 + i), i * 7); break;
        }
    }
}

void report(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_SaveGameThread(benchmark::State& state) {
    const bench::TempFolder folder("save");
    const fs::path& dir = folder.path();
    {
        eng::EngineConfig c;
        c.headless = true;
        c.persistent_data_dir = dir.string();
        eng::Engine engine(c);
        vexlo::SaveSystem::Reset();
        vexlo::SaveSystem::FBPPFilePath = dir.string();
        if (!vexlo::SaveSystem::Init()) {
            state.SkipWithError("the save file could not be opened");
            return;
        }
        fill([](const std::string& k, int v) { vexlo::SaveSystem::SetInt(k, v); },
             [](const std::string& k, const std::string& v) { vexlo::SaveSystem::SetString(k, v); },
             [](const std::string& k, float v) { vexlo::SaveSystem::SetFloat(k, v); });
        std::vector<double> ms;
        int n = 0;
        for (auto _ : state) {
            vexlo::SaveSystem::SetInt("TotalEnemyDefeated", ++n);
            auto t0 = std::chrono::steady_clock::now();
            vexlo::SaveSystem::Save(vexlo::SaveSystem::UrgencyMode::Immediate);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            state.SetIterationTime(s);
            ms.push_back(s * 1000.0);
            vexlo::SaveSystem::WaitForSaves();  // each save its own write
        }
        report(state, std::move(ms));
        vexlo::SaveSystem::Reset();
        vexlo::SaveSystem::FBPPFilePath.clear();
    }
}
BENCHMARK(BM_SaveGameThread)->Iterations(kSaves)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveWholeOnCallerThread(benchmark::State& state) {
    const bench::TempFolder folder("anchor");
    const fs::path& dir = folder.path();
    {
        eng::PrefsStore store;
        eng::PrefsConfig c;
        c.folder = dir.string();
        if (!store.open(c)) {
            state.SkipWithError("the store could not be opened");
            return;
        }
        fill([&](const std::string& k, int v) { store.set_int(k, v); },
             [&](const std::string& k, const std::string& v) { store.set_string(k, v); },
             [&](const std::string& k, float v) { store.set_float(k, v); });
        std::vector<double> ms;
        int n = 0;
        for (auto _ : state) {
            store.set_int("TotalEnemyDefeated", ++n);
            auto t0 = std::chrono::steady_clock::now();
            store.save();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            state.SetIterationTime(s);
            ms.push_back(s * 1000.0);
        }
        report(state, std::move(ms));
    }
}
BENCHMARK(BM_SaveWholeOnCallerThread)->Iterations(kSaves)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
