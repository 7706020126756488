/*
 * Runs the game's central controller: one instance outlives scene changes, loads the profile and
 * the catalogues, prepares each new scene and drives the fixed step. Start-up goes from awake,
 * after sign-in on the title screen, to PostCloudDownloadInitialization, which ends by preparing
 * the current scene. Later scenes bring their own controller, whose awake passes the hand-over to
 * the surviving one and removes itself. Run, profile and process state are shared by the class;
 * the run part is replaced at each hand-over, while the process part, such as slow motion, carries
 * over and is put right there.
 */
#include "control/GameLogic.h"
#include "control/LevelStateRestore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <sstream>

#include "actors/EnemyLogic.h"
#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeManager.h"
#include "actors/ForgeSliderValues.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/AsyncManager.h"
#include "control/ChallengeManager.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "control/RunVictory.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/GlobalRandom.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/text/Localization.h"
#include "engine/tween/TweenManager.h"
#include "foundations/GM.h"
#include "foundations/GameOptions.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/SaveSystem.h"
#include "foundations/NotificationManager.h"
#include "foundations/AudioOptions.h"
#include "foundations/PerformanceOptions.h"
#include "services/AnalitycsManager.h"
#include "services/ServiceWrapper.h"

namespace vexlo {

namespace {
// Searching backwards from position 0 can match at the start only, so the rest of the string is
// not scanned.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// An empty string counts as blank. The characters are taken as unsigned because std::isspace is
// undefined for negative values, which bytes of non-ASCII text can be.
bool is_blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Without an engine the name is empty, so the comparisons with the title scene simply fail.
std::string active_scene_name() {
    auto* e = eng::Engine::current();
    return e ? e->scenes().active_scene().name() : std::string();
}

// The hero component, found by its registered name so that the controller does not
// depend on the actors' headers; its fields are read by name.
const eng::Component* hero_component(const eng::GameObject& go) {
    for (auto& c : go.components())
        if (!c->destroyed_pending() && std::string(c->type_name()) == "PlayerLogic") return c.get();
    return nullptr;
}

nlohmann::json hero_fields(const eng::Component& c) { return eng::component_to_json(c); }

// The platform services' errors shown to the player, while a controller is the instance.
uint64_t service_error_token = 0;

// The achievement keys of the locking challenges of the hero templates with unique_id 1.
std::vector<std::string> first_hero_achievement_keys() {
    std::vector<std::string> keys;
    if (!GameLogic::Instance) return keys;
    for (auto& h : GameLogic::Instance->heroObjects) {
        const eng::Component* c = h ? hero_component(*h) : nullptr;
        if (!c) continue;
        nlohmann::json j = hero_fields(*c);
        // A template without an id reads as -1 and is passed over. A matching one without a
        // locking challenge still adds an empty key, so the list has one entry for each matching
        // template.
        if (j.value("unique_id", -1) != 1) continue;
        auto lc = j.find("locking_challenge");
        keys.push_back(lc != j.end() && lc->is_object() ? lc->value("steam_achi_key", std::string()) : std::string());
    }
    return keys;
}

void for_each_object(eng::Scene& scene, const std::function<void(eng::GameObject&)>& fn) {
    // The roots are copied first because the callback may change the scene's root list while it is
    // being walked.
    std::vector<eng::GameObject*> roots;
    for (auto& r : scene.roots()) roots.push_back(r.get());
    for (auto* r : roots) r->for_each_in_tree(fn);
}
}  // namespace

void GameLogic::describe(eng::Fields<GameLogic>& f) {
    f.add("start_in_debug_mode", &GameLogic::start_in_debug_mode)
        .custom(
            "debugLocale",
            [](GameLogic& g, const nlohmann::json& j) {
                if (j.is_null()) g.debugLocale.reset();
                else g.debugLocale = j.get<std::string>();
            },
            [](const GameLogic& g) { return g.debugLocale ? nlohmann::json(*g.debugLocale) : nlohmann::json(); })
        .add("jhenghei_asset", &GameLogic::jhenghei_asset)
        .add("russian_asset", &GameLogic::russian_asset)
        .add("skaboiga_asset", &GameLogic::skaboiga_asset)
        .add("heroObjects", &GameLogic::heroObjects)
        .add("mapObjects", &GameLogic::mapObjects)
        .add("weaponObjects", &GameLogic::weaponObjects)
        .add("baseForgeWeaponObjects", &GameLogic::baseForgeWeaponObjects)
        .add("collectables", &GameLogic::collectables)
        .add("particlesWeapon", &GameLogic::particlesWeapon)
        .add("particlesClass", &GameLogic::particlesClass)
        .add("coin", &GameLogic::coin)
        .add("exp20prefab", &GameLogic::exp20prefab)
        .add("gold20prefab", &GameLogic::gold20prefab)
        .add("exp_shine_effect_go", &GameLogic::exp_shine_effect_go);
}

double GameLogic::playtime() { return SaveSystem::playtime; }
void GameLogic::set_playtime(double seconds) { SaveSystem::playtime = seconds; }

void GameLogic::set_selected_hero_id(int id) {
    profile.selected_hero_id = id;
    SaveSystem::SetInt("selected_hero_id", id);
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate);
}

