/*
 * Adds enemies at once but removes them in two steps: report_removed queues and announces the
 * enemy, and prune later takes it out of both sets and compacts them.
 */
#include "control/EnemyRegistry.h"

#include "actors/EnemyLogic.h"
#include "engine/physics/Collider2D.h"

namespace vexlo {

namespace {
uint32_t layer_bit(const eng::GameObject& go) {
    const int l = go.layer();
    // A layer outside 0 to 31 gives no bit, as shifting by it would be undefined; layer 3 gives 8.
    return l >= 0 && l < 32 ? 1u << l : 0u;
}
}  // namespace

void EnemyRegistry::add(EnemyLogic* enemy) {
    // A refused add leaves the mask untouched.
    if (!all_enemies.add(enemy)) return;
    const eng::GameObject& go = enemy->game_object();
    collider_layers_ |= layer_bit(go);
    for (const eng::Collider2D* c : go.get_components_in_children<eng::Collider2D>(true))
        collider_layers_ |= layer_bit(c->game_object());
}

void EnemyRegistry::report_removed(EnemyLogic& enemy) {
    destroyedEnemies.push_back({&enemy.game_object(), &enemy});
    removed(enemy);
}

void EnemyRegistry::prune() {
    if (destroyedEnemies.empty()) return;
    for (auto& [go, enemy] : destroyedEnemies) {
        // Removal goes by id, so it does not need the object to exist still.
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
    collider_layers_ = 0;
}

}  // namespace vexlo
