/*
 * Links a wave's design event to the enemies it has alive. The constructor and death_bursts both
 * look up EnemyLogic on the event's template, and a missing record, template or component yields a
 * plain default. Start and Finish bracket the event's life through the shared Running signal,
 * while Update steers a flock as one body.
 */
#include "control/Game_EnemySpawnEvent.h"

#include "actors/EnemyLogic.h"
#include "control/LevelSettings.h"

namespace vexlo {

Game_EnemySpawnEvent::Game_EnemySpawnEvent(const EnemySpawnEvent* d, std::array<int32_t, 2> a) : address(a), data(d) {
    const eng::GameObject* prefab = d ? d->enemyPrefab.get() : nullptr;
    const EnemyLogic* enemy = prefab ? prefab->get_component<EnemyLogic>() : nullptr;
    // Stays false when the record, the template or its EnemyLogic is missing.
    ignore_enemy_cap = enemy && enemy->isBoss;
}

std::vector<const eng::GameObject*> Game_EnemySpawnEvent::death_bursts() const {
    const eng::GameObject* prefab = data ? data->enemyPrefab.get() : nullptr;
    const EnemyLogic* enemy = prefab ? prefab->get_component<EnemyLogic>() : nullptr;
    return enemy ? enemy->death_particle_templates() : std::vector<const eng::GameObject*>{};
}

void Game_EnemySpawnEvent::Start() {
    Running(*this, true);
    started = true;
}

void Game_EnemySpawnEvent::Finish() {
    Running(*this, false);
}

void Game_EnemySpawnEvent::Update() {
    if (!data || data->commonDirection != EnemySpawnEvent::CommonDirection::FlockFollow || Enemies.empty()) return;
    std::vector<eng::GameObject*> members = Enemies.live();
    if (members.empty()) return;
    eng::Vec2 sum{};
    for (auto* m : members) sum += m->transform().position();
    // The division needs at least one live member, which the check above ensures.
    eng::Vec2 centroid = sum / static_cast<float>(members.size());
    eng::Vec2 hero;
    if (!LevelSettings::hero_position(hero)) return;
    eng::Vec2 dir = hero - centroid;
    // A centroid practically on the hero gives no usable direction, so the flock gets zero instead
    // of a division by almost nothing. With the centroid at (0, 0) and the hero at (3, 4), each
    // member gets (0.6, 0.8).
    dir = dir.magnitude() > 1e-5f ? dir.normalized() : eng::Vec2{};
    for (auto* m : members)
        if (EnemyLogic* e = m->get_component<EnemyLogic>()) e->SetControlDirection(dir, true);
}

}  // namespace vexlo
