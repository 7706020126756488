/*
 * Turns the layer data file into a table of names and 32-bit masks, one bit per layer number, and
 * keeps one such table per file path. A lookup works out the path for the current engine, returns
 * the table already held for it, or parses the file and stores the result. Parsing fills the names
 * first, because the pair and crowd lists are resolved against them, and throws at the first bad
 * field, so no half-read table gets out.
 */
#include "engine/physics/LayerTable.h"

#include <map>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Templates.h"

namespace eng {

namespace {

// With no current engine, the path falls back to the data folder of the source tree.
std::string table_path() {
    const Engine* e = Engine::current();
    const std::string dir = e ? e->config().data_dir : std::string(VEXLO_SOURCE_DIR) + "/data";
    return dir + "/physics/layers.json";
}

}  // namespace

LayerTable::LayerTable() {
    names_[0] = "Default";
    // All bits start set, so a layer touches every other until an "apart" pair clears a bit.
    touches_.fill(~0u);
}

const LayerTable& LayerTable::get() {
    // One table per data folder, kept for the process: the numbers of live objects
    // stay meaningful while a folder's table is in use.
    static std::map<std::string, std::unique_ptr<LayerTable>> tables;
    // Worked out on each call, so a change of data folder switches tables while references to the
    // earlier one stay valid.
    const std::string path = table_path();
    auto it = tables.find(path);
    if (it != tables.end()) return *it->second;
    auto table = std::unique_ptr<LayerTable>(new LayerTable());
    try {
        *table = from_json(read_json_file(path), path);
    } catch (const std::exception& e) {
        // The fallback is stored like a good table, so the error is logged once per path and the
        // file isn't read again.
        log_error(std::string("layers: ") + e.what() + "; only \"Default\" is known");
        table->file_ = path;
    }
    return *tables.emplace(path, std::move(table)).first->second;
}

LayerTable LayerTable::from_json(const nlohmann::json& j, const std::string& file) {
    LayerTable t;
    t.file_ = file;
    // Frees number 0 from the constructor's "Default"; otherwise a file's own name for 0 would be
    // refused as taken.
    t.names_[0].clear();
    auto fail = [&](const std::string& field, const std::string& what) { throw DataError(file + ": " + field + ": " + what); };
    if (!j.is_object()) fail("(root)", "expected an object");
    for (const auto& [key, _] : j.items())
        if (key != "layers" && key != "apart" && key != "crowds" && key != "quiet") fail(key, "unknown field");
    if (!j.contains("layers") || !j["layers"].is_object()) fail("layers", "missing or not an object");
    for (const auto& [name, num] : j["layers"].items()) {
        const std::string field = "layers." + name;
        if (name.empty()) fail(field, "a layer needs a name");
        if (!num.is_number_integer() || num.get<int>() < 0 || num.get<int>() >= kCount)
            fail(field, "expected a number from 0 to " + std::to_string(kCount - 1));
        std::string& slot = t.names_[num.get<int>()];
        if (!slot.empty()) fail(field, "number " + std::to_string(num.get<int>()) + " is already \"" + slot + "\"");
        slot = name;
    }
    // `fail` throws, so the final return is never reached.
    auto layer = [&](const nlohmann::json& v, const std::string& field) {
        if (!v.is_string()) fail(field, "expected a layer name");
        for (int l = 0; l < kCount; ++l)
            if (!t.names_[l].empty() && t.names_[l] == v.get<std::string>()) return l;
        fail(field, "unknown layer '" + v.get<std::string>() + "'");
        return 0;
    };
    auto pairs = [&](const char* key, auto&& apply) {
        if (!j.contains(key)) return;
        const auto& list = j[key];
        if (!list.is_array()) fail(key, "expected an array of layer pairs");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string field = std::string(key) + "[" + std::to_string(i) + "]";
            if (!list[i].is_array() || list[i].size() != 2) fail(field, "expected a pair of layer names");
            const int a = layer(list[i][0], field + "[0]"), b = layer(list[i][1], field + "[1]");
            apply(a, b);
        }
    };
    // Both directions are cleared to keep the masks symmetric: for layers 8 and 9, `touches_[8]`
    // loses bit 9 and `touches_[9]` loses bit 8.
    pairs("apart", [&](int a, int b) {
        t.touches_[a] &= ~(1u << b);
        t.touches_[b] &= ~(1u << a);
    });
    // Leaves `touches_` alone: a quiet pair still touches unless it is also listed apart.
    pairs("quiet", [&](int a, int b) {
        t.quiet_[a] |= 1u << b;
        t.quiet_[b] |= 1u << a;
    });
    if (j.contains("crowds")) {
        const auto& list = j["crowds"];
        if (!list.is_array()) fail("crowds", "expected an array of layer names");
        // Naming a layer twice is harmless, since its bit is simply set again.
        for (size_t i = 0; i < list.size(); ++i) t.crowds_ |= 1u << layer(list[i], "crowds[" + std::to_string(i) + "]");
    }
    return t;
}

// Unnamed numbers are skipped, so an empty name throws instead of matching one.
int LayerTable::number(std::string_view name) const {
    for (int l = 0; l < kCount; ++l)
        if (!names_[l].empty() && names_[l] == name) return l;
    throw DataError("unknown layer '" + std::string(name) + "' (the layers are listed in " + file_ + ")");
}

const std::string& LayerTable::name(int layer) const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return valid(layer) ? names_[layer] : none;
}

}  // namespace eng
