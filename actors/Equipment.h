#pragma once
// An older kind of trait carried on a gained object itself: a class, a permanent
// upgrade or a temporary trait with its levels. Nothing calls it; a permanent one
// reads its stored level when it starts, and its presence marks a gained object as
// equipment, so the hero rebuilds its effects.
//
// JSON: {"type": "Equipment", "trait_type": "Persistent", "ID": 7, "name": "...",
//        "description": "...", "level": 0, "icon": "icons/x",
//        "level1_features": [ {effect}, ... ],
//        "levelup_configuration": [{"name": "Level 2", "gold_cost": 50, "features": [...]}, ...],
//        "owned": false}
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "foundations/CharacterUpgradeData.h"
#include "foundations/EquipData.h"

namespace vexlo {

class Equipment : public eng::ComponentOf<Equipment> {
public:
    static constexpr const char* TypeName = "Equipment";
    static void describe(eng::Fields<Equipment>& f);

    using TraitType = EquipData::TraitType;
    using EquipLevelup = EquipData::EquipLevelup;

    TraitType type = TraitType::Class;
    // Names the stored level: unique, never changed once set.
    int32_t ID = -1;
    std::string name = "Equipment Name";
    std::string description = "Equipment Description";
    int level = 0;
    eng::Sprite icon;
    std::vector<CharacterUpgradeData> level1_features;
    std::vector<EquipLevelup> levelup_configuration;
    bool owned = false;

    // Level records, one more for a class (its first level is level1_features).
    int max_level() const;
    bool is_max_level() const { return max_level() - level <= 0; }
    // The record at index level (level - 1 at the top); nullptr when there is none.
    const EquipLevelup* next_level_config() const;
    // -1 at the top level.
    int next_level_cost() const;
    // A permanent one is bought with gold and stored; the others only go up.
    void levelup();
    // Refunds every level down to 1 and stores level 0.
    void Respec();
    // Refunds the current level and stores one level less.
    void Undo();
    // Permanent: the effects of records 1 to level; the others: level1_features, then
    // records 1 to level - 1. Records beyond the design data add nothing.
    std::vector<const CharacterUpgradeData*> effects() const;

    void start() override;

private:
    // Gold cost of level n (1-based), 0 beyond the records.
    int cost_of_level(int n) const;
    void store_and_save() const;
    nlohmann::json level1_json_, levels_json_;
};

}  // namespace vexlo
