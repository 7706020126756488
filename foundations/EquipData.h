#pragma once
// A trait: a class, a permanent upgrade or a temporary trait, with the effects of its
// first level and of each further level.
//
// JSON (in a "classes" or "persistencies" section of data/database/):
//   {"ID": 3, "type": "Persistent", "name": "Whetstone", "description": "...",
//    "icon": "icons/whetstone", "priority": 2, "locking_challenge": {...}, "locking_gold_cost": 0,
//    "level1_features": [ {effect}, ... ],
//    "levelup_configuration": [{"name": "Level 2", "gold_cost": 120, "features": [ ... ]}, ...]}
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/text/Localization.h"
#include "foundations/ChallengeData.h"
#include "foundations/CharacterUpgradeData.h"
#include "foundations/DesignDataReader.h"

namespace vexlo {

class EquipData {
public:
    enum class TraitType : int32_t { Class = 0, Persistent = 1, Temporary = 2 };
    static std::span<const EnumName> TraitTypeNames();

    // One level step.
    class EquipLevelup {
    public:
        std::string name = "Level 1";
        // Price of buying this level of a permanent upgrade.
        int32_t gold_cost = 0;
        std::vector<CharacterUpgradeData> features;
    };

    bool debug_only = false;
    bool coming_soon = false;
    TraitType type = TraitType::Class;
    // Names the stored level of a permanent upgrade: unique, never changed once set.
    int32_t ID = -1;
    std::string name = "Equip name";
    eng::LocalizedString nameLoc;
    int32_t priority = 0;
    std::string description = "EquipData Description";
    eng::LocalizedString descriptionLoc;
    int32_t starting_level = 0;
    // Sprite name, "atlas/region".
    std::string icon;
    bool ShowInSummary = true;
    bool ShowInGameover = true;
    ChallengeData locking_challenge;
    int32_t locking_gold_cost = 0;
    std::vector<CharacterUpgradeData> level1_features;
    std::vector<EquipLevelup> levelup_configuration;
    std::string notaSviluppatori;

    bool DebugOnly() const { return debug_only; }
    bool ComingSoon() const { return coming_soon; }
    // Announced but held back: coming soon while debug mode is off.
    bool HeldBack(bool debug_mode) const { return coming_soon && !debug_mode; }

    static EquipData FromJson(const DesignDataReader& r);
    // The level steps of a "levelup_configuration" array.
    static std::vector<EquipLevelup> LevelsFromJson(const DesignDataReader& list);
};

}  // namespace vexlo
