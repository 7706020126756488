#pragma once
// The level controller: one per level scene. It holds the level's design (identity,
// price, lighting, camera band, caps, waves, modifiers), sets up its lighting, owns
// the registries of enemies and breakable objects and the wave director, and runs
// the level's per-step update. Also the level's entry in the level selection.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actors/PlayerLogic.h"
#include "control/DestructableRegistry.h"
#include "control/DropRegistry.h"
#include "control/EnemyRegistry.h"
#include "control/EnemySpawnWave.h"
#include "control/Game_EnemySpawnEvent.h"
#include "control/IChallengeLockableElement.h"
#include "control/WaveDirector.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/Tilemap.h"
#include "foundations/ChallengeData.h"
#include "foundations/EnemyChanges.h"
#include "foundations/BGM.h"

namespace vexlo {

class EnemyLogic;
class ShowInMap;

class LevelSettings : public eng::ComponentOf<LevelSettings>, public IChallengeLockableElement {
public:
    static constexpr const char* TypeName = "LevelSettings";
    static void describe(eng::Fields<LevelSettings>& f);

    struct Weather {
        int default_type = 0;  // none
        float default_power = 0.0f;
        bool dinamic_simulation = false;
        int weather_start_hour = 8;
        float reference_wind_force = 0.0f, reference_temperature = 0.0f, reference_moisture = 0.0f;
    };

    // Authored.
    bool debug_only = false;
    bool coming_soon = false;
    std::string SceneName = "Level1";
    int unique_level_id = 0;
    int priority = 0;
    std::string LevelGameplayName = "Plain Plain";
    std::string LevelGameplayNameLoc;
    std::string LevelGameplayDescription = "A level waiting for its description.";
    std::string LevelGameplayDescriptionLoc;
    eng::Sprite LevelGameplaySprite;
    int PlayerOutOfBoundsX = 180, PlayerOutOfBoundsY = 150;
    ChallengeData locking_challenge;  // type None: no lock
    int locking_gold_cost = 0;
    eng::Ref<eng::GameObject> diffuseLightPrefab;
    // What a level-up offer shows when nothing is left to offer: pickup or weapon templates.
    std::vector<eng::Ref<eng::GameObject>> AlternativeWeaponPrizes, AlternativeClassLevelupPrizes;
    float environmentLightMultiplier = 1.0f;
    float interactablesLightMultiplier = 1.0f;
    bool RecolorForLighting = false;
    float dropShadowOpacity = 1.0f;
    eng::Color performanceModeColor = eng::Color::white();
    int x_camera_allowance = 12, y_camera_allowance = 6;
    int enemy_cap_quality = 300, max_exp_drops_quality = 200, max_gold_drops_quality = 200;
    float particle_limits_percent_quality = 100.0f;
    int enemy_cap_performance = 150, max_exp_drops_performance = 100, max_gold_drops_performance = 100;
    float particle_limits_percent_performance = 50.0f;
    int seconds_per_wave = 60;
    int enemy_respawn_count_percent_change = 100;
    int enemy_minimum_amount_percent_change = 100;
    std::optional<EnemyChanges> enemy_params_level_changes;
    std::vector<eng::Ref<eng::Tilemap>> tilemaps;
    std::vector<EnemySpawnWave> spawnWaves;
    Weather weather;
    bool outside = true;
    eng::Ref<PlayerLogic> player;
    eng::Ref<eng::Camera> camera;
    BGM music;
    bool IsForge = false;

    // Run time.
    EnemyRegistry registry;
    DestructableRegistry destructables;
    DropRegistry drops;
    WaveDirector waves;
    int _enemy_cap = 300, _max_exp_drops = 200, _max_gold_drops = 200;
    eng::Ref<eng::Light2D> globalLight;
    bool gameover = false;
    // The minimap's markers, ordered by kind (see ShowInMap).
    std::vector<eng::Ref<ShowInMap>> listMapObjects;
    int level_update_count = 0;  // level updates run in this scene

