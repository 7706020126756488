#include "control/EnemyRegistry.h"

#include "actors/EnemyLogic.h"

namespace vexlo {

void EnemyRegistry::add(EnemyLogic* enemy) { all_enemies.add(enemy); }

void EnemyRegistry::report_removed(EnemyLogic& enemy) {
    destroyedEnemies.push_back({&enemy.game_object(), &enemy});
    removed(enemy);
}

void EnemyRegistry::prune() {
    if (destroyedEnemies.empty()) return;
    for (auto& [go, enemy] : destroyedEnemies) {
        enemies_toward_enemy_cap.remove(go.id());
        all_enemies.remove(enemy.id());
    }
    destroyedEnemies.clear();
    all_enemies.compact();
    enemies_toward_enemy_cap.compact();
}

void EnemyRegistry::clear() {
    enemies_toward_enemy_cap.clear();
    all_enemies.clear();
    destroyedEnemies.clear();
}

}  // namespace vexlo
