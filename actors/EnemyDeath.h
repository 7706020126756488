#pragma once
// An enemy's death: the drop roll, the death clip, the death features (spawns, the
// dissolve, the game-ending death), the death event, the kill statistic and the
// delayed removal; then the dissolve while the body waits to go.
#include <string>
#include <vector>

#include "actors/EnemyLogic.h"
#include "engine/core/GameObject.h"

namespace vexlo {

class EnemyDeath {
public:
    // Runs once: later calls on a dead enemy do nothing.
    static void die(EnemyLogic& e, eng::Vec2 direction_hit, int weapon_id);
    // One fixed step of a dead enemy's features.
    static void run_dead_features(EnemyLogic& e);
    // The templates its death spawns that are particle bursts.
    static std::vector<const eng::GameObject*> death_particle_templates(const EnemyLogic& e);
    // The drop roll: r1 in [0, 1) against drop_chance x luck factor / 100.
    static bool drop_roll_passes(double r1, float drop_chance, float luckf);
    // The death clip among names for a facing: the first ending in the facing code and
    // "_death", else the first ending in "0_death"; nullptr when none.
    static const std::string* death_clip(const std::vector<std::string>& names, eng::Vec2 control_direction);

private:
    static void roll_drops(EnemyLogic& e);
    static float death_animation(EnemyLogic& e, eng::Vec2 direction_hit, bool& started);
    static void run_death_features(EnemyLogic& e, eng::Vec2 direction_hit, float& delay);
    static void death_spawn(EnemyLogic& e, const EnemyLogic::EnemyFeature& f, eng::Vec2 direction_hit);
    // Another live enemy in the scene carries TriggerGameoverOnDeath.
    static bool another_game_ending_enemy_alive(const EnemyLogic& e);
};

}  // namespace vexlo
