#pragma once
// What everything that takes damage answers: heroes, enemies, breakable objects.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace vexlo {

class IDamageable {
public:
    virtual ~IDamageable() = default;

    virtual float hp() const = 0;
    virtual void set_hp(float value) = 0;
    virtual bool is_alive() const = 0;
    virtual eng::Transform& transform() const = 0;
    // Pierce charges a projectile spends on this target.
    virtual int PenetrationCost() const = 0;
    virtual void setDefaultColor(eng::Color color) = 0;
    // Returns the damage dealt after armour (0 when the armour absorbs it).
    virtual float applyDamage(float damage, bool critical, eng::Vec2 direction, bool suppress_animation,
                              int weapon_id) = 0;
};

}  // namespace vexlo
