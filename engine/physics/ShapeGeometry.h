#pragma once
// Shape tests in world space for the physics layer: bounds, overlaps, rays, and
// the pose of a point under a chain of transforms. Engine-internal (Box2D types).
#include <cmath>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"

namespace eng {

// A collider's shape in world space.
struct WorldShape {
    ColliderShape kind = ColliderShape::Circle;
    b2Vec2 c{0.0f, 0.0f};  // centre
    b2Vec2 h{0.0f, 0.0f};  // circle: (radius, radius); box: half extents
    b2Rot q{0.0f};         // box and edge orientation
    // Edge: the points of the line in the frame of c and q (not owned).
    const std::vector<b2Vec2>* pts = nullptr;
};

b2AABB aabb_of(const WorldShape& s);
bool overlap(const WorldShape& a, const WorldShape& b);
b2Vec2 unit(b2Vec2 v);
// The ray p1 + t * d, t in [0, max_t]. A ray starting inside hits at t = 0.
bool ray_shape(const WorldShape& s, b2Vec2 p1, b2Vec2 d, float max_t, float& t_hit, b2Vec2& normal);
// The point `local` of transform `t` in the frame of `stop` (the world when null), with
// the rotation (degrees) and scale gathered on the way. False when `stop` is not an
// ancestor of `t`.
bool compose(const Transform* t, const Transform* stop, Vec2 local, Vec2& out, float& rot, Vec2& scale);

inline bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool finite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace eng
