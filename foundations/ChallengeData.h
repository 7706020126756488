#pragma once
// The condition that unlocks an element (a hero, a weapon, a class, a level...):
// what is counted (type), the goal X and the id Y it counts. (type, X, Y) identifies
// the challenge.
//
// JSON: {"type": "DefeatXEnemies", "X": 500, "Y": 0, "description": "Defeat 500 enemies",
//        "descriptionLoc": {"table": "MenuContentTable", "entry": "..."},
//        "priority_in_challenge_screen": 3, "steam_achi_key": "ACH_..."}
#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/text/Localization.h"
#include "foundations/DesignDataReader.h"

namespace vexlo {

class ChallengeData {
public:
    enum class Type : int32_t {
        None = 0,
        ReachWaveXOfLevelY = 1,
        DefeatXEnemies = 2,
        DefeatXEnemiesThatHaveIdY = 3,
        DefeatXEnemiesWithWeaponIdY = 4,
        ReachLevelXWithHeroIdY = 5,
        CollectXCollectableWithIdY = 6,
        DestroyXDestructableThatHaveIdY = 7,
        WinXTimesLevelY = 8,
        DefeatXEnemiesWithHeroY = 9,
    };
    static std::span<const EnumName> TypeNames();

    Type type = Type::None;
    int32_t X = 0;
    int32_t Y = 0;
    std::string description;
    eng::LocalizedString descriptionLoc;
    std::string descriptionTableReference;
    std::string descriptionTableEntryReference;
    int32_t priority_in_challenge_screen = 0;
    std::string steam_achi_key;

    // Equal (type, X, Y): the same challenge.
    bool SameChallenge(const ChallengeData& o) const { return type == o.type && X == o.X && Y == o.Y; }

    std::string GetLocalizedDescription() const;
    // Stores descriptionLoc as two texts and clears it; nothing when it is unset.
    void simplifyLocalizations();
    // Rebuilds descriptionLoc from the two texts when both are set.
    void digestLocalizations();

    static ChallengeData FromJson(const DesignDataReader& r);
    nlohmann::json ToJson() const;
};

}  // namespace vexlo
