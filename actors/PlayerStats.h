#pragma once
// The hero's stat pipeline: the current values (suffix _c) rebuilt from the design
// stats and four ordered effect lists (traits, permanent upgrades, the level's
// modifiers, classes and timed equipment); a broken effect is logged and skipped.
#include <vector>

#include "foundations/CharacterUpgradeData.h"

namespace vexlo {

class PlayerLogic;

class PlayerStats {
public:
    static void refresh_player_stats(PlayerLogic& p, bool warmup);
    static void refresh_persistency_effects(PlayerLogic& p);
    static void refresh_equip_effects(PlayerLogic& p);
    static void apply_equip_effect(PlayerLogic& p, const CharacterUpgradeData& levelup);
    static float change_weapon_stat(const PlayerLogic& p, const CharacterUpgradeData& levelup, float actual_stat);
    static void onEquipmentChanged(PlayerLogic& p);
    static void onPersistancyChanged(PlayerLogic& p);
    // Rebuilds the classes and the stats, then every weapon in the scene.
    static void onWeaponStatsChangedFromAnimation(PlayerLogic& p);
    // Rebuilds every started weapon in the scene, the hero's or not.
    static void refresh_every_weapon();

private:
    static void apply_list(PlayerLogic& p, const std::vector<CharacterUpgradeData>& list, const char* what);
};

}  // namespace vexlo
