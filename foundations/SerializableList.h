/*
 * The working elements live in the inherited vector; values is a separate copy that the two hooks
 * synchronise in opposite directions. Writing JSON reads the vector directly and needs no
 * OnBeforeSerialize, while reading JSON fills values and then replaces the vector from it.
 */
#pragma once
// A list that passes through field-by-field serialisation as its field `values`
// (in JSON: {"values": [...]}).
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vexlo {

template <class T>
class SerializableList : public std::vector<T> {
public:
    std::vector<T> values;

    SerializableList() = default;

    void OnBeforeSerialize() { values.assign(this->begin(), this->end()); }
    void OnAfterDeserialize() { this->assign(values.begin(), values.end()); }
};

template <class T>
void to_json(nlohmann::json& j, const SerializableList<T>& l) {
    nlohmann::json vs = nlohmann::json::array();
    for (const T& v : l) vs.push_back(v);
    j = nlohmann::json::object();
    j["values"] = std::move(vs);
}

template <class T>
void from_json(const nlohmann::json& j, SerializableList<T>& l) {
    if (!j.is_object()) throw std::invalid_argument("SerializableList: expected an object, got " + std::string(j.type_name()));
    // A missing "values" key gives an empty list, not an error.
    l.values = j.contains("values") ? j.at("values").get<std::vector<T>>() : std::vector<T>{};
    l.OnAfterDeserialize();
}

}  // namespace vexlo
