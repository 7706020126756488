/*
 * Controls one level, from its design fields to its fixed steps. awake claims the single Instance
 * and puts the hero and camera in place; the hand-over that follows adapts lights, colours and
 * pick-ups to the performance options; start then applies the caps, registers the enemies placed
 * in the scene and sorts the waves. After that, each fixed step updates the enemies first and the
 * waves on their own round. Enemy creation and the restore of saved runs are passed on to helpers
 * that work on this level's state.
 */
#include "control/LevelSettings.h"


#include <algorithm>
#include <cmath>

#include "actors/Destructable.h"
#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/SimpleGameObject.h"
#include "actors/CollectibleLogic.h"
#include "control/AnimationView.h"
#include "control/ChallengeManager.h"
#include "control/DesignJson.h"
#include "control/GameLogic.h"
#include "control/GameObjectPool.h"
#include "control/LevelStateRestore.h"
#include "control/LevelRestore.h"
#include "control/LevelStateManager.h"
#include "control/PurchaseList.h"
#include "control/SpawnPlacement.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/DesignDataReader.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "foundations/SaveSystem.h"
#include "foundations/PerformanceOptions.h"
#include "services/AnalitycsManager.h"

namespace vexlo {

using eng::GameObject;
using eng::Vec2;

VEXLO_REGISTER_COMPONENT(LevelSettings);

// Ties each design data key to its member. The custom entries pair a reader with a writer, and
// both must agree on the format or a saved level would not load again.
void LevelSettings::describe(eng::Fields<LevelSettings>& f) {
    f.add("debug_only", &LevelSettings::debug_only)
        .add("coming_soon", &LevelSettings::coming_soon)
        .add("SceneName", &LevelSettings::SceneName)
        .add("unique_level_id", &LevelSettings::unique_level_id)
        .add("priority", &LevelSettings::priority)
        .add("LevelGameplayName", &LevelSettings::LevelGameplayName)
        .add("LevelGameplayNameLoc", &LevelSettings::LevelGameplayNameLoc)
        .add("LevelGameplayDescription", &LevelSettings::LevelGameplayDescription)
        .add("LevelGameplayDescriptionLoc", &LevelSettings::LevelGameplayDescriptionLoc)
        .add("LevelGameplaySprite", &LevelSettings::LevelGameplaySprite)
        .add("PlayerOutOfBoundsX", &LevelSettings::PlayerOutOfBoundsX)
        .add("PlayerOutOfBoundsY", &LevelSettings::PlayerOutOfBoundsY)
        .add("locking_challenge", &LevelSettings::locking_challenge)
        .add("locking_gold_cost", &LevelSettings::locking_gold_cost)
        .add("diffuseLightPrefab", &LevelSettings::diffuseLightPrefab)
        .add("AlternativeWeaponPrizes", &LevelSettings::AlternativeWeaponPrizes)
        .add("AlternativeClassLevelupPrizes", &LevelSettings::AlternativeClassLevelupPrizes)
        .add("environmentLightMultiplier", &LevelSettings::environmentLightMultiplier)
        .add("interactablesLightMultiplier", &LevelSettings::interactablesLightMultiplier)
        .add("dropShadowOpacity", &LevelSettings::dropShadowOpacity)
        .add("performanceModeColor", &LevelSettings::performanceModeColor)
        .add("x_camera_allowance", &LevelSettings::x_camera_allowance)
        .add("y_camera_allowance", &LevelSettings::y_camera_allowance)
        .add("enemy_cap_quality", &LevelSettings::enemy_cap_quality)
        .add("max_exp_drops_quality", &LevelSettings::max_exp_drops_quality)
        .add("max_gold_drops_quality", &LevelSettings::max_gold_drops_quality)
        .add("particle_limits_percent_quality", &LevelSettings::particle_limits_percent_quality)
        .add("enemy_cap_performance", &LevelSettings::enemy_cap_performance)
        .add("max_exp_drops_performance", &LevelSettings::max_exp_drops_performance)
        .add("max_gold_drops_performance", &LevelSettings::max_gold_drops_performance)
        .add("particle_limits_percent_performance", &LevelSettings::particle_limits_percent_performance)
        .add("seconds_per_wave", &LevelSettings::seconds_per_wave)
        .add("enemy_respawn_count_percent_change", &LevelSettings::enemy_respawn_count_percent_change)
        .add("enemy_minimum_amount_percent_change", &LevelSettings::enemy_minimum_amount_percent_change)
        .custom(
            "enemy_params_level_changes",
            [](LevelSettings& l, const nlohmann::json& j) {
                // Null clears the changes, so the level goes back to having none instead of
                // keeping earlier ones.
                if (j.is_null()) l.enemy_params_level_changes.reset();
                else l.enemy_params_level_changes = DesignJson::changes_from_json(j, "enemy_params_level_changes");
            },
            [](const LevelSettings& l) { return DesignJson::changes_to_json(l.enemy_params_level_changes); })
        .add("tilemaps", &LevelSettings::tilemaps)
        .custom(
            "spawnWaves",
            [](LevelSettings& l, const nlohmann::json& j) {
                // Null stands for a level without waves and never reaches the list parser.
                l.spawnWaves = j.is_null() ? std::vector<EnemySpawnWave>{} : EnemySpawnWave::list_from_json(j, "spawnWaves");
            },
            [](const LevelSettings& l) { return EnemySpawnWave::list_to_json(l.spawnWaves); })
        .custom(
            "weather",
            [](LevelSettings& l, const nlohmann::json& j) {
                // Read into a local and assigned at the end, so an exception during reading leaves
                // the level's weather as it was.
                Weather w;
                DesignDataReader r(j, "weather");
                r.expect_object();
                r.read("default_type", w.default_type);
                r.read("default_power", w.default_power);
                r.read("dinamic_simulation", w.dinamic_simulation);
                r.read("weather_start_hour", w.weather_start_hour);
                r.read("reference_wind_force", w.reference_wind_force);
                r.read("reference_temperature", w.reference_temperature);
                r.read("reference_moisture", w.reference_moisture);
                r.finish();
                // Only the type falls back: a default_type of 7 becomes 0, while the power, wind
                // and other values just read are kept.
                if (w.default_type < 0 || w.default_type > 5) {
                    eng::log_warning("LevelSettings: weather.default_type must be 0..5; no weather kept");
                    w.default_type = 0;
                }
                l.weather = w;
            },
            [](const LevelSettings& l) {
                const Weather& w = l.weather;
                // These keys must match those the reader above asks for.
                return nlohmann::json{{"default_type", w.default_type},
                                      {"default_power", w.default_power},
                                      {"dinamic_simulation", w.dinamic_simulation},
                                      {"weather_start_hour", w.weather_start_hour},
                                      {"reference_wind_force", w.reference_wind_force},
                                      {"reference_temperature", w.reference_temperature},
                                      {"reference_moisture", w.reference_moisture}};
            })
        .add("outside", &LevelSettings::outside)
        .add("player", &LevelSettings::player)
        .add("camera", &LevelSettings::camera)
        .add("music", &LevelSettings::music)
        .add("IsForge", &LevelSettings::IsForge);
}

// ---- Element interface -------------------------------------------------------------

std::string LevelSettings::ElementName() const { return DesignJson::localized(LevelGameplayNameLoc, LevelGameplayName); }

std::string LevelSettings::ElementDescription() const {
    return DesignJson::localized(LevelGameplayDescriptionLoc, LevelGameplayDescription);
}

std::string LevelSettings::GetUnlockMessage() const {
    return DesignJson::localized("level_unlock_message", "You have unlocked a new level") + ": " + ElementName();
}

// The decision is left entirely to ChallengeManager, which gets the level's own challenge and so
// never a null pointer.
bool LevelSettings::is_locked() const { return !ChallengeManager::IsUnlocked(&locking_challenge); }

// A level without a price counts as bought and skips the profile. Priced levels are stored under
// the game object's name, so renaming that object would lose the purchase.
bool LevelSettings::is_purchased() const {
    if (locking_gold_cost <= 0) return true;
    return GameLogic::profile.is_purchased("PurchasedLevels", game_object().name());
}

bool LevelSettings::process_purchase() {
    // Every result except Failed counts as success. The list and the key must be the ones
    // is_purchased reads.
    return GameLogic::profile.buy("PurchasedLevels", game_object().name(), locking_gold_cost) !=
           PurchaseList::Result::Failed;
}

// ---- Life cycle ----------------------------------------------------------------------

eng::GameObject* LevelSettings::hero_object() const {
    PlayerLogic* p = hero();
    return p ? &p->game_object() : nullptr;
}

// A snapshot of raw pointers: use it at once, since it does not follow enemies that are destroyed
// later.
std::vector<eng::GameObject*> LevelSettings::live_enemy_objects() const {
    std::vector<eng::GameObject*> out;
    for (EnemyLogic* e : registry.all_enemies.live()) out.push_back(&e->game_object());
    return out;
}

PlayerLogic* LevelSettings::hero() const {
    // The level's own player reference comes first, and the run's hero object is the fallback.
    if (PlayerLogic* p = player.get()) return p;
    if (GameObject* h = GameLogic::run.Player.get()) return h->get_component<PlayerLogic>();
    return nullptr;
}

// Looks in the opposite order to hero(): the run's object first, then the level's player. When it
// returns false, out is untouched, so callers must check the result before using the position.
bool LevelSettings::hero_position(Vec2& out) {
    if (GameObject* h = GameLogic::run.Player.get()) {
        out = h->transform().position();
        return true;
    }
    if (Instance)
        if (PlayerLogic* p = Instance->player.get()) {
            out = p->Component::transform().position();
            return true;
        }
    return false;
}

// Without a level or a hero both values become 0, so the outputs are set in every case.
void LevelSettings::hero_levels(int32_t& level, int32_t& weaponlevel) {
    PlayerLogic* p = Instance ? Instance->hero() : nullptr;
    level = p ? p->level : 0;
    weaponlevel = p ? p->weaponlevel : 0;
}

void LevelSettings::awake() {
    // A second level would take over the global lookups of the first, so it is refused. Waking the
    // current Instance again passes.
    if (Instance && Instance != this) throw std::logic_error("You cannot have more than one EnemyWave Instance");
    Instance = this;
    // Waves and their events let an enemy go when it dies or its object does.
    registry.died.subscribe([this](EnemyLogic& e) { waves.forget(e.game_object().id()); });
    registry.removed.subscribe([this](EnemyLogic& e) { waves.forget(e.game_object().id()); });
    eng::Scene* scene = game_object().scene();
    // The first global light found is taken and the search stops there.
    if (scene)
        for (eng::Light2D* l : scene->find_objects_of_type<eng::Light2D>())
            if (l->light_type == eng::LightType::Global) {
                globalLight = l;
                break;
            }
    // The prefab is only a fallback for scenes without a global light; with neither, globalLight
    // stays empty and later code has to test it.
    if (!globalLight.get() && diffuseLightPrefab.get())
        if (GameObject* g = eng::instantiate(*diffuseLightPrefab)) globalLight = g->get_component_in_children<eng::Light2D>();
    if (!camera.get() && scene) camera = scene->find_object_of_type<eng::Camera>();
    const Vec2 here = game_object().transform().position();
    // The level object's own position is the hero's starting point. The camera is moved along with
    // the hero, so the first view already shows the right place.
    if (GameObject* h = GameLogic::run.Player.get()) {
        h->transform().set_position(here);
        if (eng::Camera* c = camera.get()) c->game_object().transform().set_position(here);
        if (!player.get()) player = h->get_component<PlayerLogic>();
    } else if (!player.get() && scene) {
        player = scene->find_object_of_type<PlayerLogic>();
    }
    if (eng::Engine* e = eng::Engine::current())
        pause_token_ = e->pause_changed.subscribe([this](bool paused) { on_application_pause(paused); });
    // During a scene change neither awake nor start makes this call, so it has to come from the
    // code that completes the change. Without a GameLogic, start makes it.
    if (GameLogic::Instance && !GameLogic::process.ChangingScene) OnGameLogicAndLevelSettingsInitialized();
}

void LevelSettings::OnGameLogicAndLevelSettingsInitialized() {
    // Tells start that the hand-over has happened, so it is not run a second time.
    handed_over_ = true;
    // The hero may have joined the run after awake, so the placement is repeated here.
    if (GameObject* h = GameLogic::run.Player.get()) {
        h->transform().set_position(game_object().transform().position());
        if (!player.get()) player = h->get_component<PlayerLogic>();
    }
    // Emptied before collecting, so that a repeated hand-over does not list the same objects
    // twice.
    destructables.clear();
    eng::Scene* scene = game_object().scene();
    if (scene) destructables.collect(*scene);
    // This block must stay ahead of the destructables' light setup below: the multipliers set to 0
    // here are what makes that setup switch their lights off.
    if (!PerformanceOptions::LightingEnabled) {
        if (eng::Light2D* g = globalLight.get()) eng::destroy(&g->game_object());
        globalLight.reset();
        dropShadowOpacity = 1.0f;
        environmentLightMultiplier = 0.0f;
        interactablesLightMultiplier = 0.0f;
        const eng::Color& c = performanceModeColor;
        // Squared distance from opaque white. A colour of (1, 1, 0.5, 1) gives 0.25 and turns
        // recolouring on; pure white gives 0, and tinting with it would change nothing.
        float d = (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) + (c.a - 1) * (c.a - 1);
        RecolorForLighting = d >= 1e-10f;
    }
    for (auto& r : destructables.allDestructables)
        if (Destructable* d = r.get()) SetupLightInternal(d->game_object(), environmentLightMultiplier);
    // A fallback that searches the whole scene, hence the advice to fill the list by hand.
    if (tilemaps.empty() && scene) {
        eng::log_warning(
            "Warning, LevelSettings.tilemap in this scene is not set, for improving startup times please set it manually in "
            "every level");
        for (eng::Tilemap* t : scene->find_objects_of_type<eng::Tilemap>(true)) tilemaps.push_back(t);
    }
    if (PerformanceOptions::LightingEnabled) {
        for (auto& t : tilemaps)
            if (eng::Tilemap* m = t.get()) m->material = eng::SpriteMaterial::Lit;
    } else {
        if (RecolorForLighting) {
            for (auto& r : destructables.allDestructables)
                if (Destructable* d = r.get()) {
                    // Set as the default colour, not just on the sprite, so the object's own idea
                    // of its normal colour matches the level's.
                    d->setDefaultColor(performanceModeColor);
                    eng::SpriteRenderer* s = d->sprite_renderer();
                    // The swap needs both a renderer and a valid replacement; otherwise the object
                    // keeps its sprite and its animation view.
                    if (s && d->AlternativePerformanceModeSprite.valid()) {
                        s->sprite = d->AlternativePerformanceModeSprite;
                        if (auto* a = d->game_object().get_component<AnimationView>()) a->view_remove();
                    }
                }
            if (PlayerLogic* p = hero()) p->setDefaultColor(performanceModeColor);
            // Tilemaps take the colour outright, without the white test that sprites get below.
            for (auto& t : tilemaps)
                if (eng::Tilemap* m = t.get()) m->color = performanceModeColor;
        }
        if (scene)
            for (eng::SpriteRenderer* s : scene->find_objects_of_type<eng::SpriteRenderer>(true)) {
                if (RecolorForLighting) {
                    const eng::Color& c = s->color;
                    // Only sprites that are still white are tinted. One of (1, 0.9, 1, 1) has a
                    // distance of 0.01, so it counts as coloured on purpose and stays.
                    float d = (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) + (c.a - 1) * (c.a - 1);
                    if (d < 1e-10f) s->color = performanceModeColor;
                }
                // Applies to tinted and untouched sprites alike, because the global light was
                // removed above.
                s->material = eng::SpriteMaterial::Unlit;
            }
        for (auto& t : tilemaps)
            if (eng::Tilemap* m = t.get()) m->material = eng::SpriteMaterial::Unlit;
    }
    // Pick-ups and transforming collectables placed in the scene.
    if (scene) {
        // An object with one of these tags but no CollectibleLogic is passed over silently, unlike
        // the Collectable tag below, which logs it.
        for (const char* tag : {"Xp", "Coin"})
            for (GameObject* go : scene->find_all_with_tag(tag))
                if (CollectibleLogic* c = go->get_component<CollectibleLogic>()) drops.RegisterCollectable(*c);
        for (GameObject* go : scene->find_all_with_tag("Collectable")) {
            if (CollectibleLogic* c = go->get_component<CollectibleLogic>()) drops.RegisterCollectable(*c);
            else if (SimpleGameObject* o = go->get_component<SimpleGameObject>()) drops.RegisterTransformingCollectable(*o);
            else eng::log_warning(go->name() + " is neither a CollectibleLogic nor a SimpleGameObject");
        }
    }
    // A pending saved run comes back at the start of the next fixed step.
    if (GameLogic::Instance && GameLogic::Instance->state_to_load)
        GameLogic::process.ScheduledOperations.push_back([] { LevelStateRestore::LoadScene(); });
    one_play_completed = true;
}

void LevelSettings::start() {
    // The flag is shared by all levels, so every level sets it anew. A forge level turns snapshots
    // off, both for the debug key and for an application pause.
    LevelStateManager::cansave = !IsForge;
    // Unlocks announced before the run stay out of the run's summary.
    GameLogic::profile.challenges_completed.clear();
    // Covers a scene started without a GameLogic, where awake could not hand over. It has to
    // precede the enemy lights below, which use the multipliers the hand-over may set to 0.
    if (!handed_over_ && !GameLogic::Instance) OnGameLogicAndLevelSettingsInitialized();
    PlayerLogic* p = hero();
    AnalitycsManager::RunStarted(p ? p->unique_id : 0, unique_level_id, GameLogic::GameModeIndex,
                                GameLogic::total_level_unlocks());
    music.Play();
    // Runs before the scene's enemies are registered, so the caps already match the options by
    // then.
    apply_performance_caps();
    if (eng::Scene* scene = game_object().scene())
        for (GameObject* go : scene->find_all_with_tag("Enemy")) {
            // Enemies placed in the scene did not come through generate_enemy, so their lights and
            // registration are done here.
            SetupLightInternal(*go, interactablesLightMultiplier);
            if (EnemyLogic* e = go->get_component<EnemyLogic>()) RegisterRuntimeAddedEnemy(e);
        }
    _initialized = true;
    waves.bucket_waves(spawnWaves);
    // Raised last, so listeners find the enemies registered and the waves sorted.
    Started(*this);
}

// A missing input system, keyboard or control all end as key -1, which reads as not pressed.
bool LevelSettings::debug_key_pressed(const char* control) {
    auto* input = eng::InputSystem::current();
    auto* kb = input ? input->find_device("Keyboard") : nullptr;
    int key = kb ? kb->find_control(control) : -1;
    return key >= 0 && kb->was_pressed_this_frame(key);
}

void LevelSettings::update() {
    destructables.update_effects();
    // Everything below is for debug mode only; the destructables' effects above run in any mode.
    if (!GameLogic::process.DebugMode) return;
    // F5: a snapshot; F6: save as on an application pause, then quit; F7: the
    // benchmark overlay; F8: the stored snapshot back (the level reloads with it).
    if (debug_key_pressed("f5") && LevelStateManager::cansave) LevelStateManager::SaveScene();
    if (debug_key_pressed("f6")) {
        // The save comes before the quit and follows the same conditions as a real pause.
        on_application_pause(true);
        eng::Application::quit();
    }
    if (debug_key_pressed("f7")) benchmark_key_pressed();
    if (debug_key_pressed("f8")) ReloadStoredRun();
}

void LevelSettings::ReloadStoredRun() {
    std::optional<LevelStateManager> stored = LevelStateManager::ReadStored(false);
    if (!stored || !GameLogic::Instance) {
        eng::log_warning("No saved run to reload");
        return;
    }
    // The state must be in place before ResumePending is called. Once the level is up again, the
    // hand-over finds it there and schedules the restore.
    GameLogic::Instance->state_to_load = std::move(stored);
    LevelStateRestore::ResumePending();
}

namespace {
// The level's caps follow the performance flags at once.
const auto kCaps = PerformanceOptions::Changed.subscribe([](PerformanceOptions::Live flag) {
    using Live = PerformanceOptions::Live;
    // The subscription outlives any single level, so the current one is looked up at each call;
    // between levels there is nothing to update.
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return;
    // One flag sets both drop caps, experience and gold; flags other than this one and ManyEnemies
    // are ignored here.
    if (flag == Live::ManyDrops) {
        const bool many = PerformanceOptions::ManyDrops;
        level->_max_exp_drops = many ? level->max_exp_drops_quality : level->max_exp_drops_performance;
        level->_max_gold_drops = many ? level->max_gold_drops_quality : level->max_gold_drops_performance;
    } else if (flag == Live::ManyEnemies) {
        level->_enemy_cap = PerformanceOptions::ManyEnemies ? level->enemy_cap_quality : level->enemy_cap_performance;
    }
});
}  // namespace

void LevelSettings::apply_performance_caps() {
    // The callback above writes to Instance, so a level that is not the current one must not
    // trigger it.
    if (Instance != this) return;
    PerformanceOptions::ManyEnemiesChanged();
    PerformanceOptions::ManyDropsChanged();
    PerformanceOptions::DirtMorePersistentChanged();
}

void LevelSettings::on_application_pause(bool paused) {
    // Returning from a pause does nothing, and neither does a pause while GameLogic::phone is
    // false.
    if (!paused || !GameLogic::phone) return;
    // A run that may be resumed is snapshotted (which saves at once); otherwise the
    // save file is saved at once.
    if (GameLogic::isSinglePlayer && LevelStateManager::cansave && LevelStateManager::SaveScene()) return;
    // Reached when the run cannot be resumed and also when SaveScene reports failure, so the
    // profile is still written.
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
}

void LevelSettings::on_destroy() {
    // Without this the engine would call a handler that points to a destroyed level.
    if (eng::Engine* e = eng::Engine::current(); e && pause_token_) e->pause_changed.unsubscribe(pause_token_);
    // Cleared only by its owner, so a level that awake refused does not remove the valid one when
    // it goes.
    if (Instance == this) Instance = nullptr;
    registry.clear();
    drops.clear();
    destructables.reset();
}

// From here on the enemy takes part in the fixed steps, and its death or removal reaches the waves
// through the subscriptions made in awake.
void LevelSettings::RegisterRuntimeAddedEnemy(EnemyLogic* enemy) { registry.add(enemy); }

// ---- Lighting ----------------------------------------------------------------------

std::vector<eng::Light2D*> LevelSettings::SetupInteractableLights(GameObject& go) {
    return SetupLightInternal(go, interactablesLightMultiplier);
}

// Scales or removes the lights of an object and its children. The returned list is empty when the
// multiplier is 0 or less, because some of those lights may be on their way out.
std::vector<eng::Light2D*> LevelSettings::SetupLightInternal(GameObject& go, float m) {
    std::vector<eng::Light2D*> lights = go.get_components_in_children<eng::Light2D>(true);
    if (lights.empty()) return {};
    for (eng::Light2D* l : lights) {
        GameObject& lo = l->game_object();
        if (m > 0.0f) {
            if (!lo.active_self()) lo.set_active(true);
            l->set_enabled(true);
            // The factor applies to the current intensity, so a second call on the same object
            // compounds: 2 with a factor of 0.5 becomes 1, then 0.5. Call it once per object.
            l->intensity *= m;
        } else {
            l->set_enabled(false);
            // Starts false for the object itself, so only a child that holds nothing but lights is
            // destroyed; otherwise just the light is disabled.
            bool lone = &lo != &go;
            for (auto& c : lo.components())
                if (!dynamic_cast<eng::Light2D*>(c.get())) lone = false;
            if (lone) NetworkLogic::MyDestroy(eng::Ref<GameObject>(&lo));
        }
    }
    if (m > 0.0f) return lights;
    return {};
}

// ---- Per step -------------------------------------------------------------------------

void LevelSettings::refresh_destroyed_enemies() { registry.prune(); }

void LevelSettings::FixedUpdateGamelogicUpdate() {
    ++level_update_count;
    refresh_destroyed_enemies();
    // Taken after the pruning and before the loop, so enemies appended while others update wait
    // for the next step.
    const size_t n = registry.all_enemies.slots();
    // Enemies lie apart in memory: the step's own fields of the ones several places on are
    // fetched early, and, once those are in, the objects they point at.
    constexpr size_t kAhead = 8, kNear = 4;
    // The second test guards against the list getting shorter while the enemies run.
    for (size_t i = 0; i < n && i < registry.all_enemies.slots(); ++i) {
        // At i = 10 this asks for slot 18's own fields, and the next test for the objects of slot
        // 14, whose fields were requested at i = 6. Both are only hints; dropping them changes
        // speed, not results.
        if (i + kAhead < registry.all_enemies.slots())
            if (const EnemyLogic* f = registry.all_enemies.slot(i + kAhead).get()) f->prefetch_step();
        if (i + kNear < registry.all_enemies.slots())
            if (const EnemyLogic* f = registry.all_enemies.slot(i + kNear).get()) f->prefetch_step_objects();
        // An enemy may be gone or marked for destruction by one updated earlier in this same step,
        // so both cases are tested right before the call.
        if (EnemyLogic* e = registry.all_enemies.slot(i).get())
            if (!e->game_object().destroy_pending()) e->FixedUpdateGamelogic();
    }
    // Waves advance only on their own round, after the enemies, so they count the enemies as this
    // step left them.
    if (GameLogic::run.slow_second_update_round == FixedUpdateRounds::WaveUpdate) {
        waves.update(*this);
        drops.slow_update_effects();
    }
    // Raised on every step, not only on wave rounds, once enemies and waves are done.
    Stepped();
    destructables.update_dead_features();
}

// ---- Placement -------------------------------------------------------------------------

eng::Rect LevelSettings::camera_view() const {
    // Without a camera the view is an empty rectangle, which callers have to expect.
    eng::Camera* c = camera.get();
    return c ? c->world_rect() : eng::Rect{};
}

eng::Rect LevelSettings::current_view() {
    LevelSettings* l = Instance.get();
    return l ? l->camera_view() : eng::Rect{};
}

GameObject* LevelSettings::generate_enemy(const GameObject& template_object, Vec2 pos, Game_EnemySpawnEvent* event,
                                          const std::optional<EnemyChanges>& changes) {
    // The event may be null for an enemy that belongs to no wave event. The result still needs
    // RegisterRuntimeAddedEnemy, which the scatter below, the restore and the deferred jobs each
    // call themselves.
    return SpawnPlacement(*this).generate_enemy(template_object, pos, event, changes);
}

GameObject* LevelSettings::instantiate_with_scatter(const GameObject& template_object, Vec2 center, float scatter,
                                                    const std::string& pool_name) {
    // Angle and radius are drawn before anything is created, so the shared random sequence
    // advances by the same draws even when creation fails.
    const float angle = Extensions::Range(NetworkLogic::triage_random, -3.14159265f, 3.14159265f);
    const float radius = Extensions::Range(NetworkLogic::triage_random, 0.0f, scatter);
    GameObject* go = nullptr;
    // With no current level, an enemy template is treated like any other object.
    if (template_object.compare_tag("Enemy") && Instance) {
        go = Instance->generate_enemy(template_object, center, nullptr, std::nullopt);
        if (!go) return nullptr;
        if (EnemyLogic* e = go->get_component<EnemyLogic>()) Instance->RegisterRuntimeAddedEnemy(e);
    } else {
        GameObjectPool* pool = pool_name.empty() ? nullptr : GameObjectPool::SharedInstance();
        // An empty pool name or a missing pool means a plain copy.
        go = pool ? pool->GetFromDynamicPool(pool_name, template_object) : eng::instantiate(template_object);
        if (!go) return nullptr;
        if (Instance) Instance->SetupInteractableLights(*go);
    }
    // Replaces whatever position the object came with. For a centre of (10, 5), an angle of 0 and
    // a radius of 2, it lands at (12, 5).
    go->transform().set_position({center.x + std::cos(angle) * radius, center.y + std::sin(angle) * radius});
    // Registered after the move, so the drops see the pick-up at its final place.
    if (CollectibleLogic* c = go->get_component<CollectibleLogic>(); c && Instance) Instance->drops.RegisterCollectable(*c);
    return go;
}

void LevelSettings::RestoreWave() { LevelRestore::RestoreWave(*this); }

// Null when the template makes no enemy, so the result must be tested before use.
EnemyLogic* LevelSettings::RestoreEnemy(const eng::GameObject& enemy_template, eng::Vec2 position,
                                        const std::optional<EnemyChanges>& changes, float hp) {
    return LevelRestore::RestoreEnemy(*this, enemy_template, position, changes, hp);
}

}  // namespace vexlo
