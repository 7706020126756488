/*
 * Reads design values that need more than a plain field read: enum names, object templates, enemy
 * changes and localized text. Errors carry the place and key, as in "place.key". Templates and
 * changes leave the output untouched when the key is absent, so the caller's default stands.
 */
#include "control/DesignJson.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/text/Localization.h"
#include "foundations/LocalizationHelper.h"

namespace vexlo {

using nlohmann::json;

int DesignJson::enum_value(const char* key, const std::vector<std::string>& names) const {
    // The key must exist, because the const operator[] does not allow for an absent one.
    const json& v = j_[key];
    if (v.is_number_integer()) {
        int n = v.get<int>();
        if (n < 0 || n >= static_cast<int>(names.size()))
            throw eng::DataError(where_ + "." + key + ": " + std::to_string(n) + " is out of range");
        return n;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        // A name's position is its value: with names A and B, both "B" and 1 give 1, and 2 is out
        // of range.
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return static_cast<int>(i);
        throw eng::DataError(where_ + "." + key + ": unknown value '" + s + "'");
    }
    throw eng::DataError(where_ + "." + key + ": expected a name or a number");
}

void DesignJson::read_template(const char* key, eng::Ref<eng::GameObject>& out) {
    if (!r_.has(key)) return;
    if (!j_[key].is_string()) throw eng::DataError(where_ + "." + key + ": expected a template name");
    std::string name = j_[key].get<std::string>();
    // The prefix is nine characters long and optional: "template:crate" and "crate" name the same
    // template.
    if (name.rfind("template:", 0) == 0) name = name.substr(9);
    try {
        out = &eng::Engine::get().templates().get(name);
    } catch (const std::exception& e) {
        throw eng::DataError(where_ + "." + key + ": template '" + name + "': " + e.what());
    }
}

json DesignJson::changes_to_json(const std::optional<EnemyChanges>& c) {
    // No changes are written as null, which keeps them distinct from a set whose numbers are all
    // zero.
    if (!c) return json();
    auto a = c->ToArray();
    return json(std::vector<int32_t>(a.begin(), a.end()));
}

EnemyChanges DesignJson::changes_from_json(const json& j, const std::string& where) {
    EnemyChanges c;
    guard([&] { c = EnemyChanges::FromJson(DesignDataReader(j, where)); });
    return c;
}

void DesignJson::read_changes(const char* key, std::optional<EnemyChanges>& out) {
    if (!r_.has(key)) return;
    out = changes_from_json(j_[key], where_ + "." + key);
}

void DesignJson::finish() const {
    guard([&] { r_.finish(); });
}

std::string DesignJson::localized(const std::string& loc, const std::string& fallback) {
    if (loc.empty()) return fallback;
    const size_t slash = loc.find('/');
    eng::LocalizedString ls;
    // The first slash separates table from entry: "Shop/Title" looks up Title in Shop, and "A/B/C"
    // looks up "B/C" in A.
    ls.table = slash == std::string::npos ? "MenuContentTable" : loc.substr(0, slash);
    ls.entry = slash == std::string::npos ? loc : loc.substr(slash + 1);
    return LocalizationHelper::GetLocalizationSafe(&ls, fallback);
}

}  // namespace vexlo
