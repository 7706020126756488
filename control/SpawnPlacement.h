#pragma once
// Places a level's spawn batches: the batch size under the enemy cap, the points of
// the event's shape or outside the camera, the enemy factory and the batch's common
// direction.
#include <optional>
#include <vector>

#include "control/Game_EnemySpawnEvent.h"
#include "control/Game_Wave.h"
#include "engine/core/GameObject.h"
#include "foundations/EnemyChanges.h"

namespace vexlo {

class LevelSettings;

class SpawnPlacement {
public:
    explicit SpawnPlacement(LevelSettings& level) : level_(level) {}

    std::vector<eng::GameObject*> place_batch(bool ignore_enemy_cap, eng::Vec2 pos, Game_Wave& wave,
                                              Game_EnemySpawnEvent& event, float respawn_factor, float minimum_factor);
    // The enemy factory: a template copy at pos (plus the event's centre), lit and
    // recoloured for the level, with the modifiers applied and initialised. Null when
    // the template is no enemy (the copy stays).
    eng::GameObject* generate_enemy(const eng::GameObject& template_object, eng::Vec2 pos, Game_EnemySpawnEvent* event,
                                    const std::optional<EnemyChanges>& changes);
    std::vector<eng::Vec2> spawnOutsideOfCamera(int count, const Game_EnemySpawnEvent& event);

private:
    LevelSettings& level_;
};

}  // namespace vexlo
