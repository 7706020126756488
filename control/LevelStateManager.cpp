// The stored form of a saved run: members in declared order, read leniently.
#include "control/LevelStateManager.h"

#include <chrono>
#include <ctime>
#include <cmath>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "foundations/DesignDataReader.h"

namespace vexlo {

using OJ = nlohmann::ordered_json;
using Obj = LevelStateManager::SavedObject;

namespace {

OJ vec_json(const LevelStateManager::Vec3& v) { return OJ{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

OJ dict_json(const LevelStateManager::MyDictionaryIntInt& d) {
    OJ keys = OJ::array(), values = OJ::array();
    for (const auto& [k, v] : d) {
        keys.push_back(k);
        values.push_back(v);
    }
    return OJ{{"keys", std::move(keys)}, {"values", std::move(values)}};
}

OJ object_json(const Obj& o) {
    OJ j;
    j["type"] = static_cast<int32_t>(o.type);
    j["id"] = o.id;
    j["hp"] = o.hp;
    j["position"] = vec_json(o.position);
    j["direction"] = o.direction;
    j["timer"] = o.timer;
    if (o.enemyChanges) {
        const auto& c = *o.enemyChanges;
        j["enemyChanges"] = OJ{{"hp_plus", c.hp_plus},         {"hp_percent", c.hp_percent},
                               {"speed_plus", c.speed_plus},   {"speed_percent", c.speed_percent},
                               {"damage_plus", c.damage_plus}, {"damage_percent", c.damage_percent}};
    } else {
        j["enemyChanges"] = nullptr;
    }
    j["quantity"] = o.quantity;
    return j;
}

OJ id_levels_json(const std::vector<LevelStateManager::IdLevel>& list) {
    OJ a = OJ::array();
    for (const auto& e : list) a.push_back(OJ{{"level", e.level}, {"unique_id", e.unique_id}});
    return a;
}

// ---- Reading ------------------------------------------------------------------------

using Reader = DesignDataReader;

// A finite number, else the default with a warning.
bool finite_number(const Reader& r, const char* key) {
    if (!r.has(key)) return false;
    const nlohmann::json& v = r.json()[key];
    if (v.is_number() && std::isfinite(v.get<double>())) return true;
    r.child(key).warn("not a finite number; default kept");
    return false;
}

void read_float(const Reader& r, const char* key, float& out) {
    if (finite_number(r, key)) out = r.json()[key].get<float>();
}

void read_int(const Reader& r, const char* key, int32_t& out) {
    if (!finite_number(r, key)) return;
    const nlohmann::json& v = r.json()[key];
    if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX) {
        r.child(key).warn("not a 32-bit integer; default kept");
        return;
    }
    out = v.get<int32_t>();
}

bool read_int64(const Reader& r, const char* key, int64_t& out) {
    if (!finite_number(r, key)) return false;
    const nlohmann::json& v = r.json()[key];
    if (!v.is_number_integer()) {
        r.child(key).warn("not an integer; default kept");
        return false;
    }
    out = v.get<int64_t>();
    return true;
}

void read_vec(const Reader& r, const char* key, LevelStateManager::Vec3& out) {
    if (!r.has(key)) return;
    Reader v = r.child(key);
    if (!v.is_object()) {
        v.warn("expected an object with x, y and z; default kept");
        return;
    }
    read_float(v, "x", out.x);
    read_float(v, "y", out.y);
    read_float(v, "z", out.z);
}

// Pairs of "keys" and "values"; a duplicate key keeps its first value, pairs past
// the shorter array are dropped; an empty object (an older snapshot) is empty.
void read_dict(const Reader& r, const char* key, LevelStateManager::MyDictionaryIntInt& out) {
    out.clear();
    if (!r.has(key)) return;
    Reader d = r.child(key);
    if (!d.is_object()) {
        d.warn("expected an object with keys and values; read as empty");
        return;
    }
    const bool hk = d.has("keys"), hv = d.has("values");
    if (!hk && !hv) return;
    const nlohmann::json& k = d.json().value("keys", nlohmann::json::array());
    const nlohmann::json& v = d.json().value("values", nlohmann::json::array());
    if (!k.is_array() || !v.is_array()) {
        d.warn("keys and values must be arrays; read as empty");
        return;
    }
    if (k.size() != v.size()) d.warn("keys and values differ in length; the unmatched entries are skipped");
    const size_t n = std::min(k.size(), v.size());
    for (size_t i = 0; i < n; ++i) {
        if (!k[i].is_number_integer() || !v[i].is_number_integer()) {
            d.warn("entry " + std::to_string(i) + " is not a pair of integers; skipped");
            continue;
        }
        if (!out.emplace(k[i].get<int32_t>(), v[i].get<int32_t>()).second)
            d.warn("key " + std::to_string(k[i].get<int32_t>()) + " appears twice; the first is kept");
    }
}

void read_ints(const Reader& r, const char* key, std::vector<int32_t>& out) {
    out.clear();
    if (!r.has(key)) return;
    Reader a = r.child(key);
    if (!a.is_array()) {
        a.warn("expected an array; read as empty");
        return;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const nlohmann::json& v = a.json()[i];
        if (v.is_number_integer()) out.push_back(v.get<int32_t>());
        else a.at(i).warn("not an integer; skipped");
    }
}

template <class T, class F>
void read_list(const Reader& r, const char* key, std::vector<T>& out, F read_one) {
    out.clear();
    if (!r.has(key)) return;
    Reader a = r.child(key);
    if (!a.is_array()) {
        a.warn("expected an array; read as empty");
        return;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        Reader e = a.at(i);
        if (!e.is_object()) {
            e.warn("expected an object; skipped");
            continue;
        }
        T t;
        if (read_one(e, t)) out.push_back(std::move(t));
    }
}

bool read_object(const Reader& e, Obj& o) {
    int32_t type = static_cast<int32_t>(o.type);
    read_int(e, "type", type);
    if (type < 0 || type > static_cast<int32_t>(Obj::ObjectType::Destructable)) {
        e.warn("unknown object type " + std::to_string(type) + "; skipped");
        return false;
    }
    o.type = static_cast<Obj::ObjectType>(type);
    read_int64(e, "id", o.id);
    read_float(e, "hp", o.hp);
    read_vec(e, "position", o.position);
    read_int(e, "direction", o.direction);
    read_float(e, "timer", o.timer);
    read_float(e, "quantity", o.quantity);
    if (e.has("enemyChanges") && !e.json()["enemyChanges"].is_null()) {
        try {
            o.enemyChanges = EnemyChanges::FromJson(e.child("enemyChanges"));
        } catch (const std::exception& ex) {
            e.child("enemyChanges").warn(std::string(ex.what()) + "; no modifier");
        }
    }
    return true;
}

bool read_id_level(const Reader& e, LevelStateManager::IdLevel& l) {
    read_int(e, "level", l.level);
    read_int(e, "unique_id", l.unique_id);
    return true;
}

}  // namespace

OJ LevelStateManager::ToJson() const {
    OJ j;
    auto objects = [](const std::vector<Obj>& list) {
        OJ a = OJ::array();
        for (const Obj& o : list) a.push_back(object_json(o));
        return a;
    };
    j["enemies"] = objects(enemies);
    j["collectables"] = objects(collectables);
    j["simpleGameObjects"] = objects(simpleGameObjects);
    j["destructables"] = destructables;
    j["num_enemies_defeated"] = num_enemies_defeated;
    j["level_reached"] = level_reached;
    j["gold_earned"] = gold_earned;
    j["time_survived"] = time_survived;
    j["damage"] = damage;
    j["weapon_damage"] = dict_json(weapon_damage);
    j["weapon_acquired_times"] = dict_json(weapon_acquired_times);
    j["weapon_damage_advanced"] = dict_json(weapon_damage_advanced);
    j["weapon_acquired_times_advanced"] = dict_json(weapon_acquired_times_advanced);
    j["weapon_upgraded_advanced"] = dict_json(weapon_upgraded_advanced);
    j["dropped_collectables_by_id"] = dict_json(dropped_collectables_by_id);
    j["current_game_collected_collectables_by_id"] = dict_json(current_game_collected_collectables_by_id);
    j["level_id"] = level_id;
    j["player_id"] = player_id;
    j["player_hp"] = player_hp;
    j["player_exp"] = player_exp;
    j["player_nextexp"] = player_nextexp;
    j["player_position"] = vec_json(player_position);
    j["weapons_owned"] = id_levels_json(weapons_owned);
    j["weapons_banished"] = weapons_banished;
    j["num_banish_weapon"] = num_banish_weapon;
    j["classes_owned"] = id_levels_json(classes_owned);
    j["classes_banished"] = classes_banished;
    j["num_banish_class"] = num_banish_class;
    j["banish_amount"] = banish_amount;
    j["reroll_amount"] = reroll_amount;
    j["secondi_passati"] = secondi_passati;
    j["time_saved_ticks"] = time_saved_ticks;
    return j;
}

std::string LevelStateManager::ToText() const { return ToJson().dump(1); }

LevelStateManager LevelStateManager::FromText(const std::string& text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("the saved run is not JSON");
    return FromJson(j);
}

LevelStateManager LevelStateManager::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("the saved run is not a record");
    Reader r(j, "", "SavedScene", Reader::Mode::Stored);
    LevelStateManager s;
    read_list(r, "enemies", s.enemies, read_object);
    read_list(r, "collectables", s.collectables, read_object);
    read_list(r, "simpleGameObjects", s.simpleGameObjects, read_object);
    if (r.has("destructables")) {
        Reader a = r.child("destructables");
        if (a.is_array()) {
            for (size_t i = 0; i < a.size(); ++i)
                if (a.json()[i].is_number_integer()) s.destructables.push_back(a.json()[i].get<int64_t>());
                else a.at(i).warn("not an instance id; skipped");
        } else {
            a.warn("expected an array; read as empty");
        }
    }
    read_int(r, "num_enemies_defeated", s.num_enemies_defeated);
    read_int(r, "level_reached", s.level_reached);
    read_float(r, "gold_earned", s.gold_earned);
    read_int(r, "time_survived", s.time_survived);
    read_float(r, "damage", s.damage);
    read_dict(r, "weapon_damage", s.weapon_damage);
    read_dict(r, "weapon_acquired_times", s.weapon_acquired_times);
    read_dict(r, "weapon_damage_advanced", s.weapon_damage_advanced);
    read_dict(r, "weapon_acquired_times_advanced", s.weapon_acquired_times_advanced);
    read_dict(r, "weapon_upgraded_advanced", s.weapon_upgraded_advanced);
    read_dict(r, "dropped_collectables_by_id", s.dropped_collectables_by_id);
    read_dict(r, "current_game_collected_collectables_by_id", s.current_game_collected_collectables_by_id);
    read_int(r, "level_id", s.level_id);
    read_int(r, "player_id", s.player_id);
    read_float(r, "player_hp", s.player_hp);
    read_float(r, "player_exp", s.player_exp);
    read_int(r, "player_nextexp", s.player_nextexp);
    read_vec(r, "player_position", s.player_position);
    read_list(r, "weapons_owned", s.weapons_owned, read_id_level);
    read_ints(r, "weapons_banished", s.weapons_banished);
    read_int(r, "num_banish_weapon", s.num_banish_weapon);
    read_list(r, "classes_owned", s.classes_owned, read_id_level);
    read_ints(r, "classes_banished", s.classes_banished);
    read_int(r, "num_banish_class", s.num_banish_class);
    read_int(r, "banish_amount", s.banish_amount);
    read_int(r, "reroll_amount", s.reroll_amount);
    read_int(r, "secondi_passati", s.secondi_passati);
    read_int64(r, "time_saved_ticks", s.time_saved_ticks);
    return s;
}

int64_t LevelStateManager::NowTicks() {
    // Ticks of 100 ns since 0001-01-01, local time.
    using namespace std::chrono;
    constexpr int64_t kEpochTicks = 621355968000000000LL;  // 1970-01-01 in those ticks
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    const int64_t offset_s = localtime_r(&t, &local) ? static_cast<int64_t>(local.tm_gmtoff) : 0;
    const int64_t since_1970 = duration_cast<microseconds>(now.time_since_epoch()).count() * 10;
    return kEpochTicks + since_1970 + offset_s * 10'000'000LL;
}

}  // namespace vexlo
