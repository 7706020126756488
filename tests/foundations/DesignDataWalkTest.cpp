// Walks every JSON file of data/ and resolves every name a file gives: templates,
// sprites, sound clips, locale keys and layers. Names are found at run time, so a
// typo here is a failure a player would meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClips.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Templates.h"
#include "engine/physics/LayerTable.h"
#include "engine/render/Assets.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What names may resolve to.
struct Known {
    // Templates, sprites and clips are asked for through callbacks, so the engine's own lookups
    // decide; locale entries and layers are sets read from the data files beforehand.
    std::function<bool(const std::string&)> template_exists;
    std::function<bool(const std::string&)> sprite_exists;
    std::function<bool(const std::string&)> clip_exists;
    // table -> entries of the default locale.
    std::map<std::string, std::set<std::string>> locale;
    std::set<std::string> layers;
};

// The size test comes first because s.size() - suffix.size() is unsigned and would wrap around for
// a string shorter than the suffix.
bool ends_with(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Collects problems instead of stopping at the first, so one run lists them together. walk() goes
// down the tree, and field() applies the rules that depend on a member's key. One instance serves
// one file, whose name starts each message.
class Walker {
public:
    Walker(const Known& known, std::string file) : known_(known), file_(std::move(file)) {}
    std::vector<std::string> problems;

    // Depth first: an object member goes to field() under its key and is then walked itself, so a
    // rule sees a whole array or object before its parts are visited. The path grows on the way,
    // as in "heroes[0].armi_sbloccabili[1]"; at the root it is empty, and the first key gets no
    // leading dot.
    void walk(const json& j, const std::string& path) {
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                const std::string p = path.empty() ? it.key() : path + "." + it.key();
                field(it.key(), it.value(), p);
                walk(it.value(), p);
            }
        } else if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i) walk(j[i], path + "[" + std::to_string(i) + "]");
        } else if (j.is_string()) {
            const std::string s = j.get<std::string>();
            // The prefix is nine characters long, so "template:Missing" looks up "Missing". This
            // holds for a string under any key and inside arrays.
            if (s.rfind("template:", 0) == 0) need_template(s.substr(9), path);
        }
    }

