/*
 * Loads whole scenes into the fixture's engine, steps them frame by frame and checks how the game
 * controller reacts: start-up, scene hand-over, the step clock, pausing, queued instancing, stored
 * values and shutdown. Tests either call start_in_level, which starts the game directly in a
 * level, or load the title or a scene of their own. From there frames() or step_frame() moves time
 * on, and the results are read from the static groups GameLogic::run, process and profile, from
 * SaveSystem and from the log. Because that state is static, order matters: stored values must be
 * written before the first scene load, and some tests put flags back at the end.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "actors/EnemyLogic.h"
#include "actors/WeaponController.h"
#include "control/Game_Equip.h"
#include "control/SpineFixture.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "control/Statistics.h"
#include "interface/NotificationPanel.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {
namespace {

using testing::SpineFixture;

class GameLogicTest : public SpineFixture {
protected:
    // Brings the game up in Level1 without running a frame, so a caller sees frame_index at -1 and
    // a level that has not had its first frame. A failed ASSERT returns from this helper alone;
    // the calling test goes on with its next statement.
    void start_in_level() {
        engine->scenes().load_scene_now("Level1");
        ASSERT_NE(GameLogic::Instance, nullptr);
        ASSERT_TRUE(GameLogic::Instance->ServicesInitialized);
    }
    // Counts across the loaded scenes because the surviving controller lives in the persistent
    // scene, while a newly loaded scene brings its own. Looking in the active scene alone would
    // miss the survivor.
    size_t controllers() {
        size_t n = 0;
        for (eng::Scene* s : engine->scenes().loaded_scenes()) n += s->find_objects_of_type<GameLogic>(true).size();
        return n;
    }
};

TEST_F(GameLogicTest, StartingInALevelRunsTheStartUpAtOnceInDebugMode) {
    start_in_level();
    // The three comparisons form a chain. The last one proves that the final line was really
    // logged, and each earlier line must have a smaller index, so a missing line cannot pass.
    EXPECT_LT(log_index("Gamelogic initializing"), log_index("PostCloudDownloadInitialization()"));
    EXPECT_LT(log_index("PostCloudDownloadInitialization()"), log_index("Gamelogic initialized"));
    EXPECT_LT(log_index("Gamelogic initialized"), logs.size());
    EXPECT_TRUE(GameLogic::process.DebugMode);
    EXPECT_TRUE(SaveSystem::Initialized);
    EXPECT_EQ(GameLogic::process.FixedFps, 50);
    // One step at 50 steps per second: 1 / 50 = 0.02.
    EXPECT_FLOAT_EQ(GameLogic::process.GamePlayFixedDeltaTime, 0.02f);
    EXPECT_NE(GameOptions::Instance(), nullptr);
    EXPECT_FALSE(GameLogic::process.ChangingScene);
    ASSERT_NE(LevelSettings::Instance, nullptr);
    EXPECT_FALSE(LevelSettings::Instance->IsInitialized());  // it starts on its first frame
    // Compares the addresses of the two names, not their text, so it holds when the controller
    // sits in the persistent scene object itself and not in one that happens to share its name.
    EXPECT_EQ(&GameLogic::Instance->game_object().scene()->name(), &engine->scenes().persistent_scene().name());
    ASSERT_FALSE(DataBase::Instance().terms.empty());
    const auto& term = DataBase::Instance().terms.front();
    ASSERT_EQ(GameLogic::Instance->terms.count(term.code), 1u);
    EXPECT_EQ(GameLogic::Instance->terms.at(term.code).name, term.name);

    // The notice comes after one second of real time, even with time stopped.
    engine->set_time_scale(0.0f);
    // Three frames of 0.25 s make 0.75 s, short of the full second, so no notice may exist yet.
    // The two further frames below bring it to 1.25 s.
    frames(3, 0.25f);
    EXPECT_TRUE(LevelSettings::Instance->IsInitialized());
    EXPECT_TRUE(NotificationManager::Held().empty());
    frames(2, 0.25f);
    // The level's HUD panel for unlock messages takes it.
    NotificationPanel* panel = nullptr;
    // Panels listen to different notification types, so the search filters on the type. If several
    // matched, the last one found would be used.
    for (auto* p : engine->scenes().find_objects_of_type<NotificationPanel>())
        if (p->listeningType == NotificationManager::Notification::Type::UnlockMessage) panel = p;
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->queue().size(), 1u);
    EXPECT_EQ(panel->queue()[0]->message, "Debug mode activated!");
    EXPECT_FLOAT_EQ(panel->queue()[0]->duration, 3.0f);
}

TEST_F(GameLogicTest, TitleScreenWaitsForSignInBehindThePrestartCanvas) {
    engine->scenes().load_scene_now("TitleScreen");
    ASSERT_NE(GameLogic::Instance, nullptr);
    // No frame has run yet, so this is the waiting state: the services are not ready and the
    // prestart canvas hides the real menu.
    EXPECT_FALSE(GameLogic::Instance->ServicesInitialized);
    EXPECT_TRUE(engine->scenes().find("Canvas_Prestart")->active_self());
    EXPECT_FALSE(engine->scenes().find("Canvas")->active_self());
    EXPECT_TRUE(engine->scenes().find("Canvas")->waiting_to_build());  // made when it shows
    // A single frame completes the start-up and swaps the canvases. The menu's children come into
    // being with that swap, which is why the Play Button is looked up only after it.
    frames(1);
    EXPECT_TRUE(GameLogic::Instance->ServicesInitialized);
    EXPECT_FALSE(engine->scenes().find("Canvas_Prestart")->active_self());
    EXPECT_TRUE(engine->scenes().find("Canvas")->active_self());
    EXPECT_NE(engine->scenes().find("Canvas")->find("Play Button"), nullptr);
    // Debug mode belongs to a start directly in a level; the same start-up from the title leaves
    // it off.
    EXPECT_FALSE(GameLogic::process.DebugMode);
    EXPECT_EQ(LevelSettings::Instance, nullptr);
}

// The title's catalogue is what a saved run and the level selection look levels up
// in: each entry names a level scene that carries the entry's id.
TEST_F(GameLogicTest, TheTitlesLevelCatalogueMatchesTheLevelScenes) {
    engine->scenes().load_scene_now("TitleScreen");
    frames(1);
    const GameLogic& g = *GameLogic::Instance;
    ASSERT_FALSE(g.mapObjects.empty());
    ASSERT_FALSE(g.heroObjects.empty());
    for (const auto& r : g.mapObjects) {
        // A null entry in mapObjects is turned into a null component here, so the assertion below
        // reports it instead of the loop dereferencing it.
        const LevelSettings* entry = r ? r->get_component<LevelSettings>() : nullptr;
        ASSERT_NE(entry, nullptr);
        SCOPED_TRACE(entry->SceneName);
        // Reads the scene's JSON from disk without loading the scene, so the title and its
        // controller stay in place while the catalogue is walked.
        const nlohmann::json scene =
            eng::read_json_file(eng::Application::data_path() + "/scenes/" + entry->SceneName + ".json");
        // Stays -1 when the scene has no LevelSettings or when that component has no id, so either
        // case shows up as a mismatch with an entry that carries a real id.
        int scene_id = -1;
        for (const auto& o : scene["objects"])
            for (const auto& c : o.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "LevelSettings") scene_id = c.value("unique_level_id", -1);
        EXPECT_EQ(scene_id, entry->unique_level_id);
    }
    // Nothing was stored beforehand, so these are the selections a fresh profile gets.
    EXPECT_EQ(GameLogic::profile.selected_level_name, "Level1");
    EXPECT_EQ(GameLogic::profile.selected_hero_id, 1) << "the hero of lowest priority";
}

// A level that cannot be built leaves the player on the title, told so on screen.
TEST_F(GameLogicTest, ABrokenLevelSceneKeepsTheTitleAndShowsAnError) {
    // Replaces where scenes come from: "BrokenLevel" gets inline JSON with a component type that
    // does not exist, and other names are still read from the data folder, so the title loads as
    // usual. The file argument is an output the source has to fill in.
    engine->scenes().set_scene_source([](const std::string& name, std::string& file) {
        file = eng::Application::data_path() + "/scenes/" + name + ".json";
        if (name == "BrokenLevel")
            return nlohmann::json{{"objects", {{{"name", "Ground"}, {"components", {{{"type", "NoSuchComponent"}}}}}}}};
        return eng::read_json_file(file);
    });
    engine->scenes().load_scene_now("TitleScreen");
    frames(1);
    AsyncManager::Instance->LoadSceneAsyncWithLoadingScreen("BrokenLevel");
    frames(1);
    EXPECT_EQ(engine->scenes().active_scene().name(), "TitleScreen");
    // The notification also goes to the log, so an index below logs.size() means that the message
    // was issued.
    EXPECT_LT(log_index("Notification: The scene \"BrokenLevel\" could not be loaded"), logs.size());
}

TEST_F(GameLogicTest, EveryLoadedSceneIsHandedOverToTheFirstController) {
    start_in_level();
    GameLogic* first = GameLogic::Instance.get();
    // Moves the clock away from its starting value and, with the lists and the pause below, leaves
    // traces of a run. Without them the resets checked in the loop would pass on untouched state.
    frames(120);
    GameLogic::run.banished_weapon_ids = {3, 4};
    GameLogic::run.banished_class_ids = {7};
    GameLogic::Pause();
    ASSERT_GT(GameLogic::run.frame_index, 0);

    // The second pass shows that the controller that took over once can do so again; the frame at
    // the end of each pass moves the clock on, so the reset is tested anew.
    for (int load = 0; load < 2; ++load) {
        // Marks the load as a scene change. The hand-over clears the flag again, which is checked
        // below.
        GameLogic::process.ChangingScene = true;
        AsyncManager::Instance->LoadSceneAsyncWithLoadingScreen("Level1");
        frames(1);  // loads at the end of the frame
        EXPECT_EQ(GameLogic::Instance, first);
        // -1 means that no step has run yet; the first step of the new run makes it 0.
        EXPECT_EQ(GameLogic::run.frame_index, -1);
        EXPECT_EQ(GameLogic::run.secondi_passati, -1);
        EXPECT_EQ(GameLogic::run.minuti_passati, 0);
        EXPECT_TRUE(GameLogic::run.banished_weapon_ids.empty());
        EXPECT_TRUE(GameLogic::run.banished_class_ids.empty());
        EXPECT_FALSE(GameLogic::run.Paused);
        EXPECT_FALSE(GameLogic::process.ChangingScene);
        ASSERT_NE(LevelSettings::Instance, nullptr);
        engine->set_time_scale(1.0f);
        frames(1);  // the newcomer's object is gone
        EXPECT_TRUE(LevelSettings::Instance->IsInitialized());
        EXPECT_EQ(controllers(), 1u);
    }
}

// Checks the counters at a point where their cycles line up again and then shortly after it. The
// first frame runs step 0, so the 3000 frames that follow end on index 3000, not 2999.
TEST_F(GameLogicTest, RoundsAndGameClockAfter3000Steps) {
    start_in_level();
    frames(1);
    EXPECT_EQ(GameLogic::run.frame_index, 0);
    EXPECT_EQ(GameLogic::run.secondi_passati, 0);
    frames(3000);
    EXPECT_EQ(GameLogic::run.frame_index, 3000);
    // 3000 steps at 50 per second are 60 seconds, which is also the first full minute. 3000
    // divides evenly by 50, 3 and 12, so the cycles checked below stand at their start.
    EXPECT_EQ(GameLogic::run.secondi_passati, 60);
    EXPECT_EQ(GameLogic::run.minuti_passati, 1);
    EXPECT_EQ(GameLogic::run.slow_second_update_round, FixedUpdateRounds::Base);
    EXPECT_EQ(GameLogic::run.slow3_update_index, 0);
    EXPECT_EQ(GameLogic::run.slow12_update_index, 0);
    // Index 3007 leaves a remainder of 7 by 50, 1 by 3, 1 by 6 and 7 by 12, which are the
    // positions expected below.
    frames(7);
    EXPECT_EQ(GameLogic::run.slow_second_update_index, 7);
    EXPECT_EQ(GameLogic::run.slow3_update_round, FixedUpdate3Rounds::UpdateDamages);
    EXPECT_EQ(GameLogic::run.slow6_update_index, 1);
    EXPECT_EQ(GameLogic::run.slow12_update_index, 7);
    // 1 + 3000 + 7 = 3008 steps of 0.02 s make 60.16 s. The total is a float, so it is compared
    // with a tolerance.
    EXPECT_NEAR(GameLogic::run.total_seconds_passed_for_play_f, 3008 * 0.02f, 0.01f);
}

TEST_F(GameLogicTest, PhysicsAndLevelUpdateRunOncePerRenderedFrame) {
    eng::PhysicsWorld world;
    start_in_level();
    eng::GameObject* ball = eng::GameObject::create("Ball");
    auto* body = ball->add_component<eng::Rigidbody2D>();
    // Without gravity the velocity of 1 unit per second alone moves the body, so x directly shows
    // how much time physics has simulated.
    body->set_gravity_scale(0.0f);
    body->set_velocity({1.0f, 0.0f});

    engine->step_frame(0.04f);  // two fixed steps, one physics step
    // The two fixed steps have indexes 0 and 1. Had physics run on both, the ball would stand at
    // 0.04 and not at 0.02.
    EXPECT_EQ(GameLogic::run.frame_index, 1);
    EXPECT_NEAR(ball->transform().position().x, 0.02f, 1e-5f);
    EXPECT_EQ(LevelSettings::Instance->level_update_count, 1);
    engine->step_frame(0.02f);
    EXPECT_NEAR(ball->transform().position().x, 0.04f, 1e-5f);
    EXPECT_EQ(LevelSettings::Instance->level_update_count, 2);
}

TEST_F(GameLogicTest, PauseStopsTheClockAndSlowMotionStretchesIt) {
    start_in_level();
    frames(5);
    // Pausing twice must not stack: the single UnPause below has to end it.
    GameLogic::Pause();
    GameLogic::Pause();
    EXPECT_TRUE(GameLogic::run.Paused);
    EXPECT_FLOAT_EQ(engine->time_scale(), 0.0f);
    EXPECT_FLOAT_EQ(GameLogic::process.GamePlayFixedDeltaTime, 0.0f);
    // Five frames from -1 give index 4. Comparing with the saved value keeps the checks below
    // independent of that number.
    const int at = GameLogic::run.frame_index;
    frames(50);
    EXPECT_EQ(GameLogic::run.frame_index, at);
    GameLogic::UnPause();
    EXPECT_FALSE(GameLogic::run.Paused);
    frames(1);
    EXPECT_EQ(GameLogic::run.frame_index, at + 1);

    // At factor 2 time runs at half speed, so four frames of 0.02 s bring 0.04 s of game time, or
    // two steps: from at + 1 to at + 3.
    GameLogic::Slowmo(2);
    EXPECT_FLOAT_EQ(engine->time_scale(), 0.5f);
    EXPECT_FLOAT_EQ(GameLogic::process.GamePlayFixedDeltaTime, 0.01f);
    frames(4);
    EXPECT_EQ(GameLogic::run.frame_index, at + 3);
    // UnPause puts the time scale back to 1 but leaves s_currentSloMo at 2, and CanPause keeps
    // refusing as long as that slow motion is recorded.
    GameLogic::UnPause();  // slow motion is not restored
    EXPECT_EQ(GameLogic::process.s_currentSloMo, 2);
    EXPECT_FALSE(GameLogic::CanPause());
    EXPECT_FLOAT_EQ(engine->time_scale(), 1.0f);
}

TEST_F(GameLogicTest, NoPauseOnceTheVictoryHasBegun) {
    start_in_level();
    frames(1);
    EXPECT_TRUE(GameLogic::CanPause());
    GameLogic::run.victory_begun = true;
    EXPECT_FALSE(GameLogic::CanPause());
    // The flag is static state and does not go away with the test object, so it is put back by
    // hand.
    GameLogic::run.victory_begun = false;
}

// Scheduled operations are worked off before instance jobs, and both queues are drained until
// empty. An entry added by a running callback is therefore handled in the same step, after those
// already waiting.
TEST_F(GameLogicTest, QueuedWorkQueuedMeanwhileRunsInTheSameStep) {
    start_in_level();
    auto spark = std::make_unique<eng::GameObject>("Spark");
    // The template's scale is multiplied by the job's: 2 * 3 = 6 on x, as checked in the callback.
    // A scale of 1 here could not tell multiplying from replacing.
    spark->transform().set_local_scale({2, 2});
    eng::GameObject& tpl = engine->templates().add("Spark", std::move(spark));

    std::vector<std::string> order;
    GameLogic::process.ScheduledOperations.push_back([&] {
        order.push_back("op1");
        GameLogic::process.ScheduledOperations.push_back([&] { order.push_back("op2"); });
    });
    auto& job = GameLogic::QueueInstanceJob(&tpl, {1, 2, 0}, {0, 0, 90}, {3, 1, 1});
    // The action can be attached after queueing because the queue is not worked off before the
    // next frame. It captures locals by reference, so it has to run before the test returns.
    job.action = [&](eng::GameObject* go) {
        order.push_back("job1");
        EXPECT_FLOAT_EQ(go->transform().position().x, 1.0f);
        EXPECT_FLOAT_EQ(go->transform().local_scale().x, 6.0f);
        EXPECT_FLOAT_EQ(go->transform().rotation(), 90.0f);
        GameLogic::QueueInstanceJob(&tpl, {}, {}, {1, 1, 1}).action = [&](eng::GameObject*) {
            order.push_back("job2");
        };
    };
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"op1", "op2", "job1", "job2"}));
    EXPECT_TRUE(GameLogic::Instance->InstantiateJobQueue.empty());
}

TEST_F(GameLogicTest, QueuedEnemiesComeFromTheLevelsFactoryWithTheJobsWeaponData) {
    start_in_level();
    // Lets the level have its first frame before an enemy is queued.
    frames(1);
    LevelSettings& level = *LevelSettings::Instance;
    auto grunt = std::make_unique<eng::GameObject>("Grunt");
    grunt->set_tag("Enemy");
    grunt->transform().set_local_scale({2, 2});
    // Template and job deliberately disagree: z is 5 here and 7 in the job, scale is 2 against 5,
    // rotation 0 against 90. The checks below can thus tell which source each value came from.
    grunt->transform().set_local_z(5.0f);
    grunt->add_component<eng::SpriteRenderer>();
    grunt->add_component<EnemyLogic>()->speedVariance = 0.0f;
    grunt->add_component<WeaponController>();
    auto gun = std::make_unique<eng::GameObject>("Gun");
    gun->add_component<WeaponController>();
    // An inactive child weapon; a search that skipped inactive objects would find one weapon
    // instead of two and leave this one without the job's data.
    gun->set_active(false);
    grunt->transform().adopt(std::move(gun));
    eng::GameObject& tpl = engine->templates().add("Grunt", std::move(grunt));

    auto data = std::make_shared<WeaponStats>();
    eng::GameObject* made = nullptr;
    auto& job = GameLogic::QueueInstanceJob(&tpl, {3, 4, 7}, {0, 0, 90}, {5, 5, 1}, data);
    job.action = [&](eng::GameObject* go) { made = go; };
    frames(1);
    // Still null if the job never ran or its action was not called, so nothing below works on a
    // missing object.
    ASSERT_NE(made, nullptr);
    EnemyLogic* e = made->get_component<EnemyLogic>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(level.registry.all_enemies.contains(e));
    // The factory's placement: x and y of the job, on z 0; no scale or rotation.
    EXPECT_FLOAT_EQ(made->transform().local_z(), 0.0f);
    EXPECT_EQ(made->transform().position(), (eng::Vec2{3, 4}));
    EXPECT_FLOAT_EQ(made->transform().local_scale().x, 2.0f);
    EXPECT_FLOAT_EQ(made->transform().rotation(), 0.0f);
    // Every weapon of the new object, inactive ones included, is a sub-weapon of the job's.
    auto weapons = made->get_components_in_children<WeaponController>(true);
    // One weapon on the root and one on the Gun child. Asserting the size first keeps the loop
    // from passing over an empty list.
    ASSERT_EQ(weapons.size(), 2u);
    for (WeaponController* w : weapons) {
        // Compares pointers: the weapon's data has to lead back to the very WeaponStats handed to
        // the job, and an equal copy would fail.
        EXPECT_EQ(w->data()->originalData(), data);
        EXPECT_EQ(w->data()->subWeaponType, SubWeaponType::ReplacePrefabOnDestroyWeapon);
    }
}

TEST_F(GameLogicTest, TheLevelsFirstFrameForgetsUnlocksAnnouncedBeforeTheRun) {
    start_in_level();
    ASSERT_FALSE(GameLogic::profile.game_classes.empty());
    // Borrows an existing class as the announced unlock; the list holds plain pointers, and the
    // profile's class list remains the owner.
    GameLogic::profile.challenges_completed.push_back(GameLogic::profile.game_classes.front().get());
    GameLogic::profile.some_challenges_completed = true;
    frames(1);
    ASSERT_TRUE(LevelSettings::Instance->IsInitialized());
    EXPECT_TRUE(GameLogic::profile.challenges_completed.empty());
    EXPECT_TRUE(GameLogic::profile.some_challenges_completed);  // the title screen clears the flag
}

// Covers how each kind of stored value is taken over by the start-up. The values are written
// through a separate store in the same folder, whose scope closes before the game loads.
TEST_F(GameLogicTest, StoredValuesAreReadAtStartUp) {
    {
        eng::PrefsStore s;
        eng::PrefsConfig c;
        c.folder = dir.string();
        ASSERT_TRUE(s.open(c));
        s.set_float("totalTime", 100.0f);
        // Splitting keeps empty parts: "a,,b" becomes "a", "" and "b", so positions in the list
        // are not shifted.
        s.set_string("AllObjectSavedOnMap", "a,,b");
        s.set_int("selected_hero_id", 4);
        s.set_string("selected_level_name", "Level1");
        s.set_string("SavedScene", R"({"level_id": 1, "player_id": 4})");
        s.save();
    }
    start_in_level();
    EXPECT_DOUBLE_EQ(GameLogic::playtime(), 100.0);
    EXPECT_EQ(GameLogic::profile.listMapSavedObjects, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(GameLogic::profile.selected_hero_id, 4);
    EXPECT_EQ(GameLogic::profile.selected_level_name, "Level1");
    // The saved run moves from the store into state_to_load and its key is removed, so it can be
    // picked up just once.
    ASSERT_TRUE(GameLogic::Instance->state_to_load.has_value());
    EXPECT_EQ(GameLogic::Instance->state_to_load->level_id, 1);
    EXPECT_FALSE(SaveSystem::HasKey("SavedScene"));
}

// The stored volumes come with the title; a game started directly in a level keeps the defaults.
class StoredVolumesTest : public GameLogicTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoredVolumesTest, AreLoadedFromTheTitleOnly) {
    {
        eng::PrefsStore s;
        eng::PrefsConfig c;
        c.folder = dir.string();
        ASSERT_TRUE(s.open(c));
        s.set_float("VolumeBG", 0.3f);
        s.set_float("VolumeEffect", 0.4f);
        s.save();
    }
    // Turned into a std::string so that the comparison with "TitleScreen" below looks at the text
    // and not at two char pointers.
    const std::string scene = GetParam();
    engine->scenes().load_scene_now(scene);
    frames(1);
    ASSERT_TRUE(GameLogic::Instance && GameLogic::Instance->ServicesInitialized);
    const bool title = scene == "TitleScreen";
    // The level start gets 0, the default in the options, although 0.3 and 0.4 are in the store.
    EXPECT_FLOAT_EQ(GameOptions::Instance()->BG_volume, title ? 0.3f : 0.0f);
    EXPECT_FLOAT_EQ(GameOptions::Instance()->effect_volume, title ? 0.4f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(StartScenes, StoredVolumesTest, ::testing::Values("TitleScreen", "Level1"));

// A stored run that does not parse must not stop the start-up. It is logged and its key removed,
// so the next start does not meet it again.
TEST_F(GameLogicTest, UnreadableSavedRunIsDroppedAndStartUpGoesOn) {
    write_store({{"SavedScene", "{not json"}});
    start_in_level();
    EXPECT_FALSE(GameLogic::Instance->state_to_load.has_value());
    EXPECT_FALSE(SaveSystem::HasKey("SavedScene"));
    EXPECT_TRUE(logged("Saved run unreadable"));
}

TEST_F(GameLogicTest, UnreadableSaveFileStillStartsTheGame) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the game reads the file.
    std::ofstream(save_path()) << "\x01garbage";
    start_in_level();
    EXPECT_TRUE(SaveSystem::Initialized);
    // The start-up goes on with a usable store, and a backup file exists at LastBackupPath.
    EXPECT_TRUE(std::filesystem::exists(SaveSystem::LastBackupPath));
    frames(10);
    EXPECT_EQ(GameLogic::run.frame_index, 9);
    // An immediate save needs no further frames, so the file can be looked for right after it.
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate);
    EXPECT_TRUE(std::filesystem::exists(save_path()));
}

TEST(GameLogicHeroChoice, UnknownOrNoSelectionFallsBackToTheLowestPriority) {
    // Each entry is an id followed by a priority. Ids 7 and 9 share the lowest priority, 0, and
    // the earlier one wins, so both -1 and the unknown 42 give index 1. A known id gives its own
    // position: 5 gives 0 and 9 gives 2.
    const std::vector<GameLogic::HeroEntry> heroes = {{5, 2}, {7, 0}, {9, 0}};
    struct Case {
        int selected;
        int index;
    };
    for (Case c : {Case{5, 0}, Case{9, 2}, Case{-1, 1}, Case{42, 1}}) {
        SCOPED_TRACE(c.selected);
        EXPECT_EQ(GameLogic::HeroTemplateIndex(heroes, c.selected), c.index);
    }
    // With no heroes there is nothing to fall back to, and -1 says so; callers have to check
    // before indexing.
    EXPECT_EQ(GameLogic::HeroTemplateIndex({}, 3), -1);
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

TEST_F(GameLogicTest, HandOverAppliesTheQualityPreset) {
    start_in_level();
    EXPECT_TRUE(PerformanceOptions::LightingEnabled);  // Standard
    EXPECT_FALSE(PerformanceOptions::PostProcessing);

    struct Case {
        GameOptions::PerformanceMode mode;
        bool lighting, post, shaders, show_damage;
    };
    // These stored choices count in Custom mode alone: lighting goes off, and HideDamage true
    // turns ShowDamage to false. Performance and Quality ignore them, which is why Quality still
    // has lighting on.
    SaveSystem::SetBoolean("LightingEnabled", false);
    SaveSystem::SetBoolean("HideDamage", true);
    // The order of the rows matters: Automatic leaves the options as they are, so its expected
    // values are those of the Custom row before it.
    const std::vector<Case> cases = {
        {GameOptions::PerformanceMode::Performance, false, false, false, true},
        {GameOptions::PerformanceMode::Quality, true, true, false, true},
        {GameOptions::PerformanceMode::Custom, false, true, true, false},
        {GameOptions::PerformanceMode::Automatic, false, true, true, false},  // unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameOptions::Instance()->performanceMode = c.mode;
        GameLogic::process.ChangingScene = true;
        // The load is carried out during the frame that follows, and the preset is applied in its
        // hand-over, so the options must be set before this.
        engine->scenes().load_scene("Level1");
        frames(1);
        EXPECT_EQ(PerformanceOptions::LightingEnabled, c.lighting);
        EXPECT_EQ(PerformanceOptions::PostProcessing, c.post);
        EXPECT_EQ(PerformanceOptions::ShowDestructableShaders, c.shaders);
        EXPECT_EQ(PerformanceOptions::ShowDamage, c.show_damage);
    }
    // The last row leaves this static option at false, and tests that run later would see it.
    PerformanceOptions::ShowDamage = true;
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

// Puts a minimal scene in place of the real ones: one controller whose catalogue holds a single
// template with the scene name Level1. The template is registered before any scene is loaded,
// because the JSON refers to it by name.
class FirstLevelTest : public GameLogicTest {
protected:
    void SetUp() override {
        GameLogicTest::SetUp();
        auto level = std::make_unique<eng::GameObject>("LevelA");
        level->add_component<LevelSettings>()->SceneName = "Level1";
        engine->templates().add("LevelA", std::move(level));
        engine->scenes().set_scene_source([](const std::string& name, std::string& file) {
            file = name + " (test)";
            return nlohmann::json::parse(R"({"objects": [{"name": "GameLogic", "components": [
                {"type": "GameLogic", "mapObjects": ["template:LevelA"], "debugLocale": "#none"}]}]})");
        });
    }
};

// With no stored key, the first catalogue entry is selected in memory only. Nothing is written,
// and the counter stays at -1, which means that no save is requested.
TEST_F(FirstLevelTest, FirstLaunchSelectsTheFirstLevelWithoutASave) {
    engine->scenes().load_scene_now("Level1");
    EXPECT_EQ(GameLogic::profile.selected_level_name, "Level1");
    EXPECT_FALSE(SaveSystem::HasKey("selected_level_name"));
    EXPECT_EQ(SaveSystem::_saveRequestedCounter, -1);
}

// A key that holds just spaces counts as no selection, but here the replacement is also stored.
// The request counter at 0 means that the save is due, and the next frame performs it.
TEST_F(FirstLevelTest, ABlankStoredLevelIsReplacedAndStored) {
    write_store({{"selected_level_name", "  "}});
    engine->scenes().load_scene_now("Level1");
    EXPECT_EQ(GameLogic::profile.selected_level_name, "Level1");
    EXPECT_EQ(SaveSystem::GetString("selected_level_name"), "Level1");
    EXPECT_EQ(SaveSystem::_saveRequestedCounter, 0);
    frames(1);
    EXPECT_EQ(SaveSystem::SaveCount, 1);
}

}  // namespace
}  // namespace vexlo


namespace vexlo {
namespace {

TEST_F(GameLogicTest, DebugOverrideNeedsDebugModeAndAHeldControl) {
    eng::InputSystem input(engine.get());
    auto& kb = input.add_device("Keyboard");
    auto& pad = input.add_device("Gamepad");
    GameLogic::process.DebugMode = true;
    EXPECT_FALSE(GameLogic::GetDebugOverrideInput());
    input.queue_button(kb, "leftCtrl", true);
    // Queued input takes effect when the system is updated, so each change needs an update before
    // it can be read.
    input.update();
    EXPECT_TRUE(GameLogic::GetDebugOverrideInput());
    GameLogic::process.DebugMode = false;
    EXPECT_FALSE(GameLogic::GetDebugOverrideInput());
    GameLogic::process.DebugMode = true;
    // Releases the key first, so that the trigger alone decides. At 0.4 it does not count as held,
    // at 0.6 it does; the threshold lies between the two.
    input.queue_button(kb, "leftCtrl", false);
    input.queue_value(pad, "leftTrigger", 0.4f);
    input.update();
    EXPECT_FALSE(GameLogic::GetDebugOverrideInput());
    input.queue_value(pad, "leftTrigger", 0.6f);
    input.update();
    EXPECT_TRUE(GameLogic::GetDebugOverrideInput());
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

TEST_F(GameLogicTest, ChineseAndRussianLocalesSwitchEveryTextsFont) {
    engine->scenes().load_scene_now("TitleScreen");
    frames(1);
    // A text of the title's menu, and the start-up's text in the world (inactive).
    auto* title = ExtensionMethods::FindChildByNameRecursive(engine->scenes().find("Canvas"), "xVersion")->get_component<eng::ui::Text>();
    auto* loading = engine->scenes().find("Loading")->get_component<eng::TextRenderer>();
    // The change reaches existing texts at once, with no frame in between, and includes the
    // inactive one in the world.
    LocalizationHelper::SetGameLocale("zh-Hans");
    EXPECT_EQ(title->font_in_use(), "WenQuanYi Micro Hei");
    EXPECT_EQ(loading->font, "WenQuanYi Micro Hei");
    LocalizationHelper::SetGameLocale("ru");
    EXPECT_EQ(title->font_in_use(), "DejaVu Sans");

    // A scene loaded while Chinese is selected gets the Chinese font at the hand-over.
    LocalizationHelper::SetGameLocale("zh-Hans");
    GameLogic::process.ChangingScene = true;
    engine->scenes().load_scene("TitleScreen");
    frames(1);
    // The reload builds new objects, so the text is looked up again; the pointers taken earlier
    // belong to the scene that was replaced.
    EXPECT_EQ(engine->scenes().find("Loading")->get_component<eng::TextRenderer>()->font, "WenQuanYi Micro Hei");
    EXPECT_TRUE(engine->scenes().find("Canvas")->active_self());
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

// A frame of 0.04 s runs two steps, and round 6 is placed on the second of them. Work that looked
// at just the first step of a frame would see 5 and miss the round.
TEST_F(GameLogicTest, StatisticsRunOnRoundSixEvenOnALaterStepOfAFrame) {
    start_in_level();
    engine->step_frame(0.02f);                      // step 0
    for (int i = 0; i < 2; ++i) engine->step_frame(0.04f);  // steps 1-2, 3-4
    Statistics::WeaponNotChosen(12);                // changed statistics wait for round 6
    // Clears any earlier request, so the value read below can only come from round 6.
    SaveSystem::_saveRequestedCounter = -1;
    engine->step_frame(0.04f);                      // step 5, then step 6 as the frame's second
    EXPECT_EQ(GameLogic::run.slow_second_update_index, 6);
    // Ten seconds' worth of steps: 10 * 50 = 500.
    EXPECT_EQ(SaveSystem::_saveRequestedCounter, 10 * GameLogic::process.FixedFps);
    EXPECT_TRUE(SaveSystem::HasKey("AllTrackedAnalitycsWeaponNotChosenCounters"));
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

// Every way out writes what is stored, a save still counting down included.
TEST_F(GameLogicTest, ClosingTheApplicationSavesThroughTheEngineQuitPath) {
    enum class How { Close, Signal, Interrupt, Quit, F6Tap };
    struct Case {
        const char* name;
        const char* scene;
        How how;
        int uploads;  // the level saves with an upload, elsewhere a plain save
    };
    const std::vector<Case> cases = {
        {"window closed in a level", "Level1", How::Close, 1},
        {"SIGTERM in a level", "Level1", How::Signal, 1},
        {"F6 tapped within one frame", "Level1", How::F6Tap, 1},
        {"window closed on the title", "TitleScreen", How::Close, 0},
        {"SIGTERM on the title", "TitleScreen", How::Signal, 0},
        {"SIGINT in a level", "Level1", How::Interrupt, 1},
        {"SIGINT on the title", "TitleScreen", How::Interrupt, 0},
        {"quit in a level", "Level1", How::Quit, 0},
        {"quit on the title", "TitleScreen", How::Quit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends by destroying the engine, so the fixture is rebuilt by hand. On the first
        // pass this undoes the set-up that the test framework has already done.
        TearDown();
        SetUp();
        auto input = std::make_unique<eng::InputSystem>(engine.get());
        eng::InputDevice& kb = input->add_device("Keyboard");
        int uploads = 0;
        // Counts uploads in place of sending them; the expected number tells a save with an upload
        // from a plain one.
        ServiceWrapper::Uploader = [&](const std::string&) { ++uploads; };
        engine->scenes().load_scene_now(c.scene);
        frames(2);
        ASSERT_TRUE(SaveSystem::Initialized);
        // Waits until the start-up's saves are finished; one that completed later would be counted
        // after the reset below.
        SaveSystem::WaitForSaves();
        uploads = 0;  // start-up's own saves
        SaveSystem::SetInt("TotalEnemyDefeated", 99);  // changed, no save asked for
        // change_gold takes a difference, so subtracting the present amount lands on 321 whatever
        // the profile started with.
        GameLogic::profile.change_gold(321.0f - GameLogic::profile.gold);  // saved in ten seconds
        // Makes sure that the delayed save is still pending, so the values found at the end must
        // have been written by the shutdown.
        ASSERT_GT(SaveSystem::_saveRequestedCounter, 0);
        switch (c.how) {
            case How::Close:
                engine->request_close();
                break;
            case How::Signal:
                // The handler has to be in place before the signal is raised, as the default
                // action would end the test process. The frame then lets the engine notice the
                // signal.
                eng::Engine::watch_termination_signal();
                std::raise(SIGTERM);
                frames(1);
                std::signal(SIGTERM, SIG_DFL);
                break;
            case How::Interrupt:
                eng::Engine::watch_termination_signal();
                std::raise(SIGINT);
                frames(1);
                std::signal(SIGTERM, SIG_DFL);
                std::signal(SIGINT, SIG_DFL);
                break;
            case How::Quit:
                eng::Application::quit();
                break;
            case How::F6Tap:
                // Press and release are both queued before the frame, so the key is already up
                // when the frame ends; the tap must still be noticed.
                input->queue_button(kb, "f6", true);
                input->queue_button(kb, "f6", false);
                frames(1);
                break;
        }
        EXPECT_TRUE(engine->quit_requested());
        // The input system was built on a pointer to the engine, so it goes first.
        input.reset();
        engine.reset();  // the end of the loop: waits for the save
        EXPECT_EQ(uploads, c.uploads);

        // Drops the static state, so the values below are read from disk by a fresh store and not
        // from memory.
        SaveSystem::Reset();
        eng::PrefsStore s;
        eng::PrefsConfig cfg;
        cfg.folder = dir.string();
        ASSERT_TRUE(s.open(cfg));
        EXPECT_EQ(s.get_int("Persistent_PlayerGold"), 321);
        EXPECT_EQ(s.get_int("TotalEnemyDefeated"), 99);
    }
}

// A slow motion whose restore died with the old scene's tweens would keep CanPause
// false for good: the hand-over ends it.
TEST_F(GameLogicTest, SceneHandOverEndsASlowMotionCutShort) {
    start_in_level();
    GameLogic::Slowmo(3);
    EXPECT_FALSE(GameLogic::CanPause());
    GameLogic::process.ChangingScene = true;
    engine->scenes().load_scene("Level1");
    frames(1);
    // 1 is normal speed, the one value at which CanPause lets a pause through here.
    EXPECT_EQ(GameLogic::process.s_currentSloMo, 1);
    EXPECT_FLOAT_EQ(engine->time_scale(), 1.0f);
    EXPECT_TRUE(GameLogic::CanPause());
}

}  // namespace
}  // namespace vexlo
