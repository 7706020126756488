#include "control/EnemyRegistry.h"

#include "actors/EnemyLogic.h"

namespace vexlo {

void EnemyRegistry::add(EnemyLogic* enemy) { all_enemies.add(enemy); }

std::vector<eng::ObjectId> EnemyRegistry::prune() {
    std::vector<eng::ObjectId> gone;
    if (destroyedEnemies.empty()) return gone;
    gone.reserve(destroyedEnemies.size());
    for (auto& [go, enemy] : destroyedEnemies) {
        enemies_toward_enemy_cap.remove(go.id());
        all_enemies.remove(enemy.id());
        gone.push_back(go.id());
    }
    destroyedEnemies.clear();
    all_enemies.compact();
    enemies_toward_enemy_cap.compact();
    return gone;
}

void EnemyRegistry::clear() {
    enemies_toward_enemy_cap.clear();
    all_enemies.clear();
    destroyedEnemies.clear();
}

}  // namespace vexlo
