#include "control/LevelSettings.h"


#include <algorithm>
#include <cmath>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "control/DesignJson.h"
#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/Statistics.h"
#include "control/PurchaseList.h"
#include "control/SpawnShapes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "foundations/SaveSystem.h"
#include "presentation/Camera_Effects.h"
#include "presentation/DamageBehaviour.h"
#include "presentation/PerformanceOptions.h"
#include "services/AnalitycsManager.h"

namespace vexlo {

using eng::GameObject;
using eng::Vec2;
using CD = EnemySpawnEvent::CommonDirection;

VEXLO_REGISTER_COMPONENT(LevelSettings);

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
                if (j.is_null()) l.enemy_params_level_changes.reset();
                else l.enemy_params_level_changes = DesignJson::changes_from_json(j, "enemy_params_level_changes");
            },
            [](const LevelSettings& l) {
                if (!l.enemy_params_level_changes) return nlohmann::json();
                auto a = l.enemy_params_level_changes->ToArray();
                return nlohmann::json(std::vector<int32_t>(a.begin(), a.end()));
            })
        .add("tilemaps", &LevelSettings::tilemaps)
        .custom(
            "spawnWaves",
            [](LevelSettings& l, const nlohmann::json& j) {
                l.spawnWaves = j.is_null() ? std::vector<EnemySpawnWave>{} : EnemySpawnWave::list_from_json(j, "spawnWaves");
            },
            [](const LevelSettings& l) { return nlohmann::json(l.spawnWaves.size()); })
        .add("outside", &LevelSettings::outside)
        .add("player", &LevelSettings::player)
        .add("camera", &LevelSettings::camera)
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

bool LevelSettings::is_locked() const { return !ChallengeManager::IsUnlocked(&locking_challenge); }

bool LevelSettings::is_purchased() const {
    if (locking_gold_cost <= 0) return true;
    return PurchaseList::IsPurchased("PurchasedLevels", game_object().name());
}

bool LevelSettings::process_purchase() {
    return PurchaseList::Buy("PurchasedLevels", game_object().name(), locking_gold_cost) !=
           PurchaseList::Result::Failed;
}

// ---- Life cycle ----------------------------------------------------------------------

PlayerLogic* LevelSettings::hero() const {
    if (PlayerLogic* p = player.get()) return p;
    if (GameObject* h = GameLogic::Player.get()) return h->get_component<PlayerLogic>();
    return nullptr;
}

