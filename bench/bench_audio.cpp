// Sound in a crowd: 300 enemies die within one second of fixed steps, each asking for
// its death sound. Each round runs the burst twice on the same crowd: once with the
// audio manager (the game as played) and once without it (the anchor: the same deaths,
// their sound requests do nothing). Reported per fixed step: both, the audio share
// (their difference), the effect voices at the peak and the voices left after the burst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/Crowd.h"
#include "bench/Stats.h"
#include "actors/EnemyLogic.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "foundations/GameOptions.h"
#include "presentation/SoundManager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEnemies = 300;
constexpr int kSteps = 50;  // one game second
constexpr float kDt = 0.02f;

void BM_DeathBurst300Sounds(benchmark::State& state) {
    auto engine = std::make_unique<eng::Engine>();
    engine->set_maximum_delta_time(10.0f);
    if (!vexlo::GameOptions::Instance()) vexlo::GameOptions::Init();
    vexlo::GameOptions::Instance()->effect_volume = 0.8f;
    eng::AudioSystem& audio = eng::AudioSystem::get();
    auto* manager = eng::GameObject::create("SoundManager")->add_component<vexlo::SoundManager>();
    manager->soundEffectObject = &engine->templates().get("SoundEffectSource");
    eng::GameObject& t = bench::crowd_enemy_template(*engine, 0.0f, 1);
    t.get_component<vexlo::EnemyLogic>()->SE_onDeath.audioClip = eng::AudioClip::named("enemy_death");

    std::vector<double> with_sound, anchor, share;
    size_t peak_voices = 0, voices_after = 0;
    auto burst = [&](bool sound, std::vector<double>& out) {
        vexlo::SoundManager::Instance = sound ? manager : nullptr;
        std::vector<vexlo::EnemyLogic*> crowd;
        for (int i = 0; i < kEnemies; ++i)
            crowd.push_back(eng::instantiate(t, bench::crowd_spawn_point(i, kEnemies))->get_component<vexlo::EnemyLogic>());
        engine->step_frame(0.0f);
        size_t next = 0;
        for (int s = 0; s < kSteps; ++s) {
            const auto t0 = Clock::now();
            for (int k = 0; k < kEnemies / kSteps; ++k) crowd[next++]->applyDamage(10.0f, false, {}, false, 0);
            engine->step_frame(kDt);
            out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            peak_voices = std::max(peak_voices, audio.playing_capped_voices());
        }
        engine->step_frame(2.0f);  // every death sound has ended and given its voice back
        voices_after = std::max(voices_after, audio.voice_count());
    };
    for (auto _ : state) {
        const size_t from = with_sound.size();
        burst(true, with_sound);
        burst(false, anchor);
        for (size_t i = from; i < with_sound.size(); ++i) share.push_back(with_sound[i] - anchor[i]);
    }
    vexlo::SoundManager::Instance = manager;
    bench::Figures f(state, "BM_DeathBurst300Sounds");
    f.add("step_ms", bench::summarize(with_sound));
    f.add("anchor_step_ms", bench::summarize(anchor));
    f.add("audio_share_ms", bench::summarize(share));
    f.add("voices_peak", static_cast<double>(peak_voices));
    f.add("voices_after", static_cast<double>(voices_after));
    engine.reset();
    vexlo::GameOptions::Reset();
}
BENCHMARK(BM_DeathBurst300Sounds)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
