/*
 * Loads design data from folders of JSON files and checks which mistakes stop the load and which
 * are repaired. A wrong kind of value, a missing required field or an unknown field in a record
 * throws an error naming file and field. Duplicate IDs, unknown enum names, unknown sections and
 * overflowing numbers are logged, and loading continues. The tests write their files into a
 * TempDir, call LoadFolder on it and compare the resulting DataBase, the captured log or the error
 * text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "engine/core/Registry.h"
#include "engine/core/Templates.h"
#include "foundations/DataBase.h"

using namespace vexlo;

namespace {

using testing_support::LogCapture;

// A folder of its own for each instance, removed with its contents on destruction. The process id
// keeps test processes running side by side apart, and the counter does so for instances within
// one process.
class TempDir {
public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() / ("vexlo_db_" + std::to_string(::getpid()) + "_" +
                                                          std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read at once.
        std::ofstream(path_ / name) << text;
        return (path_ / name).string();
    }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
    static inline int counter_ = 0;
};

// Returns the message of the DataError that loading throws, or "" when the folder loads.
// Exceptions of other types pass through and fail the test.
std::string error_of(const std::string& dir) {
    try {
        DataBase::LoadFolder(dir);
    } catch (const eng::DataError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(DataBase, BrokenFilesNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {R"({"classes": [{"ID": 1, "level1_features": [{"X": "ten"}]}]})",
         "classes[0].level1_features[0].X: expected a number"},
        {R"({"persistencies": [{"ID": "seven"}]})", "persistencies[0].ID: expected an integer"},
        {R"({"dropSets": [{"name": "D", "drops": {"prefab": "x"}}]})", "dropSets[0].drops: expected an array"},
        {R"({"settings": {"base_forge_dps_limit": 1.5}})", "settings.base_forge_dps_limit: expected an integer"},
        {R"({"terms": [{"icon": "i"}]})", "terms[0].code: missing"},
        {R"({"colorSets": [{"name": "c", "colors": ["#12345"]}]})", "colorSets[0].colors[0]: expected a colour"},
        {R"({"classes": [ {"ID": 1}, )", "invalid JSON"},
        // A misspelt field, at every depth a record reaches.
        {R"({"classes": [{"ID": 1, "nmae": "Ranger"}]})", "classes[0].nmae: unknown field"},
        {R"({"persistencies": [{"ID": 1, "levelup_configuration": [{"glod_cost": 5}]}]})",
         "persistencies[0].levelup_configuration[0].glod_cost: unknown field"},
        {R"({"classes": [{"ID": 1, "level1_features": [{"type": "Damage", "x": 2}]}]})",
         "classes[0].level1_features[0].x: unknown field"},
        {R"({"classes": [{"ID": 1, "locking_challenge": {"type": "DefeatXEnemies", "Z": 3}}]})",
         "classes[0].locking_challenge.Z: unknown field"},
        {R"({"classes": [{"ID": 1, "nameLoc": {"table": "MenuContentTable", "entyr": "k"}}]})",
         "classes[0].nameLoc.entyr: unknown field"},
        {R"({"dropSets": [{"name": "D", "drops": [{"prefab": "Coin", "weight": 3}]}]})",
         "dropSets[0].drops[0].weight: unknown field"},
        {R"({"heroes": [{"idle_animation": {"fps": 12}}]})", "heroes[0].idle_animation.fps: unknown field"},
        {R"({"enemies": [{"name": "Bat", "maxhp": 3}]})", "enemies[0].maxhp: unknown field"},
        {R"({"settings": {"Forge_PARAM_benchmark_rang": 3}})", "settings.Forge_PARAM_benchmark_rang: unknown field"},
        {R"({"terms": [{"code": "c", "icn": "i"}]})", "terms[0].icn: unknown field"},
        {R"({"colorSets": [{"name": "c", "colours": []}]})", "colorSets[0].colours: unknown field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a new folder, so the broken file is the only one loaded and the error can
        // come from nowhere else.
        TempDir dir;
        const std::string file = dir.write("broken.json", c.text);
        const std::string msg = error_of(dir.str());
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the full path. The empty text of a load that went through fails here
        // as well.
        EXPECT_EQ(msg.rfind(file + ": ", 0), 0u) << msg;
        EXPECT_NE(msg.find(c.field), std::string::npos) << msg;
    }
}

// Several faults share two files, and each costs as little as possible: the unknown feature type
// removes one feature, the repeated ID and the missing ID remove one class each, and the negative
// chance becomes 0. Classes 101 and 102 remain.
TEST(DataBase, DefaultsRepairsAndSkips) {
    TempDir dir;
    dir.write("a.json", R"({
        "classes": [
            {"ID": 101, "name": "Ranger", "level1_features": [{"type": "Damage", "operation": "MultiplyX", "X": 1.1},
                                                              {"type": "Bogus"}]},
            {"ID": 101, "name": "Copy"},
            {"name": "No id"}
        ],
        "dropSets": [{"name": "D", "drops": [{"prefab": "Gem", "percent_chance": -5}, {"percent_chance": 3}]}],
        "mystery": 1
    })");
    dir.write("b.json", R"({"classes": [{"ID": 102, "coming_soon": 1}], "dropSets": [{"name": "D"}]})");
    LogCapture log;
    auto db = DataBase::LoadFolder(dir.str());
    ASSERT_EQ(db->classes.size(), 2u);
    const EquipData& ranger = *db->FindClass(101);
    EXPECT_EQ(ranger.name, "Ranger");
    EXPECT_EQ(ranger.level1_features.size(), 1u);
    EXPECT_TRUE(ranger.ShowInSummary);
    EXPECT_EQ(ranger.description, "EquipData Description");
    EXPECT_EQ(ranger.locking_challenge.type, ChallengeData::Type::None);
    // A class marked coming_soon is held back when the argument is false and released when it is
    // true.
    EXPECT_TRUE(db->FindClass(102)->HeldBack(false));
    EXPECT_FALSE(db->FindClass(102)->HeldBack(true));
    // Neither file has a settings section, so these two are the built-in defaults.
    EXPECT_EQ(db->base_forge_dps_limit, 50);
    EXPECT_FLOAT_EQ(db->Forge_PARAM_benchmark_radius, 0.5f);

    ASSERT_EQ(db->dropSets.size(), 1u);
    const DropSet& d = *db->FindDropSet("D");
    // Both files define "D". The version with two drops from a.json stays, and the empty one from
    // b.json is ignored with a warning.
    ASSERT_EQ(d.drops.size(), 2u);
    EXPECT_EQ(d.drops[0].percent_chance, 0);
    // A drop without a name is given one from its index, which counts from 0.
    EXPECT_EQ(d.drops[1].name, "Drop 1");

    EXPECT_TRUE(log.has("classes[0].level1_features[1].type: unknown value 'Bogus'"));
    EXPECT_TRUE(log.has("ID 101 of 'Copy' already used; skipped"));
    EXPECT_TRUE(log.has("'No id' has no ID; skipped"));
    EXPECT_TRUE(log.has("percent_chance below 0"));
    EXPECT_TRUE(log.has("drop set 'D' defined twice"));
    // An unknown section only earns a warning, whereas an unknown field inside a record is an
    // error.
    EXPECT_TRUE(log.has("mystery: unknown section"));
}

// The game's own design data loads cleanly and holds what a first run needs.
TEST(DataBase, GameDataLoads) {
    LogCapture log;
    auto db = DataBase::LoadFolder(std::string(VEXLO_SOURCE_DIR) + "/data/database");
    // Repairs are made silently except for the log, so each captured line is turned into a failure
    // with its text. Data that loads only because it was repaired does not pass.
    for (const auto& l : log.lines) ADD_FAILURE() << l;
    EXPECT_GE(db->classes.size(), 4u);
    EXPECT_GE(db->persistencies.size(), 4u);
    EXPECT_GE(db->heroes.size(), 3u);
    EXPECT_FALSE(db->dropSets.empty());
    std::set<std::string> codes;
    for (const auto& t : db->terms) codes.insert(t.code);
    for (const char* key : {"max_hp", "hp_regen", "movement_speed", "gold_multiplier", "pickup_range"})
        EXPECT_TRUE(codes.count(key)) << key;
    for (const auto& p : db->persistencies) {
        EXPECT_EQ(p->type, EquipData::TraitType::Persistent) << p->name;
        // Each level of a persistent upgrade must have a price above 0.
        for (const auto& l : p->levelup_configuration) EXPECT_GT(l.gold_cost, 0) << p->name;
    }
    for (const auto& c : db->classes) {
        EXPECT_EQ(c->type, EquipData::TraitType::Class) << c->name;
        EXPECT_FALSE(c->level1_features.empty()) << c->name;
    }
}

TEST(DataBase, SectionsOfOtherSubsystemsGoToTheirReaders) {
    int seen = 0;
    // The reader is registered by section name through a static function, before the DataBase
    // exists. LoadSections then hands it a reader over the array, whose size is 3; "t.json" serves
    // as the file name and need not exist on disk.
    DataBase::AddSectionReader("testSection", [&](DataBase&, const DesignDataReader& r) { seen += r.size(); });
    DataBase db;
    db.LoadSections(nlohmann::json::parse(R"({"testSection": [1, 2, 3]})"), "t.json");
    EXPECT_EQ(seen, 3);
}

// A number too large to hold names its file and field and costs only its record: on
// a copy of the game's data, the other heroes and every other section still load.
TEST(DataBase, ANumberThatOverflowsCostsOnlyItsRecord) {
    const std::string source = std::string(VEXLO_SOURCE_DIR) + "/data/database";
    // The untouched data serves as the yardstick, so the test need not know how many records the
    // game has.
    const auto whole = DataBase::LoadFolder(source);
    TempDir copy;
    for (const auto& e : std::filesystem::directory_iterator(source))
        std::filesystem::copy_file(e.path(), std::filesystem::path(copy.str()) / e.path().filename());
    const std::string heroes = copy.str() + "/heroes.json";
    std::string text;
    {
        std::ifstream in(heroes);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first match belongs to the first hero, as the expected path heroes[0] requires. The
    // searched text is 14 characters long, which is the length replaced below. 1e999 lies beyond
    // the largest double, about 1.8e308, so no number can be made of it.
    const size_t at = text.find("\"max_hp\": 1000");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 14, "\"max_hp\": 1e999");
    std::ofstream(heroes, std::ios::trunc) << text;

    LogCapture log;
    const auto db = DataBase::LoadFolder(copy.str());
    // Exactly one line: the other records and sections must load without any warning.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(heroes + ": heroes[0].max_hp: number overflow ('1e999'); heroes[0] is skipped"),
              std::string::npos)
        << log.lines[0];
    EXPECT_EQ(db->heroes.size(), whole->heroes.size() - 1);
    // With the first hero skipped, the second one moves to the front.
    EXPECT_EQ(db->heroes.front()->gameplayName, whole->heroes[1]->gameplayName);
    EXPECT_EQ(db->classes.size(), whole->classes.size());
    EXPECT_EQ(db->dropSets.size(), whole->dropSets.size());

    // Where no record can be skipped (a template, a scene), the error names the field.
    const std::string tmpl = copy.write("T.json", R"({"name": "T", "components": [{"type": "X", "speed": -2e400}]})");
    try {
        eng::read_json_file(tmpl);
        ADD_FAILURE() << "no error";
    } catch (const eng::DataError& e) {
        EXPECT_EQ(std::string(e.what()), tmpl + ": components[0].speed: number overflow ('-2e400')");
    }
}
