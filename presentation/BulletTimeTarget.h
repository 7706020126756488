#pragma once
// An enemy as the boss's bullet time sees it: the chosen ones hit harder while time
// crawls, the others stand frozen. Enemies implement it.
#include <optional>

#include "engine/core/Math.h"

namespace vexlo {

class BulletTimeTarget {
public:
    virtual ~BulletTimeTarget() = default;
    virtual void set_bullet_time_damage_multiplier(float k) = 0;
    virtual void StopMovement(float duration_seconds, std::optional<eng::Color> override_color,
                              bool freeze_animation_and_damage) = 0;
};

}  // namespace vexlo
