/*
 * Finds targets around a source object. The enemy searches pass its position to EnemyTargeting,
 * while the pickup search walks the current level's drop lists itself and returns null when
 * nothing fits.
 */
#include "actors/WeaponController.h"

#include "actors/CollectibleLogic.h"
#include "actors/EnemyTargeting.h"
#include "control/DropRegistry.h"
#include "control/LevelSettings.h"

namespace vexlo {

EnemyLogic* WeaponController::choose_nearest_enemy(const eng::GameObject& source, float d0) {
    return EnemyTargeting::nearest_beyond(source.transform().position(), d0);
}

// The limits arrive as maximum then minimum, but first_within takes them the other way round.
EnemyLogic* WeaponController::choose_first_enemy_beyond_min_distance_inside_max_distance(
    const eng::GameObject& source, float max_distance, float min_distance) {
    return EnemyTargeting::first_within(source.transform().position(), min_distance, max_distance);
}

// Returns the first match instead of drawing at random: other objects come before experience, and
// experience before gold.
CollectibleLogic* WeaponController::choose_random_collectable_in_range(const eng::GameObject& source, float max,
                                                                      float beyond) {
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return nullptr;
    const eng::Vec2 at = source.transform().position();
    for (const DropRegistry::List* list : {&level->drops.drop_other_objects, &level->drops.drop_exp_objects,
                                           &level->drops.drop_gold_objects})
        for (const auto& r : *list) {
            CollectibleLogic* c = r.get();
            if (!DropRegistry::live(c) || c->taken || c->game_object().destroy_pending()) continue;
            const float d = (c->transform().position() - at).magnitude();
            // The near limit is exclusive and the far one inclusive: with beyond 2 and max 5, a
            // distance of 2 fails and 5 passes.
            if (!(d > beyond) || d > max) continue;
            const float v = c->immediateEffect.value;
            switch (DropRegistry::kind_of(*c)) {
                case DropRegistry::Kind::Gold:
                    // Small drops are ignored, so gold worth exactly 1 is skipped.
                    if (!(v > 1.0f)) continue;
                    break;
                case DropRegistry::Kind::Exp:
                    if (!(v > 10.0f)) continue;
                    break;
                default: break;
            }
            return c;
        }
    return nullptr;
}

}  // namespace vexlo
