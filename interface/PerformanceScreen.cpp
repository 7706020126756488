/*
 * Edits the quality flags as one batch: a toggle writes only to pending, and OnApply copies the
 * differences into the static flags of PerformanceOptions, runs the hook of each changed flag and
 * stores it. A single index ties the names, flags, hooks, toggles and pending values together, so
 * their tables must keep the same order. Activate has to run first, because it finds the controls
 * and fills pending from the current flags. Both buttons leave through GUIPauseControl, and
 * applying may go on to reload the level.
 */
#include "interface/PerformanceScreen.h"

#include "control/LevelSettings.h"
#include "control/LevelStateManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/GameObjectExtensions.h"
#include "foundations/GameOptions.h"
#include "foundations/SaveSystem.h"
#include "interface/GUIPauseControl.h"
#include "interface/kit/ButtonClicks.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(PerformanceScreen);

void PerformanceScreen::describe(eng::Fields<PerformanceScreen>& f) {
    f.add("previousScreen", &UIScreen::previousScreen).add("useStack", &UIScreen::useStack);
}

// Passes on only the base part, so toggles, pending and wired_ start at their defaults. Copying
// wired_ as true would keep wire() from ever binding the copy's own controls.
PerformanceScreen::PerformanceScreen(const PerformanceScreen& o) : eng::ComponentOf<PerformanceScreen, UIScreen>(o) {}

const std::array<const char*, PerformanceScreen::kFlags> PerformanceScreen::FlagNames = {
    "DirtMorePersistent", "EnemyDeathParticles", "LightingEnabled", "ManyDrops",
    "ManyEnemies",        "ParticlesOnDrops",    "PlayerTrail",     "ProjectileTrails",
    "PostProcessing",     "ShowDamage",          "ShowDestructableShaders", "ToneChangeEnabled",
    "WeatherEnabled"};

// Index 9 is ShowDamage. Its key has the opposite sense, so whoever writes under this key must
// negate the flag, as OnApply does. The index is not checked.
const char* PerformanceScreen::SaveKey(int i) { return i == 9 ? "HideDamage" : FlagNames[static_cast<size_t>(i)]; }

// Returns the static flag itself, so OnApply can assign through it. The index must be 0 to 12;
// nothing here checks it.
bool& PerformanceScreen::Flag(int i) {
    using P = PerformanceOptions;
    static bool* const flags[kFlags] = {&P::DirtMorePersistent, &P::EnemyDeathParticles, &P::LightingEnabled,
                                        &P::ManyDrops,          &P::ManyEnemies,         &P::ParticlesOnDrops,
                                        &P::PlayerTrail,        &P::ProjectileTrails,    &P::PostProcessing,
                                        &P::ShowDamage,         &P::ShowDestructableShaders, &P::ToneChangeEnabled,
                                        &P::WeatherEnabled};
    return *flags[i];
}

namespace {
// The hook gets no argument, so the flag must already hold its new value when this is called.
void changed(int i) {
    using P = PerformanceOptions;
    static void (*const hooks[PerformanceScreen::kFlags])() = {
        &P::DirtMorePersistentChanged, &P::EnemyDeathParticlesChanged, &P::LightingEnabledChanged,
        &P::ManyDropsChanged,          &P::ManyEnemiesChanged,         &P::ParticlesOnDropsChanged,
        &P::PlayerTrailChanged,        &P::ProjectileTrailsChanged,    &P::PostProcessingChanged,
        &P::ShowDamageChanged,         &P::ShowDestructableShadersChanged, &P::ToneChangeEnabledChanged,
        &P::WeatherEnabledChanged};
    hooks[i]();
}
}  // namespace