void GameLogic::set_selected_level_name(const std::string& name) {
    profile.selected_level_name = name;
    SaveSystem::SetString("selected_level_name", name);
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate);
}

// Sets both clocks together so that they cannot disagree; 125 seconds give 2 whole minutes.
void GameLogic::set_secondi_passati(int s) {
    run.secondi_passati = s;
    run.minuti_passati = s / 60;
}

// All cycles are remainders of one frame counter, so they keep a fixed relation to each other: at
// frame 19 the indices of the 3, 6 and 12 step cycles are 1, 1 and 7. A remainder without a named
// round is still a valid enum value. NEVER is 12 in these three enums, which their remainders
// cannot reach.
void GameLogic::advance_rounds() {
    ++run.frame_index;
    run.slow3_update_index = run.frame_index % 3;
    run.slow3_update_round = static_cast<FixedUpdate3Rounds>(run.slow3_update_index);
    run.slow6_update_index = run.frame_index % 6;
    run.slow6_update_round = static_cast<FixedUpdate6Rounds>(run.slow6_update_index);
    run.slow12_update_index = run.frame_index % 12;
    run.slow12_update_round = static_cast<FixedUpdate12Rounds>(run.slow12_update_index);
    run.slow_second_update_index = run.frame_index % numberOfFixedUpdatesPerSecond;
    run.slow_second_update_round = static_cast<FixedUpdateRounds>(run.slow_second_update_index);
}

void GameLogic::set_canvases(bool prestart) {
    auto* e = eng::Engine::current();
    if (!e) return;
    for (eng::Scene* s : e->scenes().loaded_scenes())
        for_each_object(*s, [prestart](eng::GameObject& go) {
            if (go.name() == "Canvas_Prestart") go.set_active(prestart);
            else if (go.name() == "Canvas") go.set_active(!prestart);
        });
}

// --- Creation and start-up ---

void GameLogic::awake() {
    // A scene brought a second controller. The surviving one prepares the scene, and this one is
    // destroyed without subscribing to anything, so that no event is handled twice.
    if (Instance && Instance != this) {
        Instance->OnNewSceneLoaded();
        eng::destroy(&game_object());
        if (active_scene_name() == "TitleScreen") set_canvases(false);
        return;
    }
    eng::log_info("Gamelogic initializing");
    // Set before the services are connected, because the achievement key lookup reads the hero
    // templates through Instance.
    Instance = this;
    ServiceWrapper::FirstHeroAchievementKeys = first_hero_achievement_keys;
    // Removes the subscription of an earlier controller, if one is left, so that an error is not
    // shown twice.
    ServiceWrapper::ErrorRaised.unsubscribe(service_error_token);
    service_error_token = ServiceWrapper::ErrorRaised.subscribe([](const std::string& message, float seconds) {
        NotificationManager::ShowNotification(NotificationManager::Notification::Type::Error, message, seconds);
    });
    eng::dont_destroy_on_load(&game_object());
    // This subscription and the next capture the bare pointer, so on_destroy has to remove both
    // before the object goes.
    closing_token_ = eng::Engine::get().closing.subscribe([this] { OnApplicationClosing(); });
    locale_token_ = LocalizationHelper::LocaleChanged.subscribe([this](const std::string& code, bool font_changes) {
        if (font_changes) SetFont(LocalizationHelper::FontFor(code, jhenghei_asset, russian_asset, skaboiga_asset));
        onLanguageChanged();
    });
    SaveSystem::PreInit();
    if (active_scene_name() == "TitleScreen") {
        set_canvases(true);
        // The callback may come after this controller is gone, so it holds a reference that can be
        // tested and not the bare pointer. Until it has run, ServicesInitialized is not set by
        // this start-up and the fixed step does nothing.
        eng::Ref<GameLogic> self(this);
        bool needWaitCloud = false;
        ServiceWrapper::SignInOnStart(
            [self] {
                if (auto* g = self.get()) g->PostCloudDownloadInitialization();
            },
            needWaitCloud);
    } else {
        PostCloudDownloadInitialization();
    }
}

