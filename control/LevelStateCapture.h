#pragma once
// Taking the saved run's snapshot of a running level and its hero.
#include "control/LevelStateManager.h"

namespace vexlo {

class LevelSettings;
class PlayerLogic;

class LevelStateCapture {
public:
    LevelStateCapture() = delete;
    // The snapshot of the running level and hero (no storing).
    static LevelStateManager Take(const LevelSettings& level, const PlayerLogic& hero);
};

}  // namespace vexlo
