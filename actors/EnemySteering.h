#pragma once
// An enemy's steering: its heading toward its target (the hero, an object, a random
// destination), the spawn's common directions, knock-backs and imposed velocities,
// the move of one fixed step, its facing on the animator, and its relocation when it
// leaves the camera's allowance.
#include <string>

#include "control/EnemySpawnEvent.h"
#include "engine/core/GameObject.h"

namespace vexlo {

class EnemyLogic;

class EnemySteering {
public:
    // The move of one fixed step: halts, imposed velocities, kinematic or dynamic bodies.
    static void move_step(EnemyLogic& e, float dt);
    // The animator's facing code of a direction: 6 right, 4 left, 8 up, 2 down.
    static int facing_code(eng::Vec2 v);
    static void SetControlDirection(EnemyLogic& e, eng::Vec2 v, bool also_set_last);
    static void turnTowardDirection(EnemyLogic& e, eng::Vec2 d);
    static void SetupCommonDirection(EnemyLogic& e, EnemySpawnEvent::CommonDirection c);
    static void update_control_to_target(EnemyLogic& e);
    static void update_animation_direction(EnemyLogic& e);
    static void PlayAnimation(EnemyLogic& e, const std::string& name);
    static void KickBack(EnemyLogic& e, eng::Vec2 delta);
    static void CheckIfLeftCamera(EnemyLogic& e);
    static void ProcessLeaveCameraRect(EnemyLogic& e, eng::Vec2 newpos, eng::Vec2 newdir);
};

}  // namespace vexlo