// The comparisons with Instance keep a rejected second controller from cutting off the error
// messages of the surviving one or clearing its pointer. The engine is asked for through current()
// because it may already be gone at shutdown.
void GameLogic::on_destroy() {
    if (closing_token_)
        if (eng::Engine* e = eng::Engine::current()) e->closing.unsubscribe(closing_token_);
    if (Instance == this) ServiceWrapper::ErrorRaised.unsubscribe(service_error_token);
    if (locale_token_) LocalizationHelper::LocaleChanged.unsubscribe(locale_token_);
    if (Instance == this) Instance = nullptr;
}

void GameLogic::OnApplicationClosing() {
    // No save is made from inside a level, from a controller that is not the instance, or when the
    // store was not opened.
    if (Instance != this || LevelSettings::Instance || !SaveSystem::Initialized) return;
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate);
}

// Every template yields an entry, even an empty slot, so that an index into this list is also an
// index into heroObjects. A slot without a hero gets id -1, which no selection matches, and the
// largest priority, which puts it last.
std::vector<GameLogic::HeroEntry> GameLogic::hero_entries() const {
    std::vector<HeroEntry> out;
    for (auto& h : heroObjects) {
        const eng::Component* c = h ? hero_component(*h) : nullptr;
        if (!c) {
            out.push_back({-1, std::numeric_limits<int>::max()});
            continue;
        }
        nlohmann::json j = hero_fields(*c);
        out.push_back({j.value("unique_id", -1), j.value("priority", 0)});
    }
    return out;
}

// An exact id wins; otherwise the lowest priority does, and the first one on a tie. Priorities 5,
// 2, 2 with an unknown id give index 1. An empty list gives -1, but a list of empty slots gives 0,
// so callers must still check the template they get.
int GameLogic::HeroTemplateIndex(const std::vector<HeroEntry>& heroes, int selected_id) {
    if (selected_id >= 0)
        for (size_t i = 0; i < heroes.size(); ++i)
            if (heroes[i].unique_id == selected_id) return static_cast<int>(i);
    int best = -1;
    for (size_t i = 0; i < heroes.size(); ++i)
        if (best < 0 || heroes[i].priority < heroes[best].priority) best = static_cast<int>(i);
    return best;
}

