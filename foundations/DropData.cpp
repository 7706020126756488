/*
 * Turns a drop table entry into a live template, and reads and writes the entry as JSON. Loading
 * stores just the template's name; Prefab() looks it up on first use and keeps the outcome in
 * mutable fields. A misspelt name therefore shows up at the first lookup, not at load.
 */
#include "foundations/DropData.h"

#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace vexlo {

eng::GameObject* DropData::Prefab() const {
    if (prefab.empty()) return nullptr;
    if (eng::GameObject* go = resolved_.get()) return go;
    eng::Templates& templates = eng::Engine::get().templates();
    eng::GameObject* go = templates.try_get(prefab);
    if (!go && templates.has(prefab)) {
        try {
            go = &templates.get(prefab);
        } catch (const std::exception& e) {
            eng::log_error("drop '" + name + "': " + e.what());
        }
    }
    // A failed lookup is not cached, so the next call tries again; the flag silences just this
    // warning.
    if (!go) {
        if (!reported_missing_) eng::log_warning("drop '" + name + "': no template named '" + prefab + "'");
        reported_missing_ = true;
        return nullptr;
    }
    resolved_ = go;
    return go;
}

DropData DropData::FromJson(const DesignDataReader& r) {
    r.expect_object();
    DropData d;
    r.read("name", d.name);
    r.read("prefab", d.prefab);
    // A weight below 0 would take from the other entries' share.
    r.read("percent_chance", d.percent_chance, eng::Range<int32_t>{0, std::numeric_limits<int32_t>::max()});
    r.finish();
    return d;
}

nlohmann::json DropData::ToJson() const {
    return {{"name", name}, {"prefab", prefab}, {"percent_chance", percent_chance}};
}

}  // namespace vexlo
