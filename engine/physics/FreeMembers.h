#pragma once
// Crowd members outside Box2D's islands. Box2D 2.4 builds an island for every awake
// body that no contact or joint ties to another, and times each one; a crowd member
// meets the others in the crowd pass, so most of a crowd is that many islands of one
// body. Before the step, every awake dynamic crowd member with no Box2D contact (not
// even a pair of overlapping bounding boxes), no joint, no force, no spin and no
// kinematic move, and fast enough through the step not to count toward sleep, is taken
// out: its motion through the step is worked out here exactly as Box2D works out a lone
// body's (gravity, damping, the cap on a step's travel), it sleeps through Box2D's
// step, and afterwards it is put where Box2D would have put it, its broad-phase box
// swept over the step as Box2D sweeps it, awake with its velocity. A member near a
// wall, the hero or any other solid has a contact and stays Box2D's, and so does one
// slowing to sleep. Engine-internal.
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsBodies.h"

namespace eng {

class FreeMembers {
public:
    explicit FreeMembers(PhysicsBodies& w) : w_(w) {}
    // Takes the free members of the crowd layers out of the coming step of dt.
    void begin(uint32_t crowd_layers, float dt);
    // Puts them where the step took them; before the poses are written back.
    void end();
    // Members stepped here in the last step.
    size_t count() const { return count_; }

private:
    struct Free {
        uint32_t body;
        b2Vec2 v;  // its velocity at the end of the step
        b2Vec2 c;  // its centre at the end of the step
    };
    // A proxy of a member put at its new pose: its boxes at the old pose and the new,
    // and whether the new one is out of the box the tree keeps for it.
    struct Sweep {
        b2FixtureProxy* proxy;
        b2AABB from, to;
        bool left;
    };
    bool steps_here(uint32_t bi, uint32_t crowd_layers) const;
    // Whether putting the body's centre at c would shrink one of its broad-phase boxes.
    bool shrunk_at(b2Body& x, b2Vec2 c) const;

    PhysicsBodies& w_;
    std::vector<Free> free_;
    std::vector<Sweep> sweeps_;
    size_t count_ = 0;
};

}  // namespace eng
