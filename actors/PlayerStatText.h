#pragma once
// The hero's stats as rich text for the pause menu: the head of five totals, then the
// effects grouped by feature type.
#include <string>
#include <vector>

#include "foundations/CharacterUpgradeData.h"

namespace vexlo {

class PlayerLogic;

class PlayerStatText {
public:
    static std::string GetStatTextPause(const PlayerLogic& p);
    // "<icon> Label: value unit" for a head total; throws std::out_of_range without its term.
    static std::string getSummaryStringWithIcon(const std::string& key, float value, const std::string& unit);
    // One feature type's effects: their additive and percent sums at the hero's level.
    static std::string getSummaryStringWithIcon(const PlayerLogic& p, const std::vector<const CharacterUpgradeData*>& group);
};

}  // namespace vexlo
