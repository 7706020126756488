#pragma once
// A projectile's hits: what a contact damages (enemies for the hero's weapons, the hero
// for an enemy's, breakable objects for both), pierce bookkeeping, direct and exploding
// hits, the critical roll, the blast, the damage credit and the numbers shown.
#include "actors/ProjectileBehaviour.h"

namespace vexlo {

class IDamageable;
class WeaponStats;

class ProjectileHits {
public:
    static void ManageGenericCollision(ProjectileBehaviour& pb, eng::Collider2D& other);
    static float ProcessNonExplodingContactWithDamageable(ProjectileBehaviour& pb, eng::Collider2D& other,
                                                          IDamageable& damageable);
    static float ProcessExplodingContactWithDamageable(ProjectileBehaviour& pb, eng::Collider2D& other,
                                                       IDamageable& damageable);
    static void StartExplosionFromFixedUpdate(ProjectileBehaviour& pb);
    static bool in_pierce_list(const ProjectileBehaviour& pb, const IDamageable& d);
    static bool roll_critical(const ProjectileBehaviour& pb);
    static ProjectileBehaviour::Hit hit_damage(const ProjectileBehaviour& pb, float base, IDamageable& target);

private:
    static void explode_in_radius(ProjectileBehaviour& pb);
    // Whether the target with the component id was hit already (in_pierce_list, by id).
    static bool pierced(const ProjectileBehaviour& pb, eng::ObjectId id);
    static IDamageable* target_of(const ProjectileBehaviour& pb, eng::Collider2D& other, eng::Component*& component);
    static void credit(const WeaponStats& d, float dealt);
    static void follow_next_enemy(ProjectileBehaviour& pb);
    static void show_number(IDamageable& target, float dealt, bool critical);
};

}  // namespace vexlo
