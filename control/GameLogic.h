#pragma once
// The game controller: comes to life once per process, runs the start-up, hands every
// newly loaded scene over, keeps the run-wide state and runs the main fixed step.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "foundations/DataBase.h"

namespace vexlo {

class Game_Equip;
class IChallengeLockableElement;

// The step of each cycle on which periodic work runs.
enum class FixedUpdateRounds {
    Base = 0,
    PlayerHpUpdate = 1,
    WaveUpdate = 2,
    GUILogicRefreshTime = 3,
    StatisticsAndChallenges = 6,
    WeatherUpdate = 30,
    CleanupFaders = 40,
    DebugText = 49,
    NEVER = 50
};
enum class FixedUpdate3Rounds { Base = 0, UpdateDamages = 1, NEVER = 12 };
enum class FixedUpdate6Rounds { Base = 0, NEVER = 12 };
enum class FixedUpdate12Rounds { Base = 0, UpdateFaders = 11, NEVER = 12 };

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

class GameLogic : public eng::ComponentOf<GameLogic> {
public:
    static constexpr const char* TypeName = "GameLogic";
    static void describe(eng::Fields<GameLogic>& f);

    // A deferred creation, run at the end of the fixed step that queued it.
    struct GLInstanceJob {
        eng::Ref<eng::GameObject> prefabReference;
        Vec3 position;
        Vec3 rotation;  // Euler angles in degrees
        std::function<void(eng::GameObject*)> action;
        std::string dinamicPoolName;
        Vec3 scale{1, 1, 1};
    };

    // Set in the scene.
    bool start_in_debug_mode = false;
    // Start-up locale rule: "//" uses the stored language (else the platform default).
    std::optional<std::string> debugLocale = std::string("//");
    static inline const std::string DefaultChineseFont = "WenQuanYi Micro Hei";
    static inline const std::string DefaultRussianFont = "DejaVu Sans";
    static inline const std::string DefaultFont = "DejaVu Sans";
    std::string jhenghei_asset = DefaultChineseFont;
    std::string russian_asset = DefaultRussianFont;
    std::string skaboiga_asset = DefaultFont;
    std::vector<eng::Ref<eng::GameObject>> heroObjects;  // hero templates
    std::vector<eng::Ref<eng::GameObject>> mapObjects;   // level templates; the first is the default level
    std::vector<eng::Ref<eng::GameObject>> weaponObjects;  // weapon templates
    // What merged gems and coins are made from.
    eng::Ref<eng::GameObject> exp20prefab;
    eng::Ref<eng::GameObject> gold20prefab;

    // Run time.
    bool ServicesInitialized = false;
    // The saved run read at start-up, waiting to be resumed.
    std::optional<nlohmann::json> state_to_load;
    // The design terms by code.
    std::map<std::string, DataBase::CodeIconName> terms;
    std::deque<GLInstanceJob> InstantiateJobQueue;
    bool SimulatedThisFrame = false;
    // Total play time in seconds (accumulated by the save facade).
    static double playtime();
    static void set_playtime(double seconds);

