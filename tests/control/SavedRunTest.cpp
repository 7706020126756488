/*
 * Checks that a run in progress can be written to a snapshot and resumed from it, at three depths.
 * The form tests turn a LevelStateManager into text and back without an engine; the level tests
 * feed snapshots to LevelStateRestore in a small built level; the whole-run tests play real
 * scenes, save through SaveSystem and load again. State travels from level and hero through
 * LevelStateCapture into text, into the stored key, then through ReadStored and state_to_load into
 * the next level. GameLogic and Statistics hold static state that outlives a scene, so tests clear
 * or set it before relying on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "actors/CollectibleLogic.h"
#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/SimpleGameObject.h"
#include "actors/WeaponController.h"
#include "control/Game_Equip.h"
#include "control/LevelFixture.h"
#include "control/LevelStateCapture.h"
#include "control/LevelStateManager.h"
#include "control/LevelStateRestore.h"
#include "control/SpineFixture.h"
#include "control/Statistics.h"
#include "control/TriggeredAction.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsReader.h"
#include "foundations/SaveSystem.h"
#include "support/LogCapture.h"

namespace vexlo {
namespace {

using Obj = LevelStateManager::SavedObject;

// ---- The stored form ------------------------------------------------------------------

TEST(SavedRunFormTest, MembersComeInTheirOrderAndDictionariesAsKeysAndValues) {
    // Each container gets only one or two entries, enough to show its written shape. The members
    // left alone must still appear in the text, since the key list below names them as well.
    LevelStateManager s;
    Obj e;
    e.id = 5;
    e.hp = 12.5f;
    e.enemyChanges = EnemyChanges{};
    s.enemies.push_back(e);
    s.statistics.weapon_damage = {{101, 40}, {102, 7}};
    s.statistics.dropped_collectables_by_id = {{3, 12}};
    s.statistics.current_game_collected_collectables_by_id = {{7, 4}};
    s.weapons_owned = {{101, 3}};
    // The ordered variant keeps members as they stand in the text. Plain nlohmann::json sorts them
    // by name, and the order check below would then compare the sorted names instead of what was
    // written.
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(s.ToText());
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> expected = {
        "enemies", "collectables", "simpleGameObjects", "destructables", "num_enemies_defeated", "level_reached",
        "gold_earned", "time_survived", "damage", "weapon_damage", "weapon_acquired_times", "weapon_damage_advanced",
        "weapon_acquired_times_advanced", "weapon_upgraded_advanced", "dropped_collectables_by_id",
        "current_game_collected_collectables_by_id", "level_id", "player_id", "player_hp", "player_exp",
        "player_nextexp", "player_position", "weapons_owned", "weapons_banished", "num_banish_weapon",
        "classes_owned", "classes_banished", "num_banish_class", "banish_amount", "reroll_amount", "secondi_passati",
        "time_saved_ticks", "data_version"};
    EXPECT_EQ(keys, expected);
    std::vector<std::string> obj_keys;
    for (auto it = j["enemies"][0].begin(); it != j["enemies"][0].end(); ++it) obj_keys.push_back(it.key());
    // The object's members have a fixed order too. The enemyChanges entry is present here because
    // the optional was set above, even though it holds only default values.
    EXPECT_EQ(obj_keys, (std::vector<std::string>{"type", "id", "hp", "position", "direction", "timer", "enemyChanges",
                                                  "quantity"}));
    // A dictionary becomes two parallel arrays: 101 to 40 and 102 to 7 are split into keys 101,
    // 102 and values 40, 7, so a value belongs to the key at the same index.
    EXPECT_EQ(j["weapon_damage"].dump(), R"({"keys":[101,102],"values":[40,7]})");
    EXPECT_EQ(j["dropped_collectables_by_id"].dump(), R"({"keys":[3],"values":[12]})");
    // Owned weapons are not a dictionary but a list of objects. The pair is built with the id
    // first and the level second, yet the level is written first.
    EXPECT_EQ(j["weapons_owned"].dump(), R"([{"level":3,"unique_id":101}])");
    EXPECT_EQ(j["enemies"][0]["position"].dump(), R"({"x":0.0,"y":0.0,"z":0.0})");

    const LevelStateManager back = LevelStateManager::FromText(s.ToText());
    EXPECT_EQ(back.statistics.weapon_damage, s.statistics.weapon_damage);
    EXPECT_EQ(back.statistics.dropped_collectables_by_id, s.statistics.dropped_collectables_by_id);
    EXPECT_EQ(back.statistics.current_game_collected_collectables_by_id, s.statistics.current_game_collected_collectables_by_id);
    ASSERT_EQ(back.enemies.size(), 1u);
    EXPECT_EQ(back.enemies[0].hp, 12.5f);
    // An optional that is set but holds only defaults must come back as set, because having no
    // changes at all is a different state from having empty ones.
    EXPECT_TRUE(back.enemies[0].enemyChanges.has_value());
    // An older snapshot wrote the counting lists as empty objects.
    EXPECT_TRUE(LevelStateManager::FromText(R"({"dropped_collectables_by_id": {}})").statistics.dropped_collectables_by_id.empty());
}

// A snapshot stored before snapshots carried a data version.
TEST(SavedRunFormTest, AnUnversionedStoredSnapshotLoadsWhole) {
    std::ifstream in(std::string(VEXLO_SOURCE_DIR) + "/tests/control/fixtures/saved_run_unversioned.json");
    ASSERT_TRUE(in);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named text instead of reading the file into a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testing_support::LogCapture log;
    const LevelStateManager s = LevelStateManager::FromText(text);
    // Loading the old form has to be silent as well as correct. A skipped or mistyped member that
    // left a line in the log would fail here even if the values checked below were fine.
    EXPECT_TRUE(log.lines.empty()) << log.all();
    ASSERT_EQ(s.enemies.size(), 2u);
    ASSERT_TRUE(s.enemies[0].enemyChanges.has_value());
    EXPECT_EQ(s.enemies[0].enemyChanges->speed_percent, -5);
    EXPECT_FALSE(s.enemies[1].enemyChanges.has_value());
    EXPECT_EQ(s.collectables.at(0).type, Obj::ObjectType::Gold);
    // This id is far above 4294967295, the largest unsigned 32-bit value, so it only survives when
    // ids are read as 64 bits.
    EXPECT_EQ(s.simpleGameObjects.at(0).id, 20015998304444LL);
    EXPECT_EQ(s.statistics.dropped_collectables_by_id, (LevelStateManager::MyDictionaryIntInt{{3, 12}, {7, 4}}));
    EXPECT_EQ(s.statistics.damage, 950.5f);
    EXPECT_EQ(s.classes_owned, (std::vector<LevelStateManager::IdLevel>{{11, 2}}));
    EXPECT_EQ(s.time_saved_ticks, 639030000000000000LL);
    // Every member comes back as it was stored.
    nlohmann::json again = s.ToJson();
    // Writing stamps the current version, which the stored file lacks. It is checked and then
    // erased, so that the comparison with the original text covers the remaining members only.
    // Member order plays no part in it, as nlohmann::json keeps its members sorted.
    EXPECT_EQ(again["data_version"], LevelStateManager::DataVersion);
    again.erase("data_version");
    EXPECT_EQ(again, nlohmann::json::parse(text));
}

TEST(SavedRunFormTest, ASnapshotIsReadByItsVersionAndANewerOneIsRefused) {
    const std::string newer = std::to_string(LevelStateManager::DataVersion + 1);
    struct Case {
        std::string version;  // "" : none
        bool reads;
    };
    // No version at all, 0 and 1 are readable. One above the current version is refused, and so is
    // anything that is not a whole non-negative number: a string, a negative number or a fraction.
    const Case cases[] = {{"", true}, {"0", true}, {"1", true}, {newer, false}, {"\"1\"", false}, {"-1", false}, {"1.5", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The version is pasted in as raw JSON, which is how the quoted case becomes a string.
        // With version 1.5 the text reads {"secondi_passati": 42, "data_version": 1.5}; with an
        // empty version the member is left out.
        const std::string text = R"({"secondi_passati": 42)" + (c.version.empty() ? "" : ", \"data_version\": " + c.version) + "}";
        if (c.reads) { EXPECT_EQ(LevelStateManager::FromText(text).secondi_passati, 42); }
        else EXPECT_THROW(LevelStateManager::FromText(text), std::runtime_error);
    }
    // The loop accepts any runtime_error, while this asks for the narrower type. The difference
    // matters to readers of the store: a newer snapshot is kept there, a broken one is thrown
    // away, as a later test shows.
    EXPECT_THROW(LevelStateManager::FromText(R"({"data_version": )" + newer + "}"), LevelStateManager::NewerVersion);
}

TEST(SavedRunFormTest, TransformingPickupIdsKeepTheirSixtyFourBits) {
    LevelStateManager s;
    Obj o;
    o.type = Obj::ObjectType::Chest;
    // The value needs more than 32 bits. Cut to its low half it would become 0x56789ABC, and the
    // restored object would no longer match the one in the scene.
    o.id = 0x1234'5678'9ABCLL;
    s.simpleGameObjects.push_back(o);
    // Cut to 32 bits this one would be plain 1, an id that a different object could carry.
    s.destructables = {0x7000'0000'0001LL};
    const LevelStateManager back = LevelStateManager::FromText(s.ToText());
    ASSERT_EQ(back.simpleGameObjects.size(), 1u);
    EXPECT_EQ(back.simpleGameObjects[0].id, 0x1234'5678'9ABCLL);
    EXPECT_EQ(back.destructables, s.destructables);
}

TEST(SavedRunFormTest, BrokenEntriesAreSkippedAndTheRestReads) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void(const LevelStateManager&)> check;
    };
    // Damage stays local. For a repeated key the first value wins, so keys 1, 1, 2 with values 5,
    // 6, 7 give 1 to 5 and 2 to 7. For arrays of unequal length only the complete pairs count, so
    // three keys with one value give a single entry.
    const Case cases[] = {
        {"duplicate key", R"({"weapon_damage": {"keys": [1, 1, 2], "values": [5, 6, 7]}})",
         [](const LevelStateManager& s) { EXPECT_EQ(s.statistics.weapon_damage, (LevelStateManager::MyDictionaryIntInt{{1, 5}, {2, 7}})); }},
        {"unequal lengths", R"({"weapon_acquired_times": {"keys": [1, 2, 3], "values": [4]}})",
         [](const LevelStateManager& s) { EXPECT_EQ(s.statistics.weapon_acquired_times, (LevelStateManager::MyDictionaryIntInt{{1, 4}})); }},
        {"wrong kinds", R"({"secondi_passati": "abc", "enemies": 5, "player_hp": 9, "level_id": 1.5})",
         [](const LevelStateManager& s) {
             // A member of the wrong kind keeps its default and its neighbours are still read. A
             // whole number is accepted for the float player_hp, but 1.5 is not cut down to 1 for
             // the integer level_id.
             EXPECT_EQ(s.secondi_passati, 0);
             EXPECT_TRUE(s.enemies.empty());
             EXPECT_EQ(s.player_hp, 9.0f);
             EXPECT_EQ(s.level_id, 0);
         }},
        {"unknown object type", R"({"enemies": [{"type": 9, "id": 5}, {"type": 0, "id": 5, "hp": 3}, "x"]})",
         [](const LevelStateManager& s) {
             // Of the three entries only the middle one is kept: type 9 is no known object type
             // and the last entry is a string instead of an object.
             ASSERT_EQ(s.enemies.size(), 1u);
             EXPECT_EQ(s.enemies[0].hp, 3.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(LevelStateManager::FromText(c.text));
    }
    // Skipping stops at the outermost level. Text that does not parse, or whose root is an array
    // instead of an object, has nothing to salvage and throws.
    EXPECT_THROW(LevelStateManager::FromText("{not json"), std::runtime_error);
    EXPECT_THROW(LevelStateManager::FromText("[1, 2]"), std::runtime_error);
}

// ---- Restore into a level ----------------------------------------------------------------

class SavedRunLevelTest : public testing::LevelFixture {
protected:
    // The base set-up runs first because the template is added to what it prepares. Id 905 is the
    // link between the two sides: snapshots below name their enemies by it, and the restore finds
    // this template through it.
    void SetUp() override {
        LevelFixture::SetUp();
        enemy_template("SavedBat", [](EnemyLogic& e) { e.unique_id = 905; });
    }
    // The template must be registered before this is called, since the event keeps a bare pointer
    // into the engine's templates. The minimum of 2 is set for block events too, though only the
    // minimum mode is tested against it.
    static EnemySpawnEvent event(const std::string& tpl, EnemySpawnEvent::SpawnMode mode, int delay, int duration) {
        EnemySpawnEvent e;
        e.name = tpl + " event";
        e.enemyPrefab = &eng::Engine::get().templates().get(tpl);
        e.mode = mode;
        e.delaySeconds = delay;
        e.durationSeconds = duration;
        e.minimumCount = 2;
        return e;
    }
};

TEST_F(SavedRunLevelTest, WavesComeBackWhileTheirLongestEventRunsAndPastBlocksStayPlaced) {
    // The wave begins at second 60. Its events then cover 60 to 80, 70 to 90 and 85 to 90, so the
    // wave as a whole lasts until second 90.
    make_level([](LevelSettings& l) {
        EnemySpawnWave w;
        w.name = "Minute one";
        w.delayMinutes = 1;
        w.spawnEvents.push_back(event("SavedBat", EnemySpawnEvent::SpawnMode::KeepMinimumAmount, 0, 20));
        w.spawnEvents.push_back(event("SavedBat", EnemySpawnEvent::SpawnMode::SpawnBlock, 10, 20));
        w.spawnEvents.push_back(event("SavedBat", EnemySpawnEvent::SpawnMode::SpawnBlock, 25, 5));
        l.spawnWaves = {w};
    });
    struct Case {
        int t;
        size_t restored;
    };
    // Both ends of the span count as running: 60 and 90 bring the wave back, 59 and 91 do not.
    for (const Case c : {Case{59, 0}, Case{60, 1}, Case{90, 1}, Case{91, 0}}) {
        SCOPED_TRACE(c.t);
        // The list is emptied by hand before each restore, so that its size tells what this one
        // call added.
        level->waves.runningWaves.clear();
        GameLogic::run.secondi_passati = c.t;
        level->RestoreWave();
        ASSERT_EQ(level->waves.runningWaves.size(), c.restored);
    }
    level->waves.runningWaves.clear();
    // Second 75 is 15 seconds into the wave. The minimum event runs until 20, the first block's
    // moment at 10 has passed, and the second block's moment at 25 lies ahead.
    GameLogic::run.secondi_passati = 75;
    level->RestoreWave();
    const Game_Wave& w = *level->waves.runningWaves.at(0);
    EXPECT_FALSE(w.spawnEvents[0]->elapsed) << "a minimum keeps running";
    // Both flags are required. A past block that came back unmarked could be placed a second time
    // on top of the enemies restored from the snapshot.
    EXPECT_TRUE(w.spawnEvents[1]->elapsed && w.spawnEvents[1]->block_placed) << "its block was placed before the save";
    EXPECT_FALSE(w.spawnEvents[2]->elapsed) << "this block's second is still to come";
}

TEST_F(SavedRunLevelTest, RestoredEnemiesReplaceTheSceneOnesAndJoinAWaveThatKeepsAMinimum) {
    make_level([](LevelSettings& l) {
        EnemySpawnWave w;
        w.spawnEvents.push_back(event("SavedBat", EnemySpawnEvent::SpawnMode::KeepMinimumAmount, 0, 60));
        l.spawnWaves = {w};
    });
    frames(1);
    eng::GameObject* old = eng::instantiate(engine->templates().get("SavedBat"), {3, 3});
    level->RegisterRuntimeAddedEnemy(old->get_component<EnemyLogic>());
    // The reference turns false once its object is destroyed, so it can be asked later whether the
    // old enemy is gone. The bare pointer could not be used for that.
    eng::Ref<eng::GameObject> old_ref(old);
    LevelStateManager s;
    s.secondi_passati = 10;
    // The hit points double as the x position. That sets the three enemies apart in space and lets
    // the check below recognise them by value.
    for (float hp : {4.0f, 5.0f, 6.0f}) {
        Obj o;
        o.id = 905;
        o.hp = hp;
        o.position = {hp, 0.0f, 0.0f};
        s.enemies.push_back(o);
    }
    LevelStateRestore::Restore(s);
    // Destroyed objects leave the scene with the next frame, so the old enemy can only be checked
    // after one has run.
    frames(1);
    EXPECT_FALSE(old_ref) << "the scene's own enemy is gone";
    std::vector<float> hps;
    for (EnemyLogic* e : level->registry.all_enemies.live()) hps.push_back(e->hp());
    // Sorted because only the set of restored enemies matters here, not their order in the
    // registry.
    std::sort(hps.begin(), hps.end());
    EXPECT_EQ(hps, (std::vector<float>{4.0f, 5.0f, 6.0f}));
    ASSERT_EQ(level->waves.runningWaves.size(), 1u);
    // Three enemies come back but the event takes in two of them, as many as its minimumCount asks
    // for. The third lives on in the level without counting towards the event.
    EXPECT_EQ(level->waves.runningWaves[0]->spawnEvents[0]->Enemies.size(), 2u) << "up to the event's minimum of 2";
}

TEST_F(SavedRunLevelTest, ABrokenSnapshotStillGivesAPlayableRun) {
    make_level();
    frames(1);
    struct Case {
        const char* name;
        const char* text;
        size_t enemies;
    };
    // The last column is the number of enemies expected after the restore. In the first row id
    // 12345 has no template and is dropped, while 905 is known, which leaves one.
    const Case cases[] = {
        {"unknown enemy", R"({"enemies": [{"type": 0, "id": 12345, "hp": 3}, {"type": 0, "id": 905, "hp": 3}]})", 1},
        {"unknown pick-up and weapon",
         R"({"collectables": [{"type": 1, "id": 4242}], "weapons_owned": [{"level": 2, "unique_id": 77}],
             "classes_owned": [{"level": 1, "unique_id": 88}], "enemies": [{"type": 0, "id": 905, "hp": 3}]})",
         1},
        {"a chest among the pick-ups", R"({"collectables": [{"type": 4, "id": 1}], "secondi_passati": 30})", 0},
        {"nothing", R"({})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one level. Enemies from the previous case are destroyed and a frame is
        // run to let them go, otherwise they could add to this case's count.
        for (EnemyLogic* e : level->registry.all_enemies.live()) eng::destroy(&e->game_object());
        frames(1);
        // Emptied so that the single operation found after the restore is the one that the restore
        // itself scheduled.
        GameLogic::process.ScheduledOperations.clear();
        LevelStateRestore::Restore(LevelStateManager::FromText(c.text));
        // The flag has to be down again even when entries were dropped on the way; a restore that
        // left it up would look like one still under way.
        EXPECT_FALSE(LevelStateManager::loading);
        EXPECT_EQ(GameLogic::process.ScheduledOperations.size(), 1u) << "the pause at the next step";
        frames(1);
        EXPECT_EQ(level->registry.all_enemies.live().size(), c.enemies);
    }
}

TEST_F(SavedRunLevelTest, AnOpenedChestStaysOpenAndAClosedOneKeepsItsTimer) {
    // Ids past 32 bits whose low halves are those of plain small ids.
    constexpr int64_t kOpened = (int64_t{1} << 32) + 5, kClosed = (int64_t{1} << 32) + 6;
    // Builds a pick-up as a scene would hold it: tagged, with a fixed instance id, and with a
    // trigger that runs for 10 seconds.
    auto place = [](const char* name, int64_t id) {
        eng::GameObject* go = eng::GameObject::create(name);
        go->set_tag("Collectable");
        go->add_component<SimpleGameObject>()->MyInstanceId = id;
        auto* t = go->add_component<TriggeredAction>();
        t->trigger.type = ActivationTrigger::TriggerType::ElapsedTime;
        t->trigger.value1 = 10.0f;
        return go;
    };
    eng::GameObject* opened = place("Opened", kOpened);
    eng::GameObject* closed = place("Closed", kClosed);
    eng::GameObject* five = place("Five", 5);
    // The level is made after the objects are placed, so that its start finds them. The ids it
    // gathers are checked next, in the order of placing.
    make_level();
    frames(1);
    ASSERT_EQ(level->drops.drop_transforming_collectable_ids, (std::vector<int64_t>{kOpened, kClosed, 5}));
    // At 0.02 seconds a frame, 150 frames are 3 seconds, which leaves 7 of the 10 on the closed
    // chest.
    frames(150);
    eng::destroy(opened);
    frames(1);
    // The snapshot goes through text and back, so the test also covers the stored form of ids and
    // timers. The destroyed chest keeps its entry, marked by hit points of -1, which is how the
    // restore learns that it was opened.
    const LevelStateManager s = LevelStateManager::FromText(LevelStateCapture::Take(*level, *hero).ToText());
    ASSERT_EQ(s.simpleGameObjects.size(), 3u);
    EXPECT_EQ(s.simpleGameObjects[0].id, kOpened);
    EXPECT_EQ(s.simpleGameObjects[0].hp, -1.0f);
    EXPECT_EQ(s.simpleGameObjects[1].type, Obj::ObjectType::Chest);
    EXPECT_EQ(s.simpleGameObjects[1].id, kClosed);
    EXPECT_NEAR(s.simpleGameObjects[1].timer, 7.0f, 0.05f);

    // The level as it loads again: the opened chest is back in the scene until the restore.
    eng::GameObject* again = place("Opened", kOpened);
    // The level has already started and gathered its pick-ups, so the chest that comes back has to
    // be registered by hand for the restore to find it.
    level->drops.RegisterTransformingCollectable(*again->get_component<SimpleGameObject>());
    eng::Ref<eng::GameObject> again_ref(again), five_ref(five);
    auto* closed_trigger = closed->get_component<TriggeredAction>();
    // The trigger is reset as in a level loaded anew, so that the time left has to come from the
    // snapshot.
    closed_trigger->Reset();
    LevelStateRestore::Restore(s);
    frames(1);
    EXPECT_FALSE(again_ref) << "opened before the save, opened after it";
    // The opened id is 4294967296 + 5, and its low half is 5. A comparison in 32 bits would remove
    // this object along with the chest.
    EXPECT_TRUE(five_ref) << "an id that only shares the low 32 bits is another object";
    EXPECT_TRUE(closed_trigger->initialized);
    // One frame has run since the restore, hence one step of 0.02 less than the saved 7 seconds.
    EXPECT_NEAR(closed_trigger->trigger.temp_value1, 7.0f - 0.02f, 0.05f);
}

// ---- A whole run ---------------------------------------------------------------------------

class SavedRunTest : public testing::SpineFixture {
protected:
    // Reduces a snapshot to sorted pairs of id and hit points, so that two snapshots can be
    // compared although their enemies may be listed in a different order.
    static std::vector<std::pair<int64_t, float>> enemies_of(const LevelStateManager& s) {
        std::vector<std::pair<int64_t, float>> out;
        for (const Obj& o : s.enemies) out.emplace_back(o.id, o.hp);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Reads the file on disk instead of asking SaveSystem, whose answer could come from memory.
    // Call it after WaitForSaves or after the engine has closed, or the write may still be under
    // way.
    std::map<std::string, eng::PrefsValue> file_values() {
        std::ifstream in(save_path(), std::ios::binary);
        return eng::PrefsReader::read(in).values;
    }
};

TEST_F(SavedRunTest, ARunSavedAtMinuteTwoComesBackTheSame) {
    eng::PhysicsWorld physics;
    engine->scenes().load_scene_now("Level1");
    frames(2);
    LevelSettings* level = LevelSettings::Instance.get();
    ASSERT_NE(level, nullptr);
    PlayerLogic* hero = level->hero();
    ASSERT_NE(hero, nullptr);
    hero->next_exp = 1000000;  // no level-up offer stops the run on its way
    // Five frames are a tenth of a second, so 1210 rounds make 121 seconds, one more than the two
    // minutes required below.
    for (int s = 0; s < 121 * 10; ++s) {
        frames(5);
        if (hero->hp() < 900.0f) hero->set_hp(1000.0f);  // the hero holds out to minute two
    }
    ASSERT_FALSE(level->gameover);
    ASSERT_FALSE(hero->all_weapons().empty());
    // From here on, values are set that a fresh run would not be expected to have, so that finding
    // them after the reload shows they were carried over.
    hero->setWeaponLevel(*hero->all_weapons()[0], 4);
    hero->rerolls_amount_current = 2;
    GameLogic::run.banished_weapon_ids = {104};
    Statistics::run.weapon_damage[101] = 500;
    Statistics::run.gold_earned = 77.0f;
    // Taken right before the save with no frame between, so it describes the same moment as the
    // stored snapshot and can stand in for it in the comparisons.
    const LevelStateManager before = LevelStateCapture::Take(*level, *hero);
    ASSERT_GE(before.secondi_passati, 120);
    ASSERT_FALSE(before.enemies.empty());
    ASSERT_TRUE(LevelStateManager::SaveScene());
    SaveSystem::WaitForSaves();
    ASSERT_TRUE(file_values().count("SavedScene")) << "stored with an immediate save";

    // The next start reads it once and resumes it.
    GameLogic::Instance->state_to_load = LevelStateManager::ReadStored(true);
    ASSERT_TRUE(GameLogic::Instance->state_to_load);
    engine->scenes().load_scene_now("Level1");
    // The level needs these frames to start, take in the snapshot and carry out the pause that the
    // restore schedules for the next step.
    frames(3);
    // Loading the scene replaced the level and its hero, so both pointers from before are stale
    // and have to be fetched again.
    level = LevelSettings::Instance.get();
    hero = level->hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(GameLogic::run.Paused) << "the resumed run waits for the player";
    // The snapshot is used up by the restore. Were it still set, the next level to load would be
    // resumed from it too.
    EXPECT_FALSE(GameLogic::Instance->state_to_load);
    const LevelStateManager after = LevelStateCapture::Take(*level, *hero);
    // Exact equality is possible because the resumed run is paused: its clock stands still during
    // the frames above.
    EXPECT_EQ(after.secondi_passati, before.secondi_passati);
    EXPECT_EQ(after.weapons_owned, before.weapons_owned);
    EXPECT_EQ(hero->level, 1) << "no class was taken";
    EXPECT_EQ(after.player_hp, before.player_hp);
    EXPECT_EQ(after.player_exp, before.player_exp);
    EXPECT_EQ(after.player_nextexp, before.player_nextexp);
    EXPECT_NEAR(after.player_position.x, before.player_position.x, 1e-3f);
    EXPECT_NEAR(after.player_position.y, before.player_position.y, 1e-3f);
    EXPECT_EQ(after.reroll_amount, 2);
    EXPECT_EQ(after.weapons_banished, std::vector<int32_t>{104});
    EXPECT_EQ(Statistics::run.weapon_damage[101], 500);
    EXPECT_EQ(Statistics::run.gold_earned, 77.0f);
    EXPECT_EQ(enemies_of(after), enemies_of(before));
    EXPECT_EQ(after.collectables.size(), before.collectables.size());
    EXPECT_EQ(after.statistics.dropped_collectables_by_id, before.statistics.dropped_collectables_by_id);
    EXPECT_FALSE(level->waves.runningWaves.empty());

    // The run goes on from there.
    GameLogic::UnPause();
    // Two seconds are played but only one more is asked for, which leaves room for the fraction of
    // a second lost at the save and at the restart.
    frames(50 * 2);
    EXPECT_GE(GameLogic::run.secondi_passati, before.secondi_passati + 1);
}

// The player's way: the game opens on the title, the first level is played, the
// window is closed; the next start opens on the title again and the run comes back.
TEST_F(SavedRunTest, ARunClosedInItsLevelComesBackWhenTheGameStartsAgainOnTheTitle) {
    // Held by pointer because it has to be torn down and built again together with the engine in
    // the middle of the test.
    auto physics = std::make_unique<eng::PhysicsWorld>();
    engine->scenes().load_scene_now("TitleScreen");
    frames(2);
    ASSERT_TRUE(GameLogic::Instance && GameLogic::Instance->ServicesInitialized);
    GameLogic::process.ChangingScene = true;
    AsyncManager::Instance->LoadSceneAsyncWithLoadingScreen(GameLogic::profile.selected_level_name);
    frames(2);
    LevelSettings* level = LevelSettings::Instance.get();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->SceneName, "Level1");
    PlayerLogic* hero = level->hero();
    hero->next_exp = 1000000;  // no level-up offer stops the clock
    // A hero standing still is swarmed within seconds: topped up every tenth of a second,
    // it holds out whatever the spawns (they follow the shared random state).
    for (int s = 0; s < 20 * 10; ++s) {
        frames(5);
        if (hero->hp() < 900.0f) hero->set_hp(1000.0f);
    }
    ASSERT_FALSE(level->gameover);
    const int saved_at = GameLogic::run.secondi_passati;
    // Two hundred rounds of five frames are 20 seconds. Asking for 15 leaves room for a slow start
    // of the level.
    ASSERT_GE(saved_at, 15);
    const size_t weapons = hero->all_weapons().size();
    engine->request_close();  // the window is closed
    frames(1);
    engine->scenes().shutdown();
    engine.reset();
    physics.reset();
    // WaitForSaves is not called here on purpose: closing the window and ending the engine have to
    // put the run on disk by themselves.
    ASSERT_TRUE(file_values().count("SavedScene")) << "closing stored the run";

    // The next start.
    testing::reset_spine_state();
    // Both starts happen in one process, so static state is reset first. The new engine gets the
    // same directory, to find the first one's file, and the same clock, by which the save is only
    // moments old.
    eng::EngineConfig c;
    c.headless = true;
    c.persistent_data_dir = dir.string();
    c.clock = clock;
    engine = std::make_unique<eng::Engine>(c);
    physics = std::make_unique<eng::PhysicsWorld>();
    logs.clear();
    engine->scenes().load_scene_now("TitleScreen");
    // A run saved moments ago comes back after two seconds on the title.
    for (int i = 0; i < 300 && engine->scenes().active_scene().name() != "Level1"; ++i) frames(1);
    // The loop above gives up after 300 frames, 6 seconds, well past the two that the title waits.
    // Ten more frames let the level start, restore and pause.
    frames(10);
    EXPECT_FALSE(logged("Saved run of an unknown level"));
    ASSERT_EQ(engine->scenes().active_scene().name(), "Level1");
    level = LevelSettings::Instance.get();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(GameLogic::run.Paused) << "the resumed run waits for the player";
    EXPECT_EQ(GameLogic::run.secondi_passati, saved_at);
    EXPECT_EQ(level->hero()->all_weapons().size(), weapons);
    EXPECT_FALSE(GameLogic::Instance->state_to_load);
    // The scene is closed while the physics world still exists, as that is local to the test and
    // ends before the fixture's engine does.
    engine->scenes().shutdown();
}

TEST_F(SavedRunTest, ASnapshotOfANewerGameIsRefusedAndKeptStored) {
    const std::string newer = R"({"secondi_passati": 42, "data_version": )" +
                              std::to_string(LevelStateManager::DataVersion + 1) + "}";
    // The text is put under the key directly, since SaveScene would stamp the current version on
    // it.
    SaveSystem::SetString(LevelStateManager::SaveKey, newer);
    testing_support::LogCapture log;
    EXPECT_FALSE(LevelStateManager::ReadStored(true));
    EXPECT_TRUE(log.has("Saved run refused")) << log.all();
    EXPECT_EQ(SaveSystem::GetString(LevelStateManager::SaveKey), newer) << "left for the game that wrote it";
    SaveSystem::SetString(LevelStateManager::SaveKey, "{broken");
    // Both reads return nothing, so the caller sees no difference. What differs is the store: the
    // newer snapshot stays under its key, the unparsable one is removed.
    EXPECT_FALSE(LevelStateManager::ReadStored(true));
    EXPECT_FALSE(SaveSystem::HasKey(LevelStateManager::SaveKey)) << "a broken one is discarded";
}

TEST_F(SavedRunTest, AnEndedRunForgetsItsSnapshotAtOnceEvenWhilePaused) {
    eng::PhysicsWorld physics;
    engine->scenes().load_scene_now("Level1");
    frames(60);
    ASSERT_TRUE(LevelStateManager::SaveScene());
    EXPECT_FALSE(LevelStateManager::saving);
    SaveSystem::WaitForSaves();
    ASSERT_TRUE(file_values().count("SavedScene"));
    // No frame runs between the pause and the check of the file, so the deletion cannot depend on
    // game steps, which a paused run might not take.
    GameLogic::Pause();
    LevelStateManager::delete_saved_run();
    SaveSystem::WaitForSaves();
    EXPECT_FALSE(file_values().count("SavedScene")) << "the deletion is on disk";
    // Forgetting a run also bars later saves of it. Otherwise a save on closing the game could
    // bring an ended run back.
    EXPECT_FALSE(LevelStateManager::SaveScene()) << "no snapshot of an ended run";
}

// The pickups placed in the field are drops like any other: saved while they lie
// there, and not back after a restore once collected.
TEST_F(SavedRunTest, FieldPickupsAreSavedAndACollectedOneStaysGone) {
    eng::PhysicsWorld physics;
    engine->scenes().load_scene_now("Level1");
    frames(2);
    LevelSettings* level = LevelSettings::Instance.get();
    ASSERT_NE(level, nullptr);
    // Lists the pick-ups that the level tracks as drops, leaving out those about to be destroyed.
    // A multiset keeps duplicates, so an object registered twice would show up as a count of 2.
    auto field = [&]() {
        std::multiset<std::string> names;
        for (auto& r : level->drops.drop_other_objects)
            if (CollectibleLogic* c = r.get(); c && !c->game_object().destroy_pending())
                names.insert(c->game_object().name());
        return names;
    };
    const std::multiset<std::string> placed = field();
    for (const char* name : {"FieldChest", "FieldFlask", "FieldMagnet"}) EXPECT_EQ(placed.count(name), 1u) << name;
    eng::GameObject* magnet = engine->scenes().active_scene().find("FieldMagnet");
    ASSERT_NE(magnet, nullptr);
    // The collision is reported directly, which collects the magnet without walking the hero to
    // it.
    magnet->get_component<CollectibleLogic>()->manage_player_collision(*level->hero());
    frames(1);
    ASSERT_TRUE(LevelStateManager::SaveScene());
    SaveSystem::WaitForSaves();

    GameLogic::Instance->state_to_load = LevelStateManager::ReadStored(true);
    ASSERT_TRUE(GameLogic::Instance->state_to_load);
    engine->scenes().load_scene_now("Level1");
    frames(3);
    level = LevelSettings::Instance.get();
    ASSERT_NE(level, nullptr);
    std::multiset<std::string> names;
    // The whole scene is searched here instead of the level's drop list, so a pick-up left behind
    // unregistered would be counted as well.
    for (CollectibleLogic* c : engine->scenes().find_objects_of_type<CollectibleLogic>(false))
        if (!c->game_object().destroy_pending()) names.insert(c->game_object().name());
    // A chest may carry the name it was placed under or that of the template it is restored from.
    // The sum must be exactly 1: 0 means it was lost, 2 means the placed one stayed beside the
    // restored one.
    EXPECT_EQ(names.count("FieldChest") + names.count("WeaponChest"), 1u) << "the chest is there once";
    EXPECT_EQ(names.count("FieldFlask") + names.count("HealthFlask"), 1u) << "the flask is there once";
    EXPECT_EQ(names.count("FieldMagnet") + names.count("MagnetOrb"), 0u) << "the collected magnet stays gone";
}

}  // namespace
}  // namespace vexlo