bool LevelSettings::hero_position(Vec2& out) {
    if (GameObject* h = GameLogic::Player.get()) {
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

void LevelSettings::hero_levels(int32_t& level, int32_t& weaponlevel) {
    PlayerLogic* p = Instance ? Instance->hero() : nullptr;
    level = p ? p->level : 0;
    weaponlevel = p ? p->weaponlevel : 0;
}

void LevelSettings::awake() {
    if (Instance && Instance != this) throw std::logic_error("You cannot have more than one EnemyWave Instance");
    Instance = this;
    eng::Scene* scene = game_object().scene();
    if (scene)
        for (eng::Light2D* l : scene->find_objects_of_type<eng::Light2D>())
            if (l->light_type == eng::LightType::Global) {
                globalLight = l;
                break;
            }
    if (!globalLight.get() && diffuseLightPrefab.get())
        if (GameObject* g = eng::instantiate(*diffuseLightPrefab)) globalLight = g->get_component_in_children<eng::Light2D>();
    if (!camera.get() && scene) camera = scene->find_object_of_type<eng::Camera>();
    const Vec2 here = game_object().transform().position();
    if (GameObject* h = GameLogic::Player.get()) {
        h->transform().set_position(here);
        if (eng::Camera* c = camera.get()) c->game_object().transform().set_position(here);
        if (!player.get()) player = h->get_component<PlayerLogic>();
    } else if (!player.get() && scene) {
        player = scene->find_object_of_type<PlayerLogic>();
    }
    if (eng::Engine* e = eng::Engine::current())
        pause_token_ = e->pause_changed.subscribe([this](bool paused) { on_application_pause(paused); });
    if (GameLogic::Instance && !GameLogic::ChangingScene) OnGameLogicAndLevelSettingsInitialized();
}

void LevelSettings::OnGameLogicAndLevelSettingsInitialized() {
    handed_over_ = true;
    if (GameObject* h = GameLogic::Player.get()) {
        h->transform().set_position(game_object().transform().position());
        if (!player.get()) player = h->get_component<PlayerLogic>();
    }
    allDestructableIds.clear();
    allDestructables.clear();
    if (!PerformanceOptions::LightingEnabled) {
        if (eng::Light2D* g = globalLight.get()) eng::destroy(&g->game_object());
        globalLight.reset();
        dropShadowOpacity = 1.0f;
        environmentLightMultiplier = 0.0f;
        interactablesLightMultiplier = 0.0f;
        const eng::Color& c = performanceModeColor;
        float d = (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) + (c.a - 1) * (c.a - 1);
        RecolorForLighting = d >= 1e-10f;
    }
    eng::Scene* scene = game_object().scene();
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
            if (PlayerLogic* p = hero()) p->setDefaultColor(performanceModeColor);
            for (auto& t : tilemaps)
                if (eng::Tilemap* m = t.get()) m->color = performanceModeColor;
        }
        if (scene)
            for (eng::SpriteRenderer* s : scene->find_objects_of_type<eng::SpriteRenderer>(true)) {
                if (RecolorForLighting) {
                    const eng::Color& c = s->color;
                    float d = (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) + (c.a - 1) * (c.a - 1);
                    if (d < 1e-10f) s->color = performanceModeColor;
                }
                s->material = eng::SpriteMaterial::Unlit;
            }
        for (auto& t : tilemaps)
            if (eng::Tilemap* m = t.get()) m->material = eng::SpriteMaterial::Unlit;
    }
    // A saved run to restore is queued here once saved runs exist.
}

void LevelSettings::start() {
    if (!handed_over_ && !GameLogic::Instance) OnGameLogicAndLevelSettingsInitialized();
    PlayerLogic* p = hero();
    AnalitycsManager::RunStarted(p ? p->unique_id : 0, unique_level_id, GameLogic::GameModeIndex,
                                GameLogic::total_level_unlocks());
    apply_performance_caps();
    if (eng::Scene* scene = game_object().scene())
        for (GameObject* go : scene->find_all_with_tag("Enemy")) {
            SetupLightInternal(*go, interactablesLightMultiplier);
            if (EnemyLogic* e = go->get_component<EnemyLogic>()) RegisterRuntimeAddedEnemy(e);
        }
    _initialized = true;
    bucket_waves();
    if (Camera_Effects* fx = Camera_Effects::Instance) fx->SetupCameraEffectsForLevel();
}

bool LevelSettings::debug_key_pressed(const char* control) {
    auto* input = eng::InputSystem::current();
    auto* kb = input ? input->find_device("Keyboard") : nullptr;
    int key = kb ? kb->find_control(control) : -1;
    return key >= 0 && kb->read_float(key) > 0.5f;
}

void LevelSettings::update() {
    if (!GameLogic::DebugMode) return;
    // F6: save as on an application pause, then quit. The run-snapshot keys (F5, F8) and
    // the benchmark overlay (F7) join here with the saved run and the in-run interface.
    const bool f6 = debug_key_pressed("f6");
    if (f6 && !f6_down_) {
        on_application_pause(true);
        eng::Application::quit();
    }
    f6_down_ = f6;
}

void LevelSettings::apply_performance_caps() {
    _enemy_cap = PerformanceOptions::ManyEnemies ? enemy_cap_quality : enemy_cap_performance;
    _max_exp_drops = PerformanceOptions::ManyDrops ? max_exp_drops_quality : max_exp_drops_performance;
    _max_gold_drops = PerformanceOptions::ManyDrops ? max_gold_drops_quality : max_gold_drops_performance;
}

void LevelSettings::on_application_pause(bool paused) {
    if (!paused || !GameLogic::phone) return;
    // Run snapshots join here once saved runs exist; until then the save file is kept.
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
}

