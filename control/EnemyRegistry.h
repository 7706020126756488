#pragma once
// The level's registry of enemies: every live enemy in the order it joined, the
// enemies that count toward the enemy cap, and the enemies destroyed since the last
// level update (pruned from both sets at the next one, so the cap frees then).
#include <cstdint>
#include <utility>
#include <vector>

#include "control/ObjectSet.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace vexlo {

class EnemyLogic;

class EnemyRegistry {
public:
    ObjectSet<EnemyLogic> all_enemies;
    ObjectSet<eng::GameObject> enemies_toward_enemy_cap;
    std::vector<std::pair<eng::Ref<eng::GameObject>, eng::Ref<EnemyLogic>>> destroyedEnemies;

    // An enemy died (raised once, at its death, before its object goes).
    eng::Event<EnemyLogic&> died;
    // An enemy's object was destroyed; it leaves the cap and live sets at the next prune.
    eng::Event<EnemyLogic&> removed;

    void add(EnemyLogic* enemy);
    // The layers of every enemy added and of the colliders in its tree: where the
    // enemies' colliders are looked for.
    uint32_t collider_layers() const { return collider_layers_; }
    void report_died(EnemyLogic& enemy) { died(enemy); }
    void report_removed(EnemyLogic& enemy);
    // Drops the enemies destroyed since the last call from both sets.
    void prune();
    // Empties the sets; subscribers stay.
    void clear();

private:
    uint32_t collider_layers_ = 0;
};

}  // namespace vexlo