    // Class-level run-wide state.
    static inline GameLogic* Instance = nullptr;
    static inline eng::Ref<eng::GameObject> Player;
    static inline int selected_hero_id = -1;
    static inline std::string selected_level_name;
    static inline bool DebugMode = false;
    static inline bool Paused = false;
    static inline bool ChangingScene = true;
    static inline int frame_index = -1;
    static inline int paused_frame_index = -1;
    static inline int slow3_update_index = 0;
    static inline FixedUpdate3Rounds slow3_update_round = FixedUpdate3Rounds::Base;
    static inline int slow6_update_index = 0;
    static inline FixedUpdate6Rounds slow6_update_round = FixedUpdate6Rounds::Base;
    static inline int slow12_update_index = 0;
    static inline FixedUpdate12Rounds slow12_update_round = FixedUpdate12Rounds::Base;
    static inline int slow_second_update_index = 0;
    static inline FixedUpdateRounds slow_second_update_round = FixedUpdateRounds::Base;
    static inline int secondi_passati = -1;
    static inline int minuti_passati = 0;
    static inline float total_seconds_passed_for_play_f = 0.0f;
    static inline const int numberOfFixedUpdatesPerSecond = 50;
    static inline float DefaultGamePlayFixedDeltaTime = 0.0f;
    static inline float GamePlayFixedDeltaTime = 0.0f;
    static inline float GamePlayFixedDeltaTimeUnscaled = 0.0f;
    static inline int FixedFps = 0;
    static inline int s_currentSloMo = 1;
    static inline float gold = 0.0f;
    static inline bool ui_gold_dirty = true, ui_exp_dirty = true, ui_weapon_dirty = true, ui_equip_dirty = true,
                       ui_any_dirty = true;
    static inline const bool advancedStatsEnabled = true;
    static inline const bool ingameLogPanelEnabled = false;
    static inline std::vector<int> banished_weapon_ids;
    static inline std::vector<int> banished_class_ids;
    static inline std::deque<std::function<void()>> ScheduledOperations;
    static inline bool some_challenges_completed = false;
    // Elements announced as unlocked, for the end-of-run summary and the title screen.
    static inline std::vector<IChallengeLockableElement*> challenges_completed;
    // Permanent upgrades (none until the challenge registration builds them), the same
    // by priority then id, and the classes.
    static inline std::optional<std::vector<std::shared_ptr<Game_Equip>>> game_unlocks;
    static inline std::vector<std::shared_ptr<Game_Equip>> game_unlocks_sorted;
    static inline std::vector<std::shared_ptr<Game_Equip>> game_classes;
    // Levels held of all permanent upgrades (negative ones not counted); -1 while they
    // are not built.
    static int total_level_unlocks();
    static inline std::vector<std::string> listMapSavedObjects;
    static inline const float damageFixMultiplier = 1.2f;
    static inline const float dynamicSpeedModifier = 1.2f;
    static inline const bool isSinglePlayer = true;
    static inline const float confirmWindowScale = 1.6f;
    static inline const std::vector<std::string> gameModeNames = {"Normal", "Hyper", "Soft"};
    static inline const int GameModeIndex = 0;
    static const std::string& GameModeName() { return gameModeNames[GameModeIndex]; }
    static constexpr bool phone = true;
    static constexpr bool console = false;


    // Storing setters.
    static void set_selected_hero_id(int id);
    static void set_selected_level_name(const std::string& name);
    static void set_secondi_passati(int s);

    // Pause, resume, slow motion.
    static void Pause();
    static void UnPause();
    static void Slowmo(int multiplier);
    static bool CanPause();
    // Debug mode with the left Control key or the left trigger held: lets a debugging
    // user bypass purchases and locks.
    static bool GetDebugOverrideInput();
    // The one way gold changes: capped at 999999, stored whole, saved in game.
    static void change_gold(float change);
    // Registers every lockable element with the challenges.
    void RegisterAllChallenges();

    static GLInstanceJob& QueueInstanceJob(eng::GameObject* prefab, Vec3 position, Vec3 rotation, Vec3 scale,
                                           const std::string& dinamicPoolName = "");

    // Start-up and hand-over.
    void PostCloudDownloadInitialization();
    void OnNewSceneLoaded();
    void SetFont(const std::string& font_family);
    void onLanguageChanged();

    // The hero template to use: the one with the selected id, else (an id that names
    // no hero, or -1) the one of lowest priority, the earliest on a tie. -1 when none.
    struct HeroEntry {
        int unique_id = 0;
        int priority = 0;
    };
    static int HeroTemplateIndex(const std::vector<HeroEntry>& heroes, int selected_id);

    // Resets every class-level field to its value at process start (tests).
    static void ResetClassState();

    void awake() override;
    void fixed_update() override;
    void update() override;
    void on_destroy() override;

private:
    // Closing the application outside a level saves at once (a level saves on its own
    // pause handler).
    void OnApplicationClosing();
    uint64_t closing_token_ = 0;
    void MainFixedStep();
    void RunInstanceJob(GLInstanceJob& job);
    void Clear();
    std::vector<HeroEntry> hero_entries() const;
    static void set_canvases(bool prestart);
};

}  // namespace vexlo
