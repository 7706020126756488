#pragma once
// Overlap, ray and touch queries over the layer trees, as of the last step plus the
// colliders enabled since. Engine-internal.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

class PhysicsQueries {
public:
    explicit PhysicsQueries(PhysicsBodies& w) : w_(w) {}
    // In the order of the colliders' slots, whatever the trees' shapes.
    std::vector<Collider2D*> overlap(const WorldShape& shape, uint32_t mask);
    RaycastHit2D raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask);
    bool is_touching(const Collider2D& a, const Collider2D& b);

private:
    template <class F>
    void query(const b2AABB& box, uint32_t mask, F&& fn);
    PhysicsBodies& w_;
    std::vector<std::pair<uint32_t, Collider2D*>> found_;  // an overlap's, by slot
};

}  // namespace eng