    // The current controller; empty once it is destroyed.
    static inline eng::Ref<LevelSettings> Instance;
    // A level scene has finished its set-up in this process.
    static inline bool one_play_completed = false;
    // Frame rate that benchmark spawn events read: the benchmark overlay's last
    // measurement, 0 before its first.
    static inline float benchmark_current_fps = 0.0f;
    // Debug F7: the in-run interface shows or hides the benchmark overlay.
    static inline eng::Event<> benchmark_key_pressed;
    // Raised at the end of start, once the level is set up: the camera readies its effects.
    static inline eng::Event<LevelSettings&> Started;
    // Raised in each fixed step after the enemies and waves: the effects keep their own
    // rounds (damage numbers, decal faders).
    static inline eng::Event<> Stepped;

    bool IsInitialized() const { return _initialized; }
    void processVictory() { waves.spawn_paused = true; }

    // IChallengeLockableElement.
    int ElementID() const override { return unique_level_id; }
    std::string ElementName() const override;
    std::string ElementDescription() const override;
    eng::Sprite ElementIcon() const override { return LevelGameplaySprite; }
    bool DebugOnly() const override { return debug_only; }
    bool ComingSoon() const override { return coming_soon; }
    std::string GetUnlockMessage() const override;
    const ChallengeData* GetLockingChallenge() const override { return &locking_challenge; }
    int GetPurchaseCost() const override { return locking_gold_cost; }
    bool is_purchased() const override;
    bool is_locked() const override;
    bool is_purchasable() const override { return locking_gold_cost > 0 && !is_purchased(); }
    bool process_purchase() override;
    std::string GetStatTextTitle() const { return "SET Level stats here: LevelSettings.GetStatTextTitle"; }

    // Hand-over and registries.
    void OnGameLogicAndLevelSettingsInitialized();
    void RegisterRuntimeAddedEnemy(EnemyLogic* enemy);
    std::vector<eng::Light2D*> SetupInteractableLights(eng::GameObject& go);
    std::vector<eng::Light2D*> SetupLightInternal(eng::GameObject& go, float lightMultiplier);

    // Debug F8: loads the level again with the stored saved run (kept stored).
    void ReloadStoredRun();

    // The per-step update, run by the main fixed step.
    void FixedUpdateGamelogicUpdate();
    void refresh_destroyed_enemies();

    // The enemy factory (see SpawnPlacement::generate_enemy).
    eng::GameObject* generate_enemy(const eng::GameObject& template_object, eng::Vec2 pos, Game_EnemySpawnEvent* event,
                                    const std::optional<EnemyChanges>& changes);
    // A saved run's restore (LevelRestore): the waves running at the restored clock
    // start again (block events already past stay placed), and an enemy comes back with
    // its modifier and hit points, joining the first running wave event that keeps a
    // minimum of its kind.
    void RestoreWave();
    EnemyLogic* RestoreEnemy(const eng::GameObject& enemy_template, eng::Vec2 position,
                             const std::optional<EnemyChanges>& changes, float hp);

    // The camera's view: centred on it, 2 * orthographic size high (empty without a camera).
    eng::Rect camera_view() const;
    // The current level's camera view; empty without a level.
    static eng::Rect current_view();

    // A template copy around a centre, scattered by the triage stream (enemies through
    // the enemy factory, others from the named pool when one is given). A pickup is
    // registered with the level's drops.
    static eng::GameObject* instantiate_with_scatter(const eng::GameObject& template_object, eng::Vec2 center,
                                                     float scatter, const std::string& pool_name = {});
    // The hero's position; false when there is no hero.
    static bool hero_position(eng::Vec2& out);
    static void hero_levels(int32_t& level, int32_t& weaponlevel);
    PlayerLogic* hero() const;
    // The hero's object, and the objects of the live enemies, for what needs no actor type.
    eng::GameObject* hero_object() const;
    std::vector<eng::GameObject*> live_enemy_objects() const;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

private:
    bool debug_key_pressed(const char* control);
    void apply_performance_caps();
    void on_application_pause(bool paused);
    bool _initialized = false;
    bool handed_over_ = false;
    eng::Event<bool>::Token pause_token_ = 0;
};

}  // namespace vexlo
