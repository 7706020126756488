#pragma once
// A solid contact as its report hands it to one side.
#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"

namespace eng {

class Rigidbody2D;

struct Collision2D {
    Collider2D* collider = nullptr;        // the other side's collider
    Collider2D* other_collider = nullptr;  // the receiving side's collider
    Rigidbody2D* rigidbody = nullptr;      // the other side's body (none for a static collider)
    Rigidbody2D* other_rigidbody = nullptr;
    Vec2 relative_velocity;                // other side's velocity minus ours
    GameObject* game_object() const { return collider ? collider->owner() : nullptr; }
};

}  // namespace eng
