#pragma once
// Reads the fields of one design record from JSON, naming the record and the field
// in every error. Unknown fields are errors, so a typo in data never goes unseen.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "foundations/EnemyChanges.h"

namespace vexlo {

class DesignJson {
public:
    DesignJson(const nlohmann::json& j, std::string where) : j_(j), where_(std::move(where)) {}

    template <class T>
    void read(const char* key, T& out) {
        seen_.insert(key);
        if (!j_.contains(key)) return;
        try {
            out = j_[key].get<T>();
        } catch (const std::exception& e) {
            throw eng::DataError(where_ + "." + key + ": " + e.what());
        }
    }
    // An enumeration by name or by number.
    template <class E>
    void read_enum(const char* key, E& out, const std::vector<std::string>& names) {
        seen_.insert(key);
        if (!j_.contains(key)) return;
        out = static_cast<E>(enum_value(key, names));
    }
    // A template by name, loaded from the data folder's templates.
    void read_template(const char* key, eng::Ref<eng::GameObject>& out);
    // Six integers: {"hp_plus": .., "hp_percent": .., ...} or [hp_plus, hp_percent, ...].
    void read_changes(const char* key, std::optional<EnemyChanges>& out);
    void skip(const char* key) { seen_.insert(key); }
    // Throws on a field no read asked for.
    void finish() const;

    static EnemyChanges changes_from_json(const nlohmann::json& j, const std::string& where);
    // The six integers as an array; null when absent.
    static nlohmann::json changes_to_json(const std::optional<EnemyChanges>& c);
    // The text of a table entry ("Table/entry" or "entry" of the menu table), else the fallback.
    static std::string localized(const std::string& loc, const std::string& fallback);

private:
    int enum_value(const char* key, const std::vector<std::string>& names) const;
    const nlohmann::json& j_;
    std::string where_;
    std::set<std::string> seen_;
};

}  // namespace vexlo
