#pragma once
// What a weapon's hit does: damage, penetration, the explosion, the kickback, the
// scale of the destruction effect, critical hits and the multiplier against the
// environment. A weapon's design, a forge form and a stored custom weapon all carry
// these; a form hands them to a weapon, and a weapon to its stored design, as one block.
#include <cstdint>

namespace vexlo {

struct WeaponHitValues {
    int32_t damage = 0;
    int32_t penetration = 0;  // below 0: unlimited
    float explosionRadius = 0.0f;
    int32_t explosionDamage = 0;
    float shiftFromKickback = 0.0f;
    bool explosionDamageOnDirectHit = false;
    float destroyAnimationScale = 1.0f;
    float criticalChance = 0.0f;
    float criticalMultiplier = 2.0f;
    float environment_multiplier = 1.0f;
};

}  // namespace vexlo
