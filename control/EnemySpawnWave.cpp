/*
 * Converts wave records between JSON and memory, in both directions. A list may be given inline or
 * as a file name; the file is loaded and its content goes back through the same list reader. Each
 * element passes through the single-wave reader, which hands its events to the event reader. The
 * location string grows on the way down, so that an error names the exact element.
 */
#include "control/EnemySpawnWave.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "control/DesignJson.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"

namespace vexlo {

using nlohmann::json;

EnemySpawnWave EnemySpawnWave::from_json(const json& j, const std::string& where) {
    if (!j.is_object()) throw eng::DataError(where + ": expected an object");
    EnemySpawnWave w;
    DesignJson r(j, where);
    r.read("name", w.name);
    // The minute a wave starts: no repair would put it where the designer meant.
    r.read("delayMinutes", w.delayMinutes,
           eng::Range<int32_t>{0, std::numeric_limits<int32_t>::max(), eng::OutOfRange::Reject});
    r.read("enemy_respawn_count_wave_percent_change", w.enemy_respawn_count_wave_percent_change);
    r.read("enemy_minimum_amount_wave_percent_change", w.enemy_minimum_amount_wave_percent_change);
    r.read_changes("enemy_params_wave_changes", w.enemy_params_wave_changes);
    // The events are an array of records with their own reader, so they are handled by hand below
    // instead of through the field reader.
    r.skip("spawnEvents");
    r.finish();
    // A missing key leaves the wave without events. A key that is present but null, or anything
    // else that is not an array, throws.
    if (j.contains("spawnEvents")) {
        const json& ev = j["spawnEvents"];
        if (!ev.is_array()) throw eng::DataError(where + ".spawnEvents: expected an array");
        for (size_t i = 0; i < ev.size(); ++i)
            w.spawnEvents.push_back(EnemySpawnEvent::from_json(ev[i], where + ".spawnEvents[" + std::to_string(i) + "]"));
    }
    return w;
}

std::vector<EnemySpawnWave> EnemySpawnWave::list_from_json(const json& j, const std::string& where) {
    if (j.is_string()) {
        std::string file = eng::Application::data_path() + "/" + j.get<std::string>();
        return list_from_json(eng::read_json_file(file), file);
    }
    if (!j.is_array()) throw eng::DataError(where + ": expected an array of waves or a file name");
    std::vector<EnemySpawnWave> out;
    for (size_t i = 0; i < j.size(); ++i) out.push_back(from_json(j[i], where + "[" + std::to_string(i) + "]"));
    return out;
}

json EnemySpawnWave::to_json() const {
    json j;
    j["name"] = name;
    j["delayMinutes"] = delayMinutes;
    j["enemy_respawn_count_wave_percent_change"] = enemy_respawn_count_wave_percent_change;
    j["enemy_minimum_amount_wave_percent_change"] = enemy_minimum_amount_wave_percent_change;
    j["enemy_params_wave_changes"] = DesignJson::changes_to_json(enemy_params_wave_changes);
    // Starting from an explicit array makes a wave without events write [] and not null, which the
    // reader would refuse.
    auto events = json::array();
    for (const auto& e : spawnEvents) events.push_back(e.to_json());
    j["spawnEvents"] = events;
    return j;
}

json EnemySpawnWave::list_to_json(const std::vector<EnemySpawnWave>& waves) {
    auto a = json::array();
    for (const auto& w : waves) a.push_back(w.to_json());
    return a;
}

}  // namespace vexlo
