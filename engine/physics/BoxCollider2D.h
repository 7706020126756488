#pragma once
#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"

namespace eng {

class BoxCollider2D : public ComponentOf<BoxCollider2D, Collider2D> {
public:
    static constexpr const char* TypeName = "BoxCollider2D";
    static void describe(Fields<BoxCollider2D>& f);

    BoxCollider2D() : ComponentOf(ColliderShape::Box) {}

    Vec2 size() const { return size_; }
    void set_size(Vec2 s);  // negative sizes become 0
    // The box in the world, axis-aligned (the object's rotation is not applied).
    Rect world_rect() const;
};

}  // namespace eng
