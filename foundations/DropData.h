#pragma once
// One entry of a drop table: a template to drop and its weight. An entry without a
// template is a real outcome, a roll of nothing.
//
// JSON: {"name": "Gem", "prefab": "XpGemSmall", "percent_chance": 60}
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "foundations/DesignDataReader.h"

namespace vexlo {

class DropData {
public:
    std::string name = "Drop 1";
    // Template name; empty: drop nothing.
    std::string prefab;
    // Weight relative to the other entries of the table.
    int32_t percent_chance = 0;

    // The live template, resolved through the engine's templates on first use;
    // nullptr for an empty entry or a template that does not exist (logged once).
    eng::GameObject* Prefab() const;

    static DropData FromJson(const DesignDataReader& r);
    nlohmann::json ToJson() const;

private:
    mutable eng::Ref<eng::GameObject> resolved_;
    mutable bool reported_missing_ = false;
};

}  // namespace vexlo