private:
    void report(const std::string& path, const std::string& what) { problems.push_back(file_ + ": " + path + ": " + what); }

    void need_template(const std::string& name, const std::string& path) {
        // An empty name stands for no template and passes, as the drop with prefab "" does in the
        // last test.
        if (!name.empty() && !known_.template_exists(name)) report(path, "no template '" + name + "'");
    }
    void need_sprite(const json& v, const std::string& path) {
        // Values that are not strings pass without a report; this checks names, not the kind of a
        // value.
        if (v.is_string() && !v.get<std::string>().empty() && !known_.sprite_exists(v.get<std::string>()))
            report(path, "no sprite '" + v.get<std::string>() + "'");
    }
    void need_clip(const json& v, const std::string& path) {
        if (v.is_string() && !v.get<std::string>().empty() && !known_.clip_exists(v.get<std::string>()))
            report(path, "no sound clip '" + v.get<std::string>() + "'");
    }
    void need_entry(const std::string& table, const std::string& entry, const std::string& path) {
        auto t = known_.locale.find(table);
        // A reference gives at most one message: the entry is looked up only when its table
        // exists.
        if (t == known_.locale.end()) report(path, "no locale table '" + table + "'");
        else if (!t->second.count(entry)) report(path, "no locale key '" + table + "/" + entry + "'");
    }

    // The rules are separate ifs, not alternatives, so a key that matches several of them is
    // checked by each.
    void field(const std::string& key, const json& v, const std::string& path) {
        // Keys are matched exactly, case included. A new data field that holds a sprite or
        // template name has to be added to these sets, or a bare name in it goes unchecked.
        static const std::set<std::string> sprite_keys = {"sprite", "icon", "gameplaySprite"};
        static const std::set<std::string> sprite_lists = {"sprites", "tiles", "digits0to9"};
        static const std::set<std::string> template_keys = {"prefab", "enemyPrefab", "starting_weapon", "scia"};
        if (sprite_keys.count(key)) need_sprite(v, path);
        if (sprite_lists.count(key) && v.is_array())
            for (size_t i = 0; i < v.size(); ++i) need_sprite(v[i], path + "[" + std::to_string(i) + "]");
        // "template:Name" values are checked with every other string.
        if (template_keys.count(key) && v.is_string() && v.get<std::string>().rfind("template:", 0) != 0)
            need_template(v.get<std::string>(), path);
        if (key == "armi_sbloccabili" && v.is_array())
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i].is_string()) need_template(v[i].get<std::string>(), path + "[" + std::to_string(i) + "]");
        // Here the template names are the keys of the object, not its values: in {"Ghost": 2} it
        // is "Ghost" that must exist.
        if (key == "waepondata_override_level" && v.is_object())
            for (auto it = v.begin(); it != v.end(); ++it) need_template(it.key(), path + "." + it.key());
        // "hitClip" matches by its capital suffix; a lower-case name needs the underscore, so that
        // a word merely ending in "clip" is not taken for a sound.
        if (key == "clip" || key == "clips" || ends_with(key, "Clip") || ends_with(key, "_clip")) {
            if (v.is_array())
                for (size_t i = 0; i < v.size(); ++i) need_clip(v[i], path + "[" + std::to_string(i) + "]");
            else need_clip(v, path);
        }
        if (ends_with(key, "Loc")) {
            // {"table": .., "entry": ..}, or "Table/entry", or an entry of the menu table.
            if (v.is_object() && v.contains("entry") && v["entry"].is_string()) {
                // The fallback serves an object without "table". A "table" of another kind makes
                // value() throw, which the walk over the data files turns into a problem of that
                // file.
                const std::string table = v.value("table", std::string("MenuContentTable"));
                need_entry(table, v["entry"].get<std::string>(), path);
            } else if (v.is_string() && !v.get<std::string>().empty()) {
                const std::string s = v.get<std::string>();
                // The first slash splits, so "T/a/b" means table "T" and entry "a/b".
                const size_t slash = s.find('/');
                if (slash == std::string::npos) need_entry("MenuContentTable", s, path);
                else need_entry(s.substr(0, slash), s.substr(slash + 1), path);
            }
        }
        // An empty layer name gets no exemption here, unlike an empty template, sprite or clip
        // name.
        if (key == "layer" && v.is_string() && !known_.layers.count(v.get<std::string>()))
            report(path, "no layer '" + v.get<std::string>() + "'");
    }

    // A reference, not a copy: the Known must outlive the walker.
    const Known& known_;
    std::string file_;
};

// The problems come in walk order. Objects of nlohmann::json iterate by sorted key, so this need
// not be the order of the file.
std::vector<std::string> walk_file(const json& j, const std::string& file, const Known& known) {
    Walker w(known, file);
    w.walk(j, "");
    return w.problems;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& p : v) s += p + "\n";
    return s;
}

// The layers objects may name: those of the physics layer file.
std::set<std::string> known_layers(const fs::path& data) {
    std::set<std::string> out;
    json j = eng::read_json_file((data / "physics" / "layers.json").string());
    // The layer names are the keys. As j is not const, a missing "layers" becomes null and yields
    // an empty set, and then each layer named in the data is reported.
    for (auto it = j["layers"].begin(); it != j["layers"].end(); ++it) out.insert(it.key());
    return out;
}

std::map<std::string, std::set<std::string>> default_locale(const fs::path& data) {
    std::map<std::string, std::set<std::string>> out;
    json j = eng::read_json_file((data / "locales" / "en.json").string());
    // The insert is what creates a table in the result, so a table without entries is absent from
    // it and a reference to it is reported as a missing table.
    for (auto t = j["tables"].begin(); t != j["tables"].end(); ++t)
        for (auto e = t.value().begin(); e != t.value().end(); ++e) out[t.key()].insert(e.key());
    return out;
}

// Each test gets a fresh headless engine and a Known filled from the same data folder that the
// tests walk.
class DesignDataWalk : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineConfig c;
        c.headless = true;
        engine = std::make_unique<eng::Engine>(c);
        data = eng::Application::data_path();
        // The callback reads engine through this at the time of the call, so the engine has to
        // exist for as long as known is used.
        known.template_exists = [this](const std::string& n) { return engine->templates().has(n); };
        known.sprite_exists = [](const std::string& n) { return eng::Assets::get().try_sprite(n) != nullptr; };
        known.clip_exists = [](const std::string& n) { return eng::AudioClips::get().try_clip(n) != nullptr; };
        known.locale = default_locale(data);
        known.layers = known_layers(data);
    }
    std::unique_ptr<eng::Engine> engine;
    fs::path data;
    Known known;
};

