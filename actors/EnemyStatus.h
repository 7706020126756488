#pragma once
// An enemy's halts, colours, fear and weapon pauses: a halt (a freeze stops its
// animation and its weapons too), the override colour it shows meanwhile, the end of
// fear, and the pause of some of its weapon kinds for a while.
#include <optional>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Math.h"

namespace vexlo {

class EnemyLogic;
class WeaponController;

class EnemyStatus {
public:
    static void StopMovement(EnemyLogic& e, float duration_seconds, std::optional<eng::Color> override_color,
                             bool freeze_animation_and_damage);
    static void stopMovement_end(EnemyLogic& e);
    static void changeColor(EnemyLogic& e, std::optional<eng::Color> override_color);
    static void restoreColor(EnemyLogic& e);
    static void deactivateFear(EnemyLogic& e);
    static void PauseWeapons(EnemyLogic& e, int weaponsToPause, float time);
    // The weapons on the enemy's direct children, in child order (destroyed ones skipped).
    static std::vector<WeaponController*> all_weapons(const EnemyLogic& e);

private:
    static eng::Routine weapon_pause_routine(EnemyLogic& e, std::vector<int> types, float time);
};

}  // namespace vexlo
