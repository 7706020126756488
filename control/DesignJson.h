#pragma once
// Reads the fields of one design record of the level data (waves, spawn events)
// through the design reader, naming the record and the field in every error.
// Unknown fields are errors, so a typo in data never goes unseen; numbers may carry
// a declared range, repaired with a warning.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "foundations/DesignDataReader.h"
#include "foundations/EnemyChanges.h"

namespace vexlo {

class DesignJson {
public:
    DesignJson(const nlohmann::json& j, std::string where) : j_(j), where_(where), r_(j, std::move(where)) {}

    template <class T>
    void read(const char* key, T& out) {
        guard([&] { r_.read(key, out); });
    }
    template <class T>
    void read(const char* key, T& out, const eng::Range<T>& range) {
        guard([&] { r_.read(key, out, range); });
    }
    // An enumeration by name or by number; an unknown one is an error.
    template <class E>
    void read_enum(const char* key, E& out, const std::vector<std::string>& names) {
        if (!r_.has(key)) return;
        out = static_cast<E>(enum_value(key, names));
    }
    // A template by name, loaded from the data folder's templates.
    void read_template(const char* key, eng::Ref<eng::GameObject>& out);
    // Six integers: {"hp_plus": .., "hp_percent": .., ...} or [hp_plus, hp_percent, ...].
    void read_changes(const char* key, std::optional<EnemyChanges>& out);
    void skip(const char* key) { r_.has(key); }
    // Throws on a field no read asked for.
    void finish() const;

    static EnemyChanges changes_from_json(const nlohmann::json& j, const std::string& where);
    // The six integers as an array; null when absent.
    static nlohmann::json changes_to_json(const std::optional<EnemyChanges>& c);
    // The text of a table entry ("Table/entry" or "entry" of the menu table), else the fallback.
    static std::string localized(const std::string& loc, const std::string& fallback);

private:
    // The reader's field errors as data errors.
    template <class F>
    static void guard(F f) {
        try {
            f();
        } catch (const DesignDataReader::FieldError& e) {
            throw eng::DataError(e.what());
        }
    }
    int enum_value(const char* key, const std::vector<std::string>& names) const;
    const nlohmann::json& j_;
    std::string where_;
    DesignDataReader r_;
};

}  // namespace vexlo
