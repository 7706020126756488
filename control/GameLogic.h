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
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "actors/WeaponController.h"
#include "actors/WeaponData.h"
#include "control/FixedUpdateRounds.h"
#include "control/ForgeArchetypeCatalogue.h"
#include "control/InstanceJobQueue.h"
#include "control/LevelStateManager.h"
#include "control/ProcessState.h"
#include "control/ProfileState.h"
#include "control/RunState.h"
#include "foundations/DataBase.h"
#include "foundations/LocalizationHelper.h"

namespace vexlo {

class PlayerLogic;

class GameLogic : public eng::ComponentOf<GameLogic> {
public:
    static constexpr const char* TypeName = "GameLogic";
    static void describe(eng::Fields<GameLogic>& f);

    // A deferred creation, run at the end of the fixed step that queued it.
    using GLInstanceJob = InstanceJobQueue::Job;

    // Set in the scene.
    bool start_in_debug_mode = false;
    // Start-up locale rule: "//" uses the stored language (else the platform default).
    std::optional<std::string> debugLocale = std::string("//");
    std::string jhenghei_asset = LocalizationHelper::DefaultChineseFont;
    std::string russian_asset = LocalizationHelper::DefaultRussianFont;
    std::string skaboiga_asset = LocalizationHelper::DefaultFont;
    std::vector<eng::Ref<eng::GameObject>> heroObjects;  // hero templates
    std::vector<eng::Ref<eng::GameObject>> mapObjects;   // level templates; the first is the default level
    std::vector<eng::Ref<eng::GameObject>> weaponObjects;  // weapon templates
    // The forge archetypes' base weapons: projectile, support, orbiting.
    std::vector<eng::Ref<eng::GameObject>> baseForgeWeaponObjects;
    std::vector<eng::Ref<eng::GameObject>> collectables;   // pickup templates
    // The gold coin breakable objects throw on every hit.
    eng::Ref<eng::GameObject> coin;
    // What merged gems and coins are made from.
    eng::Ref<eng::GameObject> exp20prefab;
    eng::Ref<eng::GameObject> gold20prefab;
    // The sparkle idle gems now and then show.
    eng::Ref<eng::GameObject> exp_shine_effect_go;
    // Celebrations of an open weapon or class offer.
    eng::Ref<eng::GameObject> particlesWeapon, particlesClass;

    // Run time.
    bool ServicesInitialized = false;
    // The saved run read at start-up, waiting to be resumed.
    std::optional<LevelStateManager> state_to_load;
    // The design terms by code.
    std::map<std::string, DataBase::CodeIconName> terms;
    // The hero catalogue: every hero template's PlayerLogic by ascending priority.
    std::vector<eng::Ref<PlayerLogic>> playerComponents;
    // The forge archetypes as stored designs, built at start-up from the base weapons
    // (projectile, support, orbiting).
    std::vector<WeaponData> baseForgeDataWeapon;
    // Whether the run weapon of a forge archetype (weaponObjects entry 14, 15 or 16) is
    // unlocked by its challenge and not shown as coming soon. Throws std::runtime_error
    // ("weapon14"...) when the entry or its weapon is missing.
    bool get_projectile_unlocked() const;
    bool get_support_unlocked() const;
    bool get_orbital_unlocked() const;
    // How many of the three forge archetypes are unlocked, 0 to 3 (a missing one is
    // logged and counts as locked).
    int ForgeLevel() const;
    InstanceJobQueue InstantiateJobQueue;
    bool SimulatedThisFrame = false;
    // Total play time in seconds (accumulated by the save facade).
    static double playtime();
    static void set_playtime(double seconds);

    // Class-level state: the controller, the run, the player's profile and the process.
    // Each is reset by assigning a fresh value.
    static inline eng::Ref<GameLogic> Instance;
    static inline RunState run;
    static inline ProfileState profile;
    static inline ProcessState process;
    static inline const int numberOfFixedUpdatesPerSecond = 50;
    static inline const bool advancedStatsEnabled = true;
    static inline const bool ingameLogPanelEnabled = false;
    // Levels held of all permanent upgrades (negative ones not counted); -1 while they
    // are not built.
    static int total_level_unlocks();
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

    // One unpaused fixed step: the frame index and the rounds of the 3-, 6-, 12- and
    // 50-step cycles that follow from it.
    static void advance_rounds();

    // Pause, resume, slow motion.
    static void Pause();
    static void UnPause();
    // Raised by Pause (true) and UnPause (false).
    static inline eng::Event<bool> PauseChanged;
    // The title scene starts (at start-up or back from a run): its music is due.
    static inline eng::Event<> TitleReached;
    static void Slowmo(int multiplier);
    static bool CanPause();
    // Debug mode with the left Control key or the left trigger held: lets a debugging
    // user bypass purchases and locks.
    static bool GetDebugOverrideInput();
    // The victory (RunVictory): the last game-ending enemy has died. Runs once per run.
    static void processVictoryGameOver();
    // The stored run snapshot is gone, and the one read at start-up with it.
    static void DeleteSavedRun();
    static constexpr int GameoverEnemyWaitFrames = 300;
    static constexpr float GameoverCoinPullDistance = 70.0f;
    static constexpr int GameoverFirstWaitSeconds = 5;
    static constexpr int GameoverSecondWaitSeconds = 3;
    // The gold coins still flying to the hero during the victory.
    std::vector<eng::Ref<eng::GameObject>> gameover_gold_list;
    // Registers every lockable element with the challenges.
    void RegisterAllChallenges();

    static GLInstanceJob& QueueInstanceJob(eng::GameObject* prefab, Vec3 position, Vec3 rotation, Vec3 scale,
                                           std::shared_ptr<WeaponStats> mainWeaponData = nullptr,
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

    // Resets the class-level state of the game's controllers to its value at process
    // start (tests); the effects reset theirs on ClassStateReset, raised on the way.
    static void ResetClassState();
    static inline eng::Event<> ClassStateReset;

    void awake() override;
    void fixed_update() override;
    void update() override;
    void on_destroy() override;

private:
    // Closing the application outside a level saves at once (a level saves on its own
    // pause handler).
    void OnApplicationClosing();
    uint64_t closing_token_ = 0;
    uint64_t locale_token_ = 0;
    void MainFixedStep();
    void Clear();
    std::vector<HeroEntry> hero_entries() const;
    static void set_canvases(bool prestart);
    // Start-up: the base design of each forge archetype, then the stored designs.
    void BuildForgeArchetypes();
};

}  // namespace vexlo
