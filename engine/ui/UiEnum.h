/*
 * A single table of value and name pairs per enumeration serves both directions: the templates
 * search it from the front, and the macro makes the table and the two functions that
 * nlohmann::json finds through the enumeration's namespace.
 */
#pragma once
// JSON forms of the UI's enumerations: their names, with a DataError naming the
// accepted ones for anything else.
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"

namespace eng::ui {

template <class E, size_t N>
void enum_to_json(nlohmann::json& j, E e, const std::pair<E, const char*> (&names)[N]) {
    for (auto& [v, n] : names)
        if (v == e) {
            j = n;
            return;
        }
    // A value that is not in the table is written as the first pair's name.
    j = names[0].second;
}

template <class E, size_t N>
void enum_from_json(const nlohmann::json& j, E& e, const std::pair<E, const char*> (&names)[N], const char* what) {
    std::string accepted;
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (auto& [v, n] : names)
            if (s == n) {
                e = v;
                return;
            }
    }
    // Reached by an unknown name and by JSON that is no string; e keeps its old value.
    for (auto& [v, n] : names) accepted += (accepted.empty() ? "" : ", ") + std::string(n);
    throw DataError(std::string("unknown ") + what + " " + j.dump() + " (one of " + accepted + ")");
}

// Use it in the enumeration's own namespace with the unqualified type name, since E is also pasted
// into the table's name: VerticalAlign gives VerticalAlign_names.
#define VEXLO_UI_ENUM_JSON(E, what, ...)                                                          \
    namespace {                                                                                 \
    const std::pair<E, const char*> E##_names[] = __VA_ARGS__;                                  \
    }                                                                                           \
    void to_json(nlohmann::json& j, const E& e) { enum_to_json(j, e, E##_names); }              \
    void from_json(const nlohmann::json& j, E& e) { enum_from_json(j, e, E##_names, what); }

}  // namespace eng::ui
