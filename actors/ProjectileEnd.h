#pragma once
// A projectile's end of flight: the weapon it leaves behind, its destroy animation, the
// delayed release or removal, the clean-up that runs once on every way out, and a
// launched enemy's return to being an enemy.
#include "actors/ProjectileBehaviour.h"
#include "engine/core/Routine.h"

namespace vexlo {

class ProjectileEnd {
public:
    static void StartDestroy(ProjectileBehaviour& pb);
    static void spawn_end_weapon(ProjectileBehaviour& pb);
    static void play_destroy_animation(ProjectileBehaviour& pb);
    static void CleanUpBeforeDestroy(ProjectileBehaviour& pb, CleanUpSpawns spawns);
    static void releaseToPool(ProjectileBehaviour& pb);
    static void DestroyFromGameover(ProjectileBehaviour& pb, bool victory_begun);
    static void destroyFromWeaponController(ProjectileBehaviour& pb);
    static void change_self_destroy_action_duration(eng::GameObject& go, float new_duration);
    static eng::Routine RestoreEnemyGameObject(ProjectileBehaviour& pb, float delay);
};

}  // namespace vexlo
