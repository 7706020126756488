/*
 * Builds the design registry from a folder of JSON files and holds one shared instance of it.
 * LoadFolder passes the files in sorted order to LoadFile, which drops records with oversized
 * numbers before LoadSections appends the rest to the lists. Sections not handled there go to a
 * process-wide table of readers, so a subsystem must register before the first Shared() or
 * Instance() call triggers the load. For traits, terms and drop sets the earlier entry wins a
 * clash, which makes file order matter.
 */
#include "foundations/DataBase.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/JsonOverflow.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Templates.h"
#include "foundations/LocalizationHelper.h"

namespace vexlo {

namespace {

// The local static is built on first use, and the returned reference lets callers fill or replace
// it.
std::shared_ptr<DataBase>& instance_slot() {
    static std::shared_ptr<DataBase> db;
    return db;
}

std::map<std::string, DataBase::SectionReader>& section_readers() {
    static std::map<std::string, DataBase::SectionReader> readers;
    return readers;
}

// "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
eng::Color read_color(const DesignDataReader& r) {
    if (r.json().is_string()) {
        std::string s = r.as_string();
        // Turns two hex digits into 0..1: "80" gives 8 * 16 + 0 = 128, then 128 / 255, about 0.5.
        // It does not check the string's length, so the size test below has to come first.
        auto hex = [&](size_t at) -> float {
            int v = 0;
            for (size_t k = at; k < at + 2; ++k) {
                char c = s[k];
                int d = (c >= '0' && c <= '9') ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
                if (d < 0) r.fail("expected a colour \"#rrggbb\"");
                v = v * 16 + d;
            }
            return static_cast<float>(v) / 255.0f;
        };
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') r.fail("expected a colour \"#rrggbb\"");
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    if (!r.is_array() || r.size() < 3 || r.size() > 4) r.fail("expected a colour \"#rrggbb\" or [r, g, b, a]");
    return {r.at(0).as_float(), r.at(1).as_float(), r.at(2).as_float(), r.size() == 4 ? r.at(3).as_float() : 1.0f};
}

template <class T>
std::shared_ptr<T> find_by(const std::vector<std::shared_ptr<T>>& list, auto pred) {
    // Null entries are passed over before pred dereferences them; the first match in load order
    // wins.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p && pred(*p); });
    return it == list.end() ? nullptr : *it;
}

}  // namespace

std::string DataBase::CodeIconName::ElementName() const {
    return LocalizationHelper::GetLocalizationSafe(&nameLoc, name);
}

std::shared_ptr<DropSet> DataBase::FindDropSet(const std::string& n) const {
    return find_by(dropSets, [&](const DropSet& d) { return d.name == n; });
}
std::shared_ptr<EquipData> DataBase::FindPersistency(int32_t id) const {
    return find_by(persistencies, [&](const EquipData& e) { return e.ID == id; });
}
std::shared_ptr<EquipData> DataBase::FindClass(int32_t id) const {
    return find_by(classes, [&](const EquipData& e) { return e.ID == id; });
}
// LoadSections lets enemies share a name; this finds the one loaded first.
std::shared_ptr<EnemyData> DataBase::FindEnemy(const std::string& n) const {
    return find_by(enemies, [&](const EnemyData& e) { return e.name == n; });
}

DataBase& DataBase::Instance() { return *Shared(); }

std::shared_ptr<DataBase> DataBase::Shared() {
    auto& db = instance_slot();
    // The slot is assigned only after loading succeeds, so if LoadFolder throws it stays empty and
    // the next call tries again.
    if (!db) db = LoadFolder(eng::Application::data_path() + "/database");
    return db;
}

void DataBase::SetInstance(std::shared_ptr<DataBase> db) { instance_slot() = std::move(db); }

void DataBase::AddSectionReader(const std::string& section, SectionReader reader) {
    // A second registration for a section replaces the first. LoadSections tests its own section
    // names before this table, so a reader under one of those is not called.
    section_readers()[section] = std::move(reader);
}

std::shared_ptr<DataBase> DataBase::LoadFolder(const std::string& dir) {
    auto db = std::make_shared<DataBase>();
    std::vector<std::string> files;
    std::error_code ec;
    // Passing ec turns a folder that cannot be opened into an empty loop, and the check after it
    // reports the failure. Subfolders are not entered.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path().string());
    if (ec) throw eng::DataError(dir + ": design data folder not readable: " + ec.message());
    // Directory order is unspecified. Sorting compares text, so "10.json" comes before "2.json".
    std::sort(files.begin(), files.end());
    for (const auto& f : files) db->LoadFile(f);
    return db;
}

void DataBase::LoadFile(const std::string& path) {
    std::vector<eng::JsonOverflow> overflows;
    nlohmann::json root = eng::read_json_file(path, overflows);
    // A number too large to hold costs the record that holds it (a section's entry),
    // never the rest of the data; later records of that section move up one place.
    std::set<std::string> skipped;
    // Goes backwards because erasing an array entry shifts the later ones down. With overflows in
    // [2] and [5], removing [5] first leaves [2] pointing at the right record. This relies on the
    // overflows being listed in document order.
    for (auto o = overflows.rbegin(); o != overflows.rend(); ++o) {
        std::string record;
        if (!o->path.empty() && root.is_object() && root.contains(o->path[0])) {
            nlohmann::json& section = root[o->path[0]];
            const std::string place = o->path.size() > 1 ? o->path[1] : std::string();
            // An array place looks like "[3]". An overflow that fits neither an array entry nor an
            // object member costs the whole section.
            const bool entry = section.is_array() && place.size() > 2 && place.front() == '[';
            const bool member = section.is_object() && !place.empty();
            record = o->path[0] + (entry ? place : member ? "." + place : "");
            // One record can hold several oversized numbers. It must be erased once only, since a
            // second erase at [3] would remove the record that moved into its place.
            if (skipped.insert(record).second) {
                if (entry) {
                    if (const size_t i = std::stoul(place.substr(1)); i < section.size()) section.erase(i);
                } else if (member) {
                    section.erase(place);
                } else {
                    root.erase(o->path[0]);
                }
            }
        }
        eng::log_error(path + ": " + o->field() + ": number overflow ('" + o->text + "'); " +
                       (record.empty() ? std::string("the value is left out") : record + " is skipped"));
    }
    LoadSections(root, path);
}

void DataBase::LoadSections(const nlohmann::json& root, const std::string& file) {
    DesignDataReader r(root, "", file);
    try {
        r.expect_object();
        // The default nlohmann object keeps its keys sorted, so sections run alphabetically,
        // "classes" before "terms", whatever order the file has. Readers cannot rely on the file's
        // order.
        for (auto it = root.begin(); it != root.end(); ++it) {
            const std::string& key = it.key();
            DesignDataReader s = r.child(key.c_str());
            if (key == "settings") {
                s.expect_object();
                s.read("base_forge_dps_limit", base_forge_dps_limit);
                s.read("Forge_PARAM_average_enemy_speed", Forge_PARAM_average_enemy_speed);
                s.read("Forge_PARAM_average_player_speed", Forge_PARAM_average_player_speed);
                s.read("Forge_PARAM_benchmark_range", Forge_PARAM_benchmark_range);
                s.read("Forge_PARAM_range_limit_from_cam_size", Forge_PARAM_range_limit_from_cam_size);
                s.read("Forge_PARAM_benchmark_radius", Forge_PARAM_benchmark_radius);
                s.finish();
            } else if (key == "persistencies" || key == "classes") {
                auto& list = key == "classes" ? classes : persistencies;
                // Marks where this section's entries start. Each entry is pushed, even one without
                // a usable ID, because check_ids pairs list[i] with section entry i - from.
                const size_t from = list.size();
                for (size_t i = 0; i < s.size(); ++i) list.push_back(std::make_shared<EquipData>(EquipData::FromJson(s.at(i))));
                check_ids(list, s, from);
            } else if (key == "terms") {
                for (size_t i = 0; i < s.size(); ++i) {
                    DesignDataReader t = s.at(i);
                    t.expect_object();
                    CodeIconName term;
                    term.code = t.child("code").as_string();
                    t.read("icon", term.icon);
                    t.read("name", term.name);
                    term.nameLoc = read_localized(t, "nameLoc");
                    t.read("priority", term.priority);
                    t.finish();
                    if (std::any_of(terms.begin(), terms.end(), [&](const auto& o) { return o.code == term.code; })) {
                        t.warn("term '" + term.code + "' listed twice; the first one kept");
                        continue;
                    }
                    terms.push_back(std::move(term));
                }
            } else if (key == "colorSets") {
                for (size_t i = 0; i < s.size(); ++i) {
                    DesignDataReader c = s.at(i);
                    c.expect_object();
                    ColorSet set;
                    c.read("name", set.name);
                    c.each("colors", [&](const DesignDataReader& e) { set.colors.push_back(read_color(e)); });
                    c.finish();
                    colorSets.push_back(std::move(set));
                }
            } else if (key == "dropSets") {
                for (size_t i = 0; i < s.size(); ++i) {
                    auto d = std::make_shared<DropSet>(DropSet::FromJson(s.at(i)));
                    if (FindDropSet(d->name)) {
                        s.at(i).warn("drop set '" + d->name + "' defined twice; the first one kept");
                        continue;
                    }
                    dropSets.push_back(std::move(d));
                }
            } else if (key == "heroes") {
                for (size_t i = 0; i < s.size(); ++i)
                    heroes.push_back(std::make_shared<PlayerData>(PlayerData::FromJson(s.at(i))));
            } else if (key == "enemies") {
                for (size_t i = 0; i < s.size(); ++i)
                    enemies.push_back(std::make_shared<EnemyData>(EnemyData::FromJson(s.at(i))));
            } else if (auto reader = section_readers().find(key); reader != section_readers().end()) {
                // The reader must use the registry passed in. During the first load the shared
                // slot is still empty, so calling Instance() from here would start another load.
                reader->second(*this, s);
            } else {
                s.warn("unknown section; ignored");
            }
        }
    } catch (const DesignDataReader::FieldError& e) {
        // Also covers FieldErrors from registered readers. Entries appended before the error stay
        // in this registry.
        throw eng::DataError(file + ": " + e.what());
    }
}

// IDs name stored levels: a trait without one, or with one already taken, is skipped.
void DataBase::check_ids(std::vector<std::shared_ptr<EquipData>>& list, const DesignDataReader& section,
                         size_t from) {
    // Seeded with the IDs already in this list, so clashes with earlier files are found.
    // Persistencies and classes are checked separately and may share an ID.
    std::set<int32_t> seen;
    for (size_t i = 0; i < from; ++i) seen.insert(list[i]->ID);
    std::vector<std::shared_ptr<EquipData>> kept(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(from));
    for (size_t i = from; i < list.size(); ++i) {
        const auto& e = list[i];
        DesignDataReader at = section.at(i - from);
        // 0 is a valid ID; only a negative one counts as missing.
        if (e->ID < 0) {
            at.warn("'" + e->name + "' has no ID; skipped");
            continue;
        }
        // insert reports false for a known ID. With 3 already loaded, a section of 3, 5, 5 keeps
        // just the first 5.
        if (!seen.insert(e->ID).second) {
            at.warn("ID " + std::to_string(e->ID) + " of '" + e->name + "' already used; skipped");
            continue;
        }
        kept.push_back(e);
    }
    // The list is replaced only after the loop, so i - from stays aligned with the section
    // throughout.
    list = std::move(kept);
}

}  // namespace vexlo
