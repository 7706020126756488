#pragma once
// A dictionary that passes through field-by-field serialisation as two parallel
// lists `keys` and `values` (in JSON: {"keys": [...], "values": [...]}).
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundations/NumberFormat.h"

namespace vexlo {

template <class TKey, class TValue>
class SerializableDictionary : public std::map<TKey, TValue> {
public:
    std::vector<TKey> keys;
    std::vector<TValue> values;

    SerializableDictionary() = default;
    explicit SerializableDictionary(const std::map<TKey, TValue>& dictionary) : std::map<TKey, TValue>(dictionary) {}

    // Refills keys and values from the dictionary.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [k, v] : *this) {
            keys.push_back(k);
            values.push_back(v);
        }
    }

    // Rebuilds the dictionary from keys and values. Throws std::runtime_error when the
    // lists differ in length (the dictionary stays empty) and std::invalid_argument on a
    // repeated key (the pairs before it stay).
    void OnAfterDeserialize() {
        this->clear();
        if (keys.size() != values.size())
            throw std::runtime_error(NumberFormat::Composite(
                "there are {0} keys and {1} values after deserialization. Make sure that both key and value types are "
                "serializable.",
                {keys.size(), values.size()}));
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!this->emplace(keys[i], values[i]).second)
                throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                            nlohmann::json(keys[i]).dump());
        }
    }
};

template <class K, class V>
void to_json(nlohmann::json& j, const SerializableDictionary<K, V>& d) {
    nlohmann::json ks = nlohmann::json::array(), vs = nlohmann::json::array();
    for (const auto& [k, v] : d) {
        ks.push_back(k);
        vs.push_back(v);
    }
    j = nlohmann::json::object();
    j["keys"] = std::move(ks);
    j["values"] = std::move(vs);
}

// Reads both lists and rebuilds the dictionary (errors as OnAfterDeserialize).
template <class K, class V>
void from_json(const nlohmann::json& j, SerializableDictionary<K, V>& d) {
    if (!j.is_object()) throw std::invalid_argument("SerializableDictionary: expected an object, got " + std::string(j.type_name()));
    d.keys = j.contains("keys") ? j.at("keys").get<std::vector<K>>() : std::vector<K>{};
    d.values = j.contains("values") ? j.at("values").get<std::vector<V>>() : std::vector<V>{};
    d.OnAfterDeserialize();
}

}  // namespace vexlo
