#include "foundations/DropData.h"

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
    r.read("percent_chance", d.percent_chance);
    if (d.percent_chance < 0) {
        r.warn("percent_chance below 0, set to 0");
        d.percent_chance = 0;
    }
    return d;
}

nlohmann::json DropData::ToJson() const {
    return {{"name", name}, {"prefab", prefab}, {"percent_chance", percent_chance}};
}

}  // namespace vexlo