void PerformanceScreen::wire() {
    // Activate calls this on each opening; without the guard every opening would add another
    // subscription to each toggle.
    if (wired_) return;
    wired_ = true;
    eng::Ref<PerformanceScreen> self(this);
    for (int i = 0; i < kFlags; ++i) {
        eng::GameObject* row = ExtensionMethods::FindChildByNameRecursive(&game_object(), FlagNames[static_cast<size_t>(i)]);
        eng::ui::Toggle* t = row ? row->get_component_in_children<eng::ui::Toggle>(true) : nullptr;
        if (!t) {
            eng::log_warning(std::string("Performance: no toggle \"") + FlagNames[static_cast<size_t>(i)] + "\"");
            continue;
        }
        toggles[static_cast<size_t>(i)] = t;
        // The handler tests its Ref before use, so a toggle that outlives the screen does nothing.
        // It passes on the index alone, and enablePerformances reads the state from the toggle.
        t->on_value_changed.subscribe([self, i](bool) {
            if (PerformanceScreen* s = self.get()) s->enablePerformances(i);
        });
    }
    for (auto [name, fn] : {std::pair{"xApply", &PerformanceScreen::OnApply},
                            std::pair{"xCancel", &PerformanceScreen::OnCancel}}) {
        if (!ButtonClicks::Call(ExtensionMethods::FindChildByNameRecursive(&game_object(), name), *this, fn))
            eng::log_warning(std::string("Performance: no button \"") + name + "\"");
    }
}

void PerformanceScreen::Activate() {
    UIScreen::Activate();
    wire();
    for (int i = 0; i < kFlags; ++i) {
        // Overwrites whatever a cancelled opening left in pending. The toggle is set without
        // notifying, so this refresh does not come back through enablePerformances.
        pending[static_cast<size_t>(i)] = Flag(i);
        if (eng::ui::Toggle* t = toggles[static_cast<size_t>(i)].get()) t->set_is_on_without_notify(Flag(i));
    }
}

void PerformanceScreen::onCompletelyOpen() {
    UIScreen::onCompletelyOpen();
    GameObjectExtensions::SelectRecursive(game_object());
}

// A flag without a toggle keeps the pending value that Activate gave it, so OnApply normally finds
// no difference there.
void PerformanceScreen::enablePerformances(int i) {
    if (i < 0 || i >= kFlags) return;
    if (eng::ui::Toggle* t = toggles[static_cast<size_t>(i)].get()) pending[static_cast<size_t>(i)] = t->is_on();
}

void PerformanceScreen::OnCancel() { GUIPauseControl::TogglePerformancesMenu(); }

void PerformanceScreen::OnApply() {
    GameOptions* options = GameOptions::Instance();
    for (int i = 0; i < kFlags; ++i) {
        const bool want = pending[static_cast<size_t>(i)];
        // Unchanged flags are skipped, so their hooks do not run and an apply with no changes
        // leaves the options' current mode as it is.
        if (Flag(i) == want) continue;
        Flag(i) = want;
        changed(i);
        if (options) options->performanceMode = GameOptions::PerformanceMode::Custom;
        // Turning ShowDamage off, for example, gives want = false and stores true under
        // "HideDamage"; the other flags are stored as they are.
        SaveSystem::SetBoolean(SaveKey(i), i == 9 ? !want : want);
    }
    const int mode = static_cast<int>(options ? options->performanceMode : GameOptions::PerformanceMode::Custom);
    SaveSystem::SetInt("PerformanceMode", mode);
    // The options read this one at the next start.
    SaveSystem::SetInt("PerformanceModeV2", mode);
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate);
    // Copied before the menu is toggled, so the decision rests on the value as it stood once the
    // hooks had run.
    const bool restart = PerformanceOptions::RestartRequired;
    GUIPauseControl::TogglePerformancesMenu();
    if (!restart) return;
    // Cleared before the reload, so that a later apply does not reload again for the same change.
    PerformanceOptions::RestartRequired = false;
    if (LevelStateManager::cansave) LevelStateManager::SaveScene();
    // Saving may have been skipped above, in which case an earlier stored run still counts. With
    // no run stored there is nothing to reload, and the flags stay applied and saved.
    if (!SaveSystem::HasKey(LevelStateManager::SaveKey)) {
        eng::log_info("Performance: no saved run; the changed flags take effect at the next level start");
        return;
    }
    if (LevelSettings* level = LevelSettings::Instance.get()) level->ReloadStoredRun();
}

}  // namespace vexlo
