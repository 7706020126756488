#pragma once
// The level's registry of enemies: every live enemy in the order it joined, the
// enemies that count toward the enemy cap, and the enemies destroyed since the last
// level update (pruned from both sets at the next one, so the cap frees then).
#include <utility>
#include <vector>

#include "control/ObjectSet.h"
#include "engine/core/GameObject.h"

namespace vexlo {

class EnemyLogic;

class EnemyRegistry {
public:
    ObjectSet<EnemyLogic> all_enemies;
    ObjectSet<eng::GameObject> enemies_toward_enemy_cap;
    std::vector<std::pair<eng::Ref<eng::GameObject>, eng::Ref<EnemyLogic>>> destroyedEnemies;

    void add(EnemyLogic* enemy);
    // Drops the enemies destroyed since the last call from both sets; returns the ids
    // of their game objects.
    std::vector<eng::ObjectId> prune();
    void clear();
};

}  // namespace vexlo
