#pragma once
// The level controller's part of a saved run's restore: the waves running at the saved
// second (blocks already placed are not placed again) and the saved enemies, each
// counted again by the wave event that keeps a minimum of its kind.
#include <optional>

#include "engine/core/GameObject.h"
#include "foundations/EnemyChanges.h"

namespace vexlo {

class EnemyLogic;
class LevelSettings;

class LevelRestore {
public:
    static void RestoreWave(LevelSettings& level);
    static EnemyLogic* RestoreEnemy(LevelSettings& level, const eng::GameObject& enemy_template, eng::Vec2 position,
                                    const std::optional<EnemyChanges>& changes, float hp);
};

}  // namespace vexlo
