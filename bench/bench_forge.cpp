// The forge editor's work per change: one slider write into the edited weapon, its
// rebuild, the damage estimate and the power bar's figures, for a weapon of each forge
// form of the design data (medians per form and over all). Beside it, the estimate of
// a projectile that carries a weapon firing that same projectile, cut at depth 10, and
// the count of live objects after 1,000 estimates (it must not change: every copy the
// estimate makes dies before it returns).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "actors/BulletFeatures.h"
#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeSliderValues.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponController.h"
#include "bench/Stats.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "forge/ForgeDpsEstimate.h"
#include "foundations/DataBase.h"

namespace {

using clock_type = std::chrono::steady_clock;
// The result keeps fractions of a millisecond. The start must come from the same steady clock,
// which doesn't jump when the system time is changed.
double ms_since(clock_type::time_point a) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - a).count();
}

std::unique_ptr<eng::Engine> headless() {
    eng::EngineConfig c;
    c.headless = true;
    return std::make_unique<eng::Engine>(c);
}

// Builds one weapon per form up front, so the loop times only the edits. The weapons belong to the
// local vector and are not registered as templates.
void BM_ForgeEditorStep(benchmark::State& state) {
    auto engine = headless();
    const auto& forms = vexlo::DataBase::Instance().bullets;
    std::vector<std::unique_ptr<eng::GameObject>> weapons;
    for (const auto& f : forms) {
        auto go = std::make_unique<eng::GameObject>("Forged");
        auto* w = go->add_component<vexlo::WeaponController>();
        w->manyShoot = 2;
        w->burstClipSize = 2;
        w->reloadTime = 1.0f;
        w->bulletLife = 2.0f;
        w->speed = 6.0f;
        w->setBullet(*f);
        weapons.push_back(std::move(go));
    }
    // Shares its index with weapons and forms, which works because the weapons were built in the
    // order of forms.
    std::vector<std::vector<double>> per_form(weapons.size());
    std::vector<double> all;
    int value = 1;
    for (auto _ : state) {
        for (size_t i = 0; i < weapons.size(); ++i) {
            auto* w = weapons[i]->get_component<vexlo::WeaponController>();
            const auto t0 = clock_type::now();
            // Runs through 1 to 40 and wraps: the first write is 2, and 40 is followed by 1. It
            // carries on from weapon to weapon, so two writes in a row always differ; with three
            // forms the first weapon gets 2, 5, 8.
            value = value % 40 + 1;
            vexlo::ForgeSliderValues::SetValueWeapon(value, w, vexlo::WeaponFeatureType::Damage,
                                                     vexlo::SubWeaponFeatureTarget::MainWeapon, true);
            const int limit = vexlo::ForgeDpsEstimate::calcDPSMax(vexlo::ForgeWeaponType::Projectile);
            const float dps = vexlo::ForgeDpsEstimate::Estimate(*w);
            // A fifth of headroom above the limit, cut to a whole number: 101 gives 121.2 and so
            // 121.
            const int bar_max = static_cast<int>(static_cast<double>(limit) * 1.2);
            // Converting an infinite or NaN float to int is undefined in C++, so such an estimate
            // shows as a full bar instead.
            const int bar_value = std::isfinite(dps) ? static_cast<int>(dps) : bar_max;
            // Without this the compiler could drop the bar arithmetic, as nothing else reads its
            // result.
            benchmark::DoNotOptimize(bar_value);
            // Read before the vectors grow, so their allocations stay out of the sample.
            const double ms = ms_since(t0);
            per_form[i].push_back(ms);
            all.push_back(ms);
        }
    }
    bench::Figures fig(state, "BM_ForgeEditorStep");
    fig.add("step_ms", bench::summarize(all));
    // The form's ID makes the figure's name. Figures are stored by name, so IDs must be distinct
    // or a later form would replace an earlier one.
    for (size_t i = 0; i < forms.size(); ++i)
        fig.add("form_" + std::to_string(forms[i]->ID) + "_ms_median", bench::summarize(per_form[i]).median);
}

// Builds a cycle: the main weapon fires LoopShot, whose feature uses LoopWeapon, which fires
// LoopShot again. Following the prefabs alone would never end.
void BM_ForgeSelfChain(benchmark::State& state) {
    auto engine = headless();
    auto& templates = engine->templates();
    auto loop_weapon = std::make_unique<eng::GameObject>("LoopWeapon");
    auto* lw = loop_weapon->add_component<vexlo::WeaponController>();
    lw->manyShoot = 1;
    lw->burstClipSize = 1;
    lw->reloadTime = 1.0f;
    lw->damage = 1;
    // LoopWeapon goes in without a prefab, because the shot needs its address first and doesn't
    // exist yet.
    eng::GameObject& loop_t = templates.add("LoopWeapon", std::move(loop_weapon));
    auto shot = std::make_unique<eng::GameObject>("LoopShot");
    shot->add_component<eng::CircleCollider2D>()->set_radius(0.25f);
    auto* pb = shot->add_component<vexlo::ProjectileBehaviour>();
    auto f = std::make_shared<vexlo::BulletFeature>();
    f->type = static_cast<int32_t>(vexlo::BulletFeatureType::UseWeapon);
    f->value3 = &loop_t;
    pb->features.push_back(f);
    eng::GameObject& shot_t = templates.add("LoopShot", std::move(shot));
    // Closes the cycle now that both templates exist. The component is fetched through the stored
    // template, the owner since the move.
    loop_t.get_component<vexlo::WeaponController>()->prefab = &shot_t;
    auto main = std::make_unique<eng::GameObject>("Main");
    auto* w = main->add_component<vexlo::WeaponController>();
    w->manyShoot = 1;
    w->burstClipSize = 1;
    w->reloadTime = 1.0f;
    w->bulletLife = 2.0f;
    w->damage = 5;
    w->prefab = &shot_t;
    // Comes after the last field and the prefab are set, so that the refresh sees the finished
    // weapon.
    w->refresh_weapon_stats();
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        benchmark::DoNotOptimize(vexlo::ForgeDpsEstimate::Estimate(*w));
        times.push_back(ms_since(t0));
    }
    // Counted after the timed loop, so the difference covers just the 1,000 estimates that follow.
    const size_t live = eng::Object::live_count();
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(vexlo::ForgeDpsEstimate::Estimate(*w));
    bench::Figures fig(state, "BM_ForgeSelfChain");
    fig.add("chain_ms", bench::summarize(times));
    // Both counts become double before the subtraction, since unsigned values would wrap when the
    // count falls: 5 minus 7 must give -2.
    fig.add("live_objects_change_after_1000", static_cast<double>(eng::Object::live_count()) - static_cast<double>(live));
}

}  // namespace

// The fixed count gives every form 100 samples, and its median is the 51st in sorted order.
BENCHMARK(BM_ForgeEditorStep)->Iterations(100)->Unit(benchmark::kMillisecond);
// With 50 samples the 99th percentile falls on index 49, so chain_ms_p99 is the slowest estimate
// of the run.
BENCHMARK(BM_ForgeSelfChain)->Iterations(50)->Unit(benchmark::kMillisecond);
