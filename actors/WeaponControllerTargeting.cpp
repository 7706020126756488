#include "actors/WeaponController.h"

#include "actors/EnemyLogic.h"
#include "control/LevelSettings.h"

namespace vexlo {

using eng::Vec2;

EnemyLogic* WeaponController::choose_nearest_enemy(const eng::GameObject& source, float d0) {
    if (!LevelSettings::Instance) return nullptr;
    const Vec2 s = source.transform().position();
    EnemyLogic* best = nullptr;
    float best_d = std::numeric_limits<float>::infinity();
    const auto& set = LevelSettings::Instance->registry.all_enemies;
    for (size_t i = 0; i < set.slots(); ++i) {
        EnemyLogic* e = set.slot(i).get();
        if (!e || !e->is_alive() || e->owner()->destroy_pending()) continue;
        float dist = Vec2::distance(e->transform().position(), s);
        if (dist > d0 && dist < best_d) {
            best = e;
            best_d = dist;
        }
    }
    return best;
}

EnemyLogic* WeaponController::choose_first_enemy_beyond_min_distance_inside_max_distance(
    const eng::GameObject& source, float max_distance, float min_distance) {
    if (!LevelSettings::Instance) return nullptr;
    const Vec2 s = source.transform().position();
    const auto& set = LevelSettings::Instance->registry.all_enemies;
    for (size_t i = 0; i < set.slots(); ++i) {
        EnemyLogic* e = set.slot(i).get();
        if (!e || !e->is_alive() || e->owner()->destroy_pending()) continue;
        float dist = Vec2::distance(e->transform().position(), s);
        if (dist >= min_distance && dist <= max_distance) return e;
    }
    return choose_nearest_enemy(source, 0.0f);
}

}  // namespace vexlo
