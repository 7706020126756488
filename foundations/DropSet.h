#pragma once
// A weighted drop table, shared by every enemy or breakable object that names it.
//
// JSON (in a "dropSets" section of data/database/):
//   {"name": "EnemyCommon", "drops": [{"name": "Nothing", "percent_chance": 70},
//                                     {"name": "Gem", "prefab": "XpGemSmall", "percent_chance": 30}]}
// A component field of type std::shared_ptr<DropSet> is written as the set's name.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "foundations/DesignDataReader.h"
#include "foundations/DropData.h"
#include "foundations/Random.h"

namespace vexlo {

class DropSet {
public:
    std::string name = "DropSet";
    std::vector<DropData> drops;

    // The entry that value in [0, 1) picks: the walk over the weights in order stops on
    // the first entry that brings the remainder to 0 or below. nullptr when none does
    // (an empty table; weights summing to 0 with value above 0).
    const DropData* pick(double value) const;
    // The picked entry's template; nullptr for an empty entry or no pick.
    eng::GameObject* roll(double value) const;
    // One draw of the stream (enemies: weapons_random; breakable objects: drops_random).
    eng::GameObject* roll(Random& stream) const { return roll(stream.NextDouble()); }

    static DropSet FromJson(const DesignDataReader& r);
    nlohmann::json ToJson() const;
};

}  // namespace vexlo

namespace eng {
// By name, from the design registry; an unknown name is broken data.
template <>
struct FieldCodec<std::shared_ptr<vexlo::DropSet>> {
    static void read(std::shared_ptr<vexlo::DropSet>& v, const nlohmann::json& j, LoadContext&);
    static nlohmann::json write(const std::shared_ptr<vexlo::DropSet>& v, const SaveContext&) {
        return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
    }
    static constexpr bool has_refs = false;
    static void remap(std::shared_ptr<vexlo::DropSet>&, const CloneMap&) {}
};
}  // namespace eng
