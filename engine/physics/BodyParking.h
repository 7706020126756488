#pragma once
// Parking: a dynamic body without contacts or joints, all of whose fixtures are
// circles or boxes, is disabled in Box2D (no proxies) while keeping, per fixture, the
// box Box2D's broad phase would keep for it; unparked, its proxies get those boxes
// back, so Box2D goes on as if they had never left. Apart from the game's `simulated`.
// Works on a PhysicsBodies' records; holds nothing of its own. Engine-internal.
#include <cstdint>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsBodies.h"

namespace eng {

class BodyParking {
public:
    using Body = PhysicsBodies::Body;
    using Col = PhysicsBodies::Col;

    explicit BodyParking(PhysicsBodies& w) : w_(w) {}

    // Fails while a box's making is not known (see made_from).
    bool park(Body& b) const;
    void unpark(Body& b) const;
    // The box the broad phase kept for a fixture was made from aabb and displacement
    // (FreeMembers sees it made): what park() needs to know.
    static void made_from(Col& c, const b2AABB& aabb, b2Vec2 displacement);
    // A parked body's boxes moved as Box2D moves a proxy, with aabb the new box of
    // collider c's fixture and displacement its motion.
    static void follow(Col& c, const b2AABB& aabb, b2Vec2 displacement);
    // Sets a body's pose outside the step, as b2Body::SetTransform, parked or not.
    // Parked, its boxes follow at once, or with `later`, at the next settle() (which
    // must come before anything else moves the body).
    void set_pose(Body& b, b2Vec2 p, float angle, bool later = false) const;
    void settle(Body& b) const;
    // The broad-phase box Box2D keeps (or, parked, would keep) for a collider's
    // fixtures, over all of an edge's; false when it has no proxy.
    bool box2d_box(uint32_t ci, b2AABB& out) const;

private:
    PhysicsBodies& w_;
};

}  // namespace eng