void LevelSettings::on_destroy() {
    if (eng::Engine* e = eng::Engine::current(); e && pause_token_) e->pause_changed.unsubscribe(pause_token_);
    if (Instance == this) Instance = nullptr;
    enemies_toward_enemy_cap.clear();
    all_enemies.clear();
    destroyedEnemies.clear();
    dead_destructable_id.clear();
}

// ---- Registries ------------------------------------------------------------------------

void LevelSettings::RegisterRuntimeAddedEnemy(EnemyLogic* enemy) { all_enemies.add(enemy); }

void LevelSettings::UnregisterDestructable(int64_t id) {
    auto it = std::lower_bound(allDestructableIds.begin(), allDestructableIds.end(), id);
    if (it == allDestructableIds.end() || *it != id) return;
    auto i = it - allDestructableIds.begin();
    allDestructableIds.erase(it);
    allDestructables.erase(allDestructables.begin() + i);
}

void LevelSettings::DestroyDestructableWithId(int64_t id) {
    // The breakable object's own reload death runs here once breakable objects exist.
    UnregisterDestructable(id);
}

std::vector<eng::Light2D*> LevelSettings::SetupInteractableLights(GameObject& go) {
    return SetupLightInternal(go, interactablesLightMultiplier);
}

std::vector<eng::Light2D*> LevelSettings::SetupLightInternal(GameObject& go, float m) {
    std::vector<eng::Light2D*> lights = go.get_components_in_children<eng::Light2D>(true);
    if (lights.empty()) return {};
    for (eng::Light2D* l : lights) {
        GameObject& lo = l->game_object();
        if (m > 0.0f) {
            if (!lo.active_self()) lo.set_active(true);
            l->set_enabled(true);
            l->intensity *= m;
        } else {
            l->set_enabled(false);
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

void LevelSettings::refresh_destroyed_enemies() {
    if (destroyedEnemies.empty()) return;
    for (auto& [go, enemy] : destroyedEnemies) {
        enemies_toward_enemy_cap.remove(go.id());
        all_enemies.remove(enemy.id());
        for (auto& w : runningWaves) {
            w->AllEnemies.remove(go.id());
            for (auto& e : w->spawnEvents) e->Enemies.remove(go.id());
        }
    }
    destroyedEnemies.clear();
    all_enemies.compact();
    enemies_toward_enemy_cap.compact();
}

void LevelSettings::FixedUpdateGamelogicUpdate() {
    ++level_update_count;
    refresh_destroyed_enemies();
    const size_t n = all_enemies.slots();
    for (size_t i = 0; i < n && i < all_enemies.slots(); ++i)
        if (EnemyLogic* e = all_enemies.slot(i).get())
            if (!e->game_object().destroy_pending()) e->FixedUpdateGamelogic();
    if (GameLogic::slow_second_update_round == FixedUpdateRounds::WaveUpdate) {
        slow_start_new_waves();
        slow_update_running_waves();
        slow_update_event_triggered_waves();
        // The drop registry's effects run here once drops exist.
    }
    if (GameLogic::slow3_update_round == FixedUpdate3Rounds::UpdateDamages) DamageBehaviour::UpdateAll();
    // Faders and breakable objects' death features join this update with their own classes.
}

// ---- Waves ------------------------------------------------------------------------------

void LevelSettings::bucket_waves() {
    sortedEnemySpawnWaves.clear();
    int last = -1;
    for (auto& w : spawnWaves) last = std::max(last, w.delayMinutes);
    sortedEnemySpawnWaves.resize(static_cast<size_t>(last + 1));
    for (auto& w : spawnWaves)
        if (w.delayMinutes >= 0) sortedEnemySpawnWaves[static_cast<size_t>(w.delayMinutes)].push_back(&w);
}

void LevelSettings::slow_start_new_waves() {
    if (seconds_per_wave <= 0) return;
    const int m = GameLogic::secondi_passati / seconds_per_wave;
    if (m < 0 || m >= static_cast<int>(sortedEnemySpawnWaves.size())) return;
    const auto& slot = sortedEnemySpawnWaves[static_cast<size_t>(m)];
    for (size_t p = 0; p < slot.size(); ++p) {
        const EnemySpawnWave* w = slot[p];
        if (!w || w->spawnEvents.empty()) continue;
        auto same = [w](const std::shared_ptr<Game_Wave>& g) { return g->data == w; };
        if (std::any_of(runningWaves.begin(), runningWaves.end(), same) ||
            std::any_of(completedWaves.begin(), completedWaves.end(), same))
            continue;
        auto g = std::make_shared<Game_Wave>(w, static_cast<int32_t>(p));
        g->start(unique_level_id);
        Statistics::WaveStarted(w->delayMinutes + 1, unique_level_id);
        runningWaves.push_back(std::move(g));
    }
}

void LevelSettings::slow_update_running_waves() {
    Vec2 hero_pos{};
    hero_position(hero_pos);
    for (size_t i = 0; i < runningWaves.size(); ++i) {
        Game_Wave& w = *runningWaves[i];
        w.runningSeconds = GameLogic::secondi_passati - w.data->delayMinutes * seconds_per_wave;
        w.RefreshEnemyList();
        bool done = true;
        for (auto& e : w.spawnEvents) {
            e->Update();
            if (spawn_paused) continue;
            done = process_spawn_event(e->ignore_enemy_cap, w, hero_pos, *e, enemy_respawn_count_percent_change,
                                       enemy_minimum_amount_percent_change) &&
                   done;
        }
        if (done) {
            for (auto& e : w.spawnEvents) {
                e->Update();
                orphaned_events.push_back(e);
            }
            completedWaves.push_back(runningWaves[i]);
            runningWaves.erase(runningWaves.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
        }
    }
    for (size_t i = 0; i < orphaned_events.size(); ++i) orphaned_events[i]->Update();
}

void LevelSettings::slow_update_event_triggered_waves() {
    for (size_t i = 0; i < triggeredSpawnWaves.size(); ++i) {
        auto& [pos, wave] = triggeredSpawnWaves[i];
        Game_Wave& w = *wave;
        w.runningSeconds += 1;
        w.RefreshEnemyList();
        bool done = true;
        for (auto& e : w.spawnEvents) {
            if (!e) continue;
            e->Update();
            done = process_spawn_event(true, w, pos, *e, 100, 100) && done;
        }
        if (done) {
            for (auto& e : w.spawnEvents) {
                e->Update();
                orphaned_events.push_back(e);
            }
            triggeredSpawnWaves.erase(triggeredSpawnWaves.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
        }
    }
}

void LevelSettings::AddTriggeredEnemyWave(Vec2 position, const EnemySpawnWave* wave, int32_t index) {
    if (!wave) return;
    auto g = std::make_shared<Game_Wave>(wave, index);
    g->is_main = false;
    g->start(unique_level_id);
    triggeredSpawnWaves.emplace_back(position, std::move(g));
}

bool LevelSettings::process_spawn_event(bool ignore_enemy_cap, Game_Wave& wave, Vec2 pos, Game_EnemySpawnEvent& event,
                                        int level_respawn_percent, int level_minimum_percent) {
    const EnemySpawnEvent* d = event.data;
    if (!d || !wave.data) return true;
    const int diff = wave.runningSeconds - d->delaySeconds;
    if (diff < 0) return false;
    // A finished event stays finished, so a wave whose events finish at different
    // times still completes.
    if (event.elapsed) return true;
    const GameObject* prefab = d->enemyPrefab.get();
    if (!prefab || !prefab->get_component<EnemyLogic>()) {
        eng::log_warning("Spawn event '" + d->name + "' of wave '" + wave.data->name +
                         "' has no enemy template; it is skipped");
        event.elapsed = true;
        return true;
    }
    const EnemySpawnWave& wd = *wave.data;
    const float respawn = (static_cast<float>(wd.enemy_respawn_count_wave_percent_change) / 100.0f *
                           static_cast<float>(level_respawn_percent)) /
                          100.0f * (static_cast<float>(d->enemy_respawn_count_event_percent_change) / 100.0f);
    const float minimum = (static_cast<float>(wd.enemy_minimum_amount_wave_percent_change) / 100.0f *
                           static_cast<float>(level_minimum_percent)) /
                          100.0f * (static_cast<float>(d->enemy_minimum_amount_event_percent_change) / 100.0f);
    if (!event.started) event.Start();
    const Vec2 p2{pos.x, pos.y};
    bool finished = false;
    switch (d->mode) {
        case EnemySpawnEvent::SpawnMode::KeepMinimumAmount:
        case EnemySpawnEvent::SpawnMode::Benchmark: {
            const int rate = d->respawnRateSeconds > 0 ? d->respawnRateSeconds : 3;
            if (diff % rate == 0) {
                if (diff < d->durationSeconds) {
                    if (d->mode == EnemySpawnEvent::SpawnMode::KeepMinimumAmount) {
                        place_batch(ignore_enemy_cap, p2, wave, event, respawn, minimum);
                    } else {
                        for (float threshold : {200.0f, 100.0f, 55.0f})
                            if (benchmark_current_fps > threshold)
                                place_batch(ignore_enemy_cap, p2, wave, event, respawn, minimum);
                    }
                } else {
                    finished = true;
                }
            }
            break;
        }
        case EnemySpawnEvent::SpawnMode::SpawnBlock:
            // A block is placed once, however long its flock keeps the event open.
            if (!event.block_placed) {
                event.block_placed = true;
                place_batch(ignore_enemy_cap, p2, wave, event, respawn, minimum);
            }
            finished = true;
            break;
    }
    if (diff == 0 && !d->message.empty()) {
        wave_message = d->localizedMessage();
        wave_message_duration = d->message_duration_seconds;
    }
    if (!event.Enemies.empty() && d->commonDirection == CD::FlockFollow) return false;
    if (finished) {
        event.elapsed = true;
        return true;
    }
    return false;
}

// ---- Placement -------------------------------------------------------------------------

namespace {
std::optional<EnemyChanges> combine(const std::optional<EnemyChanges>& a, const std::optional<EnemyChanges>& b) {
    if (!a) return b;
    if (!b) return a;
    return *a + *b;
}

Vec2 normalized_or_zero(Vec2 v) { return v.magnitude() > 1e-5f ? v.normalized() : Vec2{}; }

float server_fraction() { return Extensions::Value(NetworkLogic::server_random); }
}  // namespace

eng::Rect LevelSettings::camera_view() const {
    eng::Camera* c = camera.get();
    if (!c) return {};
    const float h = 2.0f * c->orthographic_size;
    const float w = h * c->aspect();
    const Vec2 p = c->game_object().transform().position();
    return {p.x - w / 2.0f, p.y - h / 2.0f, w, h};
}

std::vector<GameObject*> LevelSettings::place_batch(bool ignore_enemy_cap, Vec2 pos, Game_Wave& wave,
                                                    Game_EnemySpawnEvent& event, float respawn_factor,
                                                    float minimum_factor) {
    std::vector<GameObject*> made;
    const EnemySpawnEvent* d = event.data;
    if (!d || !wave.data || !d->enemyPrefab.get()) return made;
    const GameObject& prefab = *d->enemyPrefab;
    const bool is_enemy = prefab.get_component<EnemyLogic>() != nullptr;
    const std::optional<EnemyChanges> changes =
        combine(combine(wave.data->enemy_params_wave_changes, d->enemy_params_event_changes), enemy_params_level_changes);

    int n = static_cast<int>(std::ceil(static_cast<float>(d->spawnCount) * respawn_factor));
    if (is_enemy && !ignore_enemy_cap) n = std::min(n, _enemy_cap - static_cast<int>(enemies_toward_enemy_cap.size()));
    if (n < 1) return made;
    if (d->mode == EnemySpawnEvent::SpawnMode::KeepMinimumAmount) {
        int m = static_cast<int>(std::ceil(static_cast<float>(d->minimumCount) * minimum_factor)) -
                static_cast<int>(event.Enemies.size());
        n = std::min(n, std::max(m, 1));
    }

    using ST = EnemySpawnEvent::ShapeType;
    if (d->ShapeDistribution == ST::RandomOutsideCamera) {
        for (Vec2 p : spawnOutsideOfCamera(n, event))
            if (GameObject* go = generate_enemy(prefab, p, &event, changes)) made.push_back(go);
    } else {
        const float r1 = server_fraction(), r2 = server_fraction(), r3 = server_fraction();
        const float dist = d->spawnDistanceMinValue + (d->spawnDistanceMaxValue - d->spawnDistanceMinValue) * r1;
        const float a = (d->spawnAngleMinValue + (d->spawnAngleMaxValue - d->spawnAngleMinValue) * r2) * 0.017453292f;
        event.centerSpawnPosition = {pos.x + dist * std::cos(a), pos.y + dist * std::sin(a)};
        const float R = d->spawnRadius + (d->spawnRadiusMax - d->spawnRadius) * r3;
        std::vector<Vec2> pts;
        switch (d->ShapeDistribution) {
            case ST::InsideEllipse: pts = SpawnShapes::GeneratePointInsideCircle(n, R, server_fraction); break;
            case ST::OnEllipseBorder: pts = SpawnShapes::GeneratePointOnCircle(n, R); break;
            case ST::InsideRectangle: pts = SpawnShapes::GeneratePointInsideRectangle(n, R, d->ShapeRatio); break;
            case ST::OnRectangleBorder: pts = SpawnShapes::GeneratePointOnRectangle(n, R, d->ShapeRatio); break;
            case ST::Line: pts = SpawnShapes::GeneratePointOnLine(n, R); break;
            case ST::Arrow: pts = SpawnShapes::GeneratePointArrow(n, R); break;
            default: break;
        }
        int count = 0;
        for (Vec2 p : pts) {
            if (count >= std::max(n, 0)) break;
            if (d->ShapeRotationDeg != 0.0f) p = p.rotated(d->ShapeRotationDeg);
            ++count;
            if (GameObject* go = generate_enemy(prefab, p, &event, changes)) made.push_back(go);
        }
    }
    if (!is_enemy) return made;
    for (GameObject* go : made) {
        event.Enemies.add(go);
        enemies_toward_enemy_cap.add(go);
        RegisterRuntimeAddedEnemy(go->get_component<EnemyLogic>());
        wave.AllEnemies.add(go);
    }
    if (made.empty()) return made;
    Vec2 c{};
    const float size = static_cast<float>(made.size());
    for (GameObject* go : made) c += go->transform().position() / size;
    switch (d->commonDirection) {
        case CD::FlockCharge:
        case CD::FlockFollow: {
            Vec2 hero_pos = c;
            hero_position(hero_pos);
            const Vec2 dir = normalized_or_zero(hero_pos - c);
            for (GameObject* go : made) go->get_component<EnemyLogic>()->SetControlDirection(dir, true);
            break;
        }
        case CD::RadialIn:
            for (GameObject* go : made)
                go->get_component<EnemyLogic>()->SetControlDirection(normalized_or_zero(c - go->transform().position()), true);
            break;
        case CD::RadialOut:
            for (GameObject* go : made)
                go->get_component<EnemyLogic>()->SetControlDirection(normalized_or_zero(go->transform().position() - c), true);
            break;
        default:
            break;
    }
    return made;
}

GameObject* LevelSettings::generate_enemy(const GameObject& template_object, Vec2 pos, Game_EnemySpawnEvent* event,
                                          const std::optional<EnemyChanges>& changes) {
    if (event) pos += event->centerSpawnPosition;
    GameObject* go = eng::instantiate(template_object, pos, 0.0f);
    go->transform().set_local_z(0.0f);
    SetupLightInternal(*go, interactablesLightMultiplier);
    EnemyLogic* enemy = go->get_component<EnemyLogic>();
    if (!enemy) return nullptr;  // drops register themselves with the drop registry once it exists
    if (RecolorForLighting) enemy->setDefaultColor(performanceModeColor);
    for (eng::SpriteRenderer* s : go->get_components_in_children<eng::SpriteRenderer>(true)) {
        if (PerformanceOptions::LightingEnabled)
            s->material = s->sorting_layer == "UI" ? eng::SpriteMaterial::Unlit : eng::SpriteMaterial::Lit;
        else
            s->material = eng::SpriteMaterial::Unlit;
    }
    enemy->enemyChanges = changes;
    enemy->Initialize();
    if (event && event->data) enemy->SetupCommonDirection(event->data->commonDirection);
    return go;
}

std::vector<Vec2> LevelSettings::spawnOutsideOfCamera(int count, const Game_EnemySpawnEvent& event) {
    std::vector<Vec2> out;
    if (count <= 0) return out;
    const eng::Rect view = camera_view();
    const float xmin = view.x, ymin = view.y, xmax = view.x + view.w, ymax = view.y + view.h;
    const float width = view.w, height = view.h;
    float ax = static_cast<float>(x_camera_allowance), ay = static_cast<float>(y_camera_allowance);
    float hc = 1.0f;
    const EnemySpawnEvent* d = event.data;
    const GameObject* prefab = d ? d->enemyPrefab.get() : nullptr;
    if (const EnemyLogic* e = prefab ? prefab->get_component<EnemyLogic>() : nullptr) {
        for (auto& f : e->features)
            if (f.type == EnemyLogic::EnemyFeature::FeatureType::ExpandedCameraAllowance) {
                ax *= f.value1;
                ay *= f.value2;
                break;
            }
        hc = 0.0f;
        if (auto* s = prefab->get_component<eng::SpriteRenderer>()) hc = s->sprite.size().y * prefab->transform().local_scale().y;
    }
    const float depth = (d ? d->SpawnSideDepth : 90.0f) / 100.0f;
    const float top = width * ay * depth, right = height * ax * depth, bottom = top, left = right;
    const float total = top + right + bottom + left;
    for (int i = 0; i < count; ++i) {
        const float t = server_fraction() * total;
        int strip = -1;
        float acc = 0.0f;
        const float weights[4] = {top, right, bottom, left};
        for (int s = 0; s < 4; ++s) {
            acc += weights[s];
            if (t - acc < 0.0f) {
                strip = s;
                break;
            }
        }
        if (strip < 0) {
            out.push_back({0.0f, 0.0f});
            continue;
        }
        const float u = server_fraction(), v = server_fraction();
        switch (strip) {
            case 0: out.push_back({xmin + (width + ax) * v, ymax + 1.0f + (depth * ay - 1.0f) * u}); break;
            case 1: out.push_back({xmax + 1.0f + (depth * ax - 1.0f) * u, ymin - ay + (height + ay) * v}); break;
            case 2: {
                const float m = std::max(1.0f, hc);
                out.push_back({xmin - ax + (width + ax) * v, ymin - (m + (depth * ay - m) * u)});
                break;
            }
            default: out.push_back({xmin - (1.0f + (depth * ax - 1.0f) * u), ymin + (height + ay) * v}); break;
        }
    }
    return out;
}

GameObject* LevelSettings::instantiate_with_scatter(const GameObject& template_object, Vec2 center, float scatter) {
    const float angle = Extensions::Range(NetworkLogic::triage_random, -3.14159265f, 3.14159265f);
    const float radius = Extensions::Range(NetworkLogic::triage_random, 0.0f, scatter);
    GameObject* go = nullptr;
    if (template_object.compare_tag("Enemy") && Instance) {
        go = Instance->generate_enemy(template_object, center, nullptr, std::nullopt);
        if (!go) return nullptr;
        if (EnemyLogic* e = go->get_component<EnemyLogic>()) Instance->RegisterRuntimeAddedEnemy(e);
    } else {
        go = eng::instantiate(template_object);
        if (Instance) Instance->SetupInteractableLights(*go);
    }
    go->transform().set_position({center.x + std::cos(angle) * radius, center.y + std::sin(angle) * radius});
    return go;
}

}  // namespace vexlo
