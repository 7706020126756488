#include "actors/WeaponController.h"

#include "actors/EnemyTargeting.h"

namespace vexlo {

EnemyLogic* WeaponController::choose_nearest_enemy(const eng::GameObject& source, float d0) {
    return EnemyTargeting::nearest_beyond(source.transform().position(), d0);
}

EnemyLogic* WeaponController::choose_first_enemy_beyond_min_distance_inside_max_distance(
    const eng::GameObject& source, float max_distance, float min_distance) {
    return EnemyTargeting::first_within(source.transform().position(), min_distance, max_distance);
}

}  // namespace vexlo
