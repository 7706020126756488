#pragma once
// A line of connected segments through `points` (local space, scaled with the
// object), solid from both sides. It takes part in the physics as boxes and circles
// do: layers, triggers, reports, overlap and ray queries. A closed outline repeats
// its first point at the end. Fewer than two points make a collider nothing meets
// but a query at its one point.
#include <vector>

#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"

namespace eng {

class EdgeCollider2D : public ComponentOf<EdgeCollider2D, Collider2D> {
public:
    static constexpr const char* TypeName = "EdgeCollider2D";
    static void describe(Fields<EdgeCollider2D>& f);

    EdgeCollider2D() : ComponentOf(ColliderShape::Edge) {}

    const std::vector<Vec2>& points() const { return points_; }
    // Non-finite points are dropped (logged); the world takes the new line at its next step.
    void set_points(std::vector<Vec2> p);

private:
    std::vector<Vec2> points_{{-1.0f, 0.0f}, {1.0f, 0.0f}};
};

}  // namespace eng
