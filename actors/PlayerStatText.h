#pragma once
// The hero's stats as rich text: the pause menu's summary (the head of five totals,
// then the effects grouped by feature type) and the hero selection's texts.
#include <string>
#include <vector>

#include "foundations/CharacterUpgradeData.h"

namespace vexlo {

class PlayerLogic;

class PlayerStatText {
public:
    static std::string GetStatTextPause(const PlayerLogic& p);
    // Hero selection's summary: rebuilds the hero's upgrades, classes and stats, then
    // the head and the upgrade and class effects (the hero's own traits left out).
    static std::string GetStatTextTitle(PlayerLogic& p);
    // One line per hero trait.
    static std::string GetTraitsTextTitle(const PlayerLogic& p);
    // One trait at face value, with its "every N levels" step.
    static std::string getSummaryTraitStringWithIcon(const CharacterUpgradeData& trait);
    // Debug table of the run's weapons: time in use, damage, damage per second.
    static std::string GetWeaponEndingStats();
    // "<icon> Label: value unit" for a head total; throws std::out_of_range without its term.
    static std::string getSummaryStringWithIcon(const std::string& key, float value, const std::string& unit);
    // One feature type's effects: their additive and percent sums at the hero's level.
    static std::string getSummaryStringWithIcon(const PlayerLogic& p, const std::vector<const CharacterUpgradeData*>& group);
};

}  // namespace vexlo
