/*
 * A circle collider that adds no data of its own: the radius lives in the Collider2D base,
 * unscaled, and is changed through set_radius.
 */
#pragma once
#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"

namespace eng {

class CircleCollider2D : public ComponentOf<CircleCollider2D, Collider2D> {
public:
    static constexpr const char* TypeName = "CircleCollider2D";
    static void describe(Fields<CircleCollider2D>& f);

    CircleCollider2D() : ComponentOf(ColliderShape::Circle) {}

    float radius() const { return radius_; }
    void set_radius(float r);  // negative radii become 0
};

}  // namespace eng