// Gathers the problems of the whole folder and asserts once at the end, so the failure text lists
// them all.
TEST_F(DesignDataWalk, EveryNameInDataResolves) {
    std::vector<std::string> problems;
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        ++files;
        const std::string rel = fs::relative(e.path(), data).string();
        // A file that throws while being read or walked becomes one problem line and the loop goes
        // on. What the walk had already found in that file is lost, since found never receives it.
        try {
            auto found = walk_file(eng::read_json_file(e.path().string()), rel, known);
            problems.insert(problems.end(), found.begin(), found.end());
        } catch (const std::exception& ex) {
            problems.push_back(rel + ": " + ex.what());
        }
    }
    // With no files there are no problems either, so a wrong data folder would pass without this
    // check.
    EXPECT_GT(files, 0u);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Every template builds: its components, fields, sprites and references all read.
TEST_F(DesignDataWalk, EveryTemplateBuilds) {
    for (const auto& e : fs::directory_iterator(data / "templates")) {
        if (e.path().extension() != ".json") continue;
        // A template is asked for by its file name without the extension: "Bat.json" would be
        // "Bat".
        const std::string name = e.path().stem().string();
        EXPECT_NO_THROW(engine->templates().get(name)) << name;
    }
}

// The walk itself: each kind of broken name is reported with its file and field path.
TEST_F(DesignDataWalk, BrokenNamesAreReportedWithTheirPath) {
    // The good names matter as well: "Weapon_Bolt", "items/coin_0" and "WE_Archetipe_1_Name" must
    // resolve in the real data and the empty prefab must pass, or extra lines appear. Renaming one
    // of them in the data breaks this test.
    const json broken = json::parse(R"({
        "heroes": [{"starting_weapon": "Slingg", "armi_sbloccabili": ["Weapon_Bolt", "Nope"],
                    "waepondata_override_level": {"Ghost": 2}, "gameplaySprite": "heroes/none"}],
        "dropSets": [{"drops": [{"prefab": "Coinn"}, {"prefab": ""}]}],
        "objects": [{"layer": "Playr", "components": [{"sprites": ["items/coin_0", "items/nocoin"]},
                                                      {"prefab": "template:Missing"},
                                                      {"hitClip": "no_such_sound"}]}],
        "terms": [{"nameLoc": {"table": "MenuContentTable", "entry": "no_key"}},
                  {"nameLoc": {"table": "NoTable", "entry": "x"}}, {"messageLoc": "WE_Archetipe_1_Name"}]
    })");
    // "template:Missing" is expected once although its key is "prefab": field() leaves prefixed
    // values to walk().
    const std::vector<std::string> want = {
        "f.json: heroes[0].starting_weapon: no template 'Slingg'",
        "f.json: heroes[0].armi_sbloccabili[1]: no template 'Nope'",
        "f.json: heroes[0].waepondata_override_level.Ghost: no template 'Ghost'",
        "f.json: heroes[0].gameplaySprite: no sprite 'heroes/none'",
        "f.json: dropSets[0].drops[0].prefab: no template 'Coinn'",
        "f.json: objects[0].layer: no layer 'Playr'",
        "f.json: objects[0].components[0].sprites[1]: no sprite 'items/nocoin'",
        "f.json: objects[0].components[1].prefab: no template 'Missing'",
        "f.json: objects[0].components[2].hitClip: no sound clip 'no_such_sound'",
        "f.json: terms[0].nameLoc: no locale key 'MenuContentTable/no_key'",
        "f.json: terms[1].nameLoc: no locale table 'NoTable'",
    };
    std::vector<std::string> got = walk_file(broken, "f.json", known);
    // Both lists are sorted, so the order of the walk does not matter, while a problem reported
    // twice still fails.
    std::sort(got.begin(), got.end());
    std::vector<std::string> sorted = want;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(got, sorted) << joined(got);
}

}  // namespace
}  // namespace vexlo