void GameLogic::PostCloudDownloadInitialization() {
    eng::log_info("PostCloudDownloadInitialization()");
    eng::Engine& engine = eng::Engine::get();
    const std::string scene = active_scene_name();
    if (scene == "TitleScreen") set_canvases(false);

    playerComponents.clear();
    for (auto& h : heroObjects)
        if (PlayerLogic* p = h ? h->get_component<PlayerLogic>() : nullptr) playerComponents.push_back(p);
        else eng::log_warning("A hero template without PlayerLogic is left out of the hero catalogue");
    // A stable sort keeps heroes of equal priority in the order of the design list.
    std::stable_sort(playerComponents.begin(), playerComponents.end(),
                     [](const auto& a, const auto& b) { return a->priority < b->priority; });

    process.DebugMode = start_in_debug_mode;
    // A game started directly in a level always runs in debug mode. This test accepts any scene
    // name beginning with TitleScreen, while the canvases need the exact name.
    if (!starts_with(scene, "TitleScreen")) {
        process.DebugMode = true;
        engine.invoke_after(
            1.0f,
            [] {
                NotificationManager::ShowNotification(NotificationManager::Notification::Type::UnlockMessage,
                                                      "Debug mode activated!", 3.0f);
            },
            true);
    }
    engine.set_target_frame_rate(60);
    // A run asked to repeat (a fixed seed of the engine's source) seeds this stream too.
    if (const auto fixed = eng::GlobalRandom::fixed_seed()) GM::init(static_cast<int32_t>(*fixed % 2147483647u));
    else GM::init(GM::clock_seed());

    // The physics world is stepped by the fixed step only (it never steps itself).

    if (!SaveSystem::Init()) {
        // The store could not be opened even empty: play on, saves are refused.
        eng::log_error("Save file unavailable: this session will not be saved");
    }

    if (SaveSystem::HasKey("totalTime")) set_playtime(SaveSystem::GetFloat("totalTime"));
    if (SaveSystem::HasKey("AllObjectSavedOnMap")) {
        std::string all = SaveSystem::GetString("AllObjectSavedOnMap");
        size_t from = 0;
        // Splits at commas and keeps empty pieces: "a,b" gives two entries, "a," gives "a" and an
        // empty one, and an empty string gives one empty entry.
        while (true) {
            size_t comma = all.find(',', from);
            profile.listMapSavedObjects.push_back(all.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    // -1 stands for no choice yet; it is replaced further down, once a default hero can be found.
    profile.selected_hero_id = SaveSystem::GetInt("selected_hero_id", -1);
    // The stored gold, so that the first coin of a session adds to it.
    profile.load_gold();
    profile.selected_level_name = SaveSystem::GetString("selected_level_name", "");
    LevelSettings* first_level = nullptr;
    if (!mapObjects.empty() && mapObjects.front()) first_level = mapObjects.front()->get_component<LevelSettings>();
    // With no stored key the first map is chosen in memory only. The setter further down, which
    // also stores the name, runs just when the name is still blank.
    if (!SaveSystem::HasKey("selected_level_name") && first_level) profile.selected_level_name = first_level->SceneName;

    // Must come before the forge archetypes are built, because their names are looked up in the
    // current language at that moment.
    LocalizationHelper::Init(debugLocale);
    if (!GameOptions::Instance()) GameOptions::Init();
    // The title loads the stored volumes; a game started directly in a level keeps the defaults.
    if (starts_with(scene, "TitleScreen")) AudioOptions::Load();
    else AudioOptions::Apply();
    // The title's music; the title screen takes this over when it exists.
    if (scene == "TitleScreen") TitleReached();

    // Completions first, so that registering attaches the stored ones to their elements;
    // then the statistics, whose loaded counts complete what they already meet.
    ChallengeManager::Load();
    RegisterAllChallenges();
    Statistics::Load();
    BuildForgeArchetypes();
    // The usable weapons, and enemies and collectables by id are built here once those
    // templates exist.
    eng::safe_call("design terms", [this] {
        terms.clear();
        for (const auto& t : DataBase::Instance().terms) terms.emplace(t.code, t);
    });

    // The engine's step is kept as the reference. Pause and slow motion are computed from this
    // value and not from the current step, so repeated calls do not add up.
    process.DefaultGamePlayFixedDeltaTime = engine.fixed_delta_time();
    process.GamePlayFixedDeltaTime = process.DefaultGamePlayFixedDeltaTime;
    process.GamePlayFixedDeltaTimeUnscaled = process.DefaultGamePlayFixedDeltaTime;
    // Rounded and not cut off, since the division may land just below a whole number: 49.9999 has
    // to give 50.
    process.FixedFps = static_cast<int>(std::nearbyint(1.0f / process.GamePlayFixedDeltaTime));

    if (is_blank(profile.selected_level_name) && first_level) set_selected_level_name(first_level->SceneName);
    if (profile.selected_hero_id < 0) {
        auto heroes = hero_entries();
        int i = HeroTemplateIndex(heroes, -1);
        // The id is checked as well, so that a hero without one does not store -1 as a choice.
        if (i >= 0 && heroes[i].unique_id >= 0) set_selected_hero_id(heroes[i].unique_id);
    }
    // A disconnected input device pauses the run through the HUD once both exist.

    OnNewSceneLoaded();
    // Opens the fixed step, which returns at once until this is set. It comes after the scene's
    // preparation so that no step works on half-loaded state.
    ServicesInitialized = true;
    eng::log_info("Gamelogic initialized");

    // A saved run is read once and its key deleted; it waits here until the title
    // resumes or drops it.
    state_to_load = LevelStateManager::ReadStored(true);
}

// --- Scene hand-over ---

void GameLogic::Clear() {
    // Replacing the whole record resets the clocks, the pause flag and the hero reference at once,
    // and a field added later is covered as well.
    run = RunState{};
    Statistics::Clear();
    for (auto& c : profile.game_classes) c->ResetForNewScene();
}

// -1 means that there is no unlock list, as distinct from 0 for a list with nothing bought. Empty
// slots and levels below 1 are skipped, so levels 2, -1 and 3 give 5.
int GameLogic::total_level_unlocks() {
    if (!profile.game_unlocks) return -1;
    int total = 0;
    for (const auto& g : *profile.game_unlocks)
        if (g && g->level > 0) total += g->level;
    return total;
}

void GameLogic::RegisterAllChallenges() { ChallengeManager::RegisterAll(this); }

// This getter and the two after it let the exception for a missing weapon through, while
// ForgeLevel logs it and counts on.
bool GameLogic::get_projectile_unlocked() const { return ForgeArchetypeCatalogue::Unlocked(weaponObjects, 14); }
bool GameLogic::get_support_unlocked() const { return ForgeArchetypeCatalogue::Unlocked(weaponObjects, 15); }
bool GameLogic::get_orbital_unlocked() const { return ForgeArchetypeCatalogue::Unlocked(weaponObjects, 16); }
int GameLogic::ForgeLevel() const { return ForgeArchetypeCatalogue::Level(weaponObjects); }

void GameLogic::BuildForgeArchetypes() {
    ForgeArchetypeCatalogue::Build(baseForgeWeaponObjects, baseForgeDataWeapon);
}

void GameLogic::OnNewSceneLoaded() {
    if (eng::Engine::current()) {
        // The controller outlives the scene but the objects being animated may not, so running
        // tweens are stopped before anything new is set up.
        auto& tweens = eng::TweenManager::get();
        if (size_t n = tweens.count()) {
            tweens.kill_all();
            eng::log_info("Stopped " + std::to_string(n) + " tweens");
        }
    }
    // Jobs still waiting were meant for the old scene and must not create objects in the new one.
    InstantiateJobQueue.clear();
    // Has to come before the slow motion is ended, because Slowmo leaves the time scale alone
    // while the run is marked as paused.
    Clear();
    // A slow motion whose restore died with the old scene's tweens ends here.
    if (process.s_currentSloMo != 1) Slowmo(1);
    PerformanceOptions::Setup(GameOptions::Instance() ? GameOptions::Instance()->performanceMode
                                                    : GameOptions::PerformanceMode::Standard);
    // Class levels go back to their starting values once classes exist.

    auto* engine = eng::Engine::current();
    const std::string scene = active_scene_name();
    if (engine && starts_with(scene, "TitleScreen")) TitleReached();
    if (engine && !starts_with(scene, "TitleScreen")) {
        run.Player.reset();
        // Takes the first active hero that is not a bot. The walk cannot be stopped early, so once
        // one is found the remaining objects are passed over.
        for_each_object(engine->scenes().active_scene(), [](eng::GameObject& go) {
            if (run.Player || !go.active_in_hierarchy()) return;
            if (const eng::Component* c = hero_component(go))
                if (!hero_fields(*c).value("isBot", false)) run.Player = &go;
        });
        // A scene without a placed hero gets the selected one from its template, or the one of
        // lowest priority if that id is unknown.
        if (!run.Player) {
            auto heroes = hero_entries();
            int i = HeroTemplateIndex(heroes, profile.selected_hero_id);
            if (i >= 0 && heroObjects[i]) run.Player = eng::instantiate(*heroObjects[i]);
            else eng::log_warning("No hero template for the level scene " + scene);
        }
        if (LevelSettings* level = LevelSettings::Instance.get()) {
            // A player already set on the level is kept. The level is told afterwards, so that its
            // start can rely on the hero when there is one.
            if (!level->player && run.Player) level->player = run.Player->get_component<PlayerLogic>();
            level->OnGameLogicAndLevelSettingsInitialized();
        }
    }

    // Texts of the new scene come with their own font, so the one for Chinese or Russian is
    // applied again. For other languages the fonts are left as they are.
    const std::string code = eng::Localization::get().selected_code();
    if (code.find("zh") != std::string::npos) SetFont(jhenghei_asset);
    else if (code.find("ru") != std::string::npos) SetFont(russian_asset);

    process.ChangingScene = false;
}

// Changes the texts that exist now, in all loaded scenes. Texts loaded later are not reached,
// which is why the scene hand-over calls this again.
void GameLogic::SetFont(const std::string& font_family) {
    if (auto* e = eng::Engine::current())
        for (eng::Scene* s : e->scenes().loaded_scenes())
            for (auto* text : s->find_objects_of_type<eng::TextRenderer>(true)) text->font = font_family;
    eng::Localization::get().set_font_family(font_family);
}

void GameLogic::onLanguageChanged() {
    eng::log_info("onLanguageChanged");
    // The designs hold finished text and not keys, so their names have to be looked up again.
    ForgeArchetypeCatalogue::Rename(baseForgeDataWeapon);
}

// --- Fixed step ---

void GameLogic::fixed_update() {
    if (Instance != this) return;
    MainFixedStep();
}

void GameLogic::update() {
    if (Instance != this) return;
    // Cleared once per rendered frame, which allows the next fixed step to simulate again.
    SimulatedThisFrame = false;
}

void GameLogic::MainFixedStep() {
    // Scheduled operations, saving and notifications come before the pause test and go on while
    // the game is paused; the clocks, physics, level and job queue do not.
    if (!ServicesInitialized) return;
    while (!process.ScheduledOperations.empty()) {
        // Taken out of the queue before it runs, so that an operation may schedule another. The
        // loop goes on until the queue is empty, so the new one still runs in this same step.
        auto op = std::move(process.ScheduledOperations.front());
        process.ScheduledOperations.pop_front();
        if (op) op();
    }
    SaveSystem::Update();
    NotificationManager::UpdateNotifications();
    if (run.Paused) {
        ++process.paused_frame_index;
        return;
    }
    advance_rounds();

    run.total_seconds_passed_for_play_f += process.GamePlayFixedDeltaTime;
    // Seconds are counted in whole cycles of steps and not taken from the float sum above, so
    // rounding errors do not build up. Minutes change only at multiples of 60: they become 2 when
    // the count goes from 119 to 120.
    if (run.slow_second_update_round == FixedUpdateRounds::Base) {
        run.secondi_passati += 1;
        if (run.secondi_passati % 60 == 0) run.minuti_passati = run.secondi_passati / 60;
    }
    // When several fixed steps fall into one rendered frame, physics and the level run in the
    // first of them only, while the clocks above advance in each. Physics goes first, so the level
    // works with the positions and contacts of this step.
    if (!SimulatedThisFrame) {
        SimulatedThisFrame = true;
        if (auto* physics = eng::PhysicsWorld::current()) physics->simulate(process.GamePlayFixedDeltaTime);
        if (LevelSettings::Instance) LevelSettings::Instance->FixedUpdateGamelogicUpdate();
    }
    // Done on a later step of the cycle than the second count, which spreads the load and lets
    // this work see the new second.
    if (run.slow_second_update_round == FixedUpdateRounds::StatisticsAndChallenges) {
        Statistics::UpdateEverySecond();
        ChallengeManager::UpdateEverySecond();
    }
    // Runs last, so that objects requested by the level during this step are created before it
    // ends.
    InstantiateJobQueue.RunAll();
}

// Creation is put off until the end of an unpaused fixed step. A job still waiting when a new
// scene is prepared is dropped. Calling this without a controller throws, since the queue belongs
// to the instance.
GameLogic::GLInstanceJob& GameLogic::QueueInstanceJob(eng::GameObject* prefab, Vec3 position, Vec3 rotation,
                                                      Vec3 scale, std::shared_ptr<WeaponStats> mainWeaponData,
                                                      const std::string& dinamicPoolName) {
    if (!Instance) throw std::logic_error("QueueInstanceJob: no game controller");
    GLInstanceJob job;
    job.prefabReference = prefab;
    job.position = position;
    job.rotation = rotation;
    job.scale = scale;
    job.mainWeaponData = std::move(mainWeaponData);
    job.dinamicPoolName = dinamicPoolName;
    return Instance->InstantiateJobQueue.push(std::move(job));
}

// --- Pause and slow motion ---

void GameLogic::Pause() {
    if (!run.Paused) run.Paused = true;
    // The engine's time scale and the game's own step are separate values, and both have to stop.
    // Listeners are told last, when the whole state has changed.
    if (eng::Engine::current()) eng::Time::set_time_scale(0.0f);
    process.GamePlayFixedDeltaTime = process.DefaultGamePlayFixedDeltaTime * 0.0f;
    PauseChanged(true);
}

void GameLogic::UnPause() {
    run.Paused = false;
    if (eng::Engine::current()) eng::Time::set_time_scale(1.0f);
    process.GamePlayFixedDeltaTime = process.DefaultGamePlayFixedDeltaTime;
    PauseChanged(false);
}

// A multiplier of 4 gives a scale of 0.25, so a default step of 0.02 becomes 0.005. Values below 1
// are raised to 1, which is normal speed and also rules out a division by zero.
void GameLogic::Slowmo(int multiplier) {
    if (multiplier < 1) multiplier = 1;
    // Recorded before the pause test, so that CanPause and the scene hand-over see the requested
    // value even when time itself is left stopped.
    process.s_currentSloMo = multiplier;
    // A pause keeps time stopped (a cinematic's restore may come while a level-up
    // screen holds the game).
    if (run.Paused) return;
    const float scale = 1.0f / static_cast<float>(multiplier);
    if (eng::Engine::current()) eng::Time::set_time_scale(scale);
    process.GamePlayFixedDeltaTime = process.DefaultGamePlayFixedDeltaTime * scale;
}

// Needs a hero and a level that is not the forge. Slow motion refuses a pause too: UnPause returns
// to full speed, which would cut the effect short.
bool GameLogic::CanPause() {
    if (!run.Player) return false;
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level || level->IsForge) return false;
    // A won run has no pause: quitting from it would kill the hero who has won.
    if (run.victory_begun) return false;
    return process.s_currentSloMo == 1;
}

bool GameLogic::GetDebugOverrideInput() {
    if (!process.DebugMode) return false;
    auto* input = eng::InputSystem::current();
    if (!input) return false;
    // Any device of the given layout will do, and one without the control is skipped. The
    // threshold lets an analog trigger count as held only when it is pressed more than halfway.
    auto held = [input](std::string_view layout, std::string_view control) {
        for (auto& d : input->devices()) {
            if (!eng::InputDevice::same_name(d->layout(), layout)) continue;
            int c = d->find_control(control);
            if (c >= 0 && d->read_float(c) > 0.5f) return true;
        }
        return false;
    };
    return held("Keyboard", "leftCtrl") || held("Gamepad", "leftTrigger");
}

// Puts state that outlives the controller objects back to its starting values, without destroying
// any object. A controller destroyed afterwards is no longer the instance and leaves its error
// subscription in place; the token is kept here, so the next awake can remove it.
void GameLogic::ResetClassState() {
    Instance = nullptr;
    run = RunState{};
    profile = ProfileState{};
    process = ProcessState{};
    ChallengeManager::ResetClassState();
    Statistics::ResetClassState();
    LevelStateManager::ResetClassState();
    LevelSettings::Instance = nullptr;
    LevelSettings::one_play_completed = false;
    LevelSettings::benchmark_current_fps = 0.0f;
    AsyncManager::Instance = nullptr;
    ClassStateReset();
    EnemyLogic::UPDATE_INDEX_ENEMY_COUNTER = -1;
    WeaponController::all_usable_weapons.clear();
    ForgeManager::Reset();
    AnalitycsManager::LastEvent = {};
    AnalitycsManager::Instance = nullptr;
    AnalitycsManager::Initializing = false;
}

VEXLO_REGISTER_COMPONENT(GameLogic);

void GameLogic::processVictoryGameOver() { RunVictory::begin(); }

void GameLogic::DeleteSavedRun() { LevelStateManager::delete_saved_run(); }

}  // namespace vexlo
