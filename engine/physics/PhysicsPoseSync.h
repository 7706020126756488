#pragma once
// The poses of a PhysicsBodies' bodies and colliders: read from their objects before a
// step, written back after it. Bodies, then colliders, go in chunks side by side; each
// chunk writes only its own records, and what reaches further is left to a pass in slot
// order after, so a sync gives what one pass in slot order gives, on any number of
// threads. Engine-internal (Box2D types).
#include <cstdint>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/BodyParking.h"
#include "engine/physics/PhysicsBodies.h"

namespace eng {

class PhysicsPoseSync {
public:
    explicit PhysicsPoseSync(PhysicsBodies& w) : w_(w) {}
    PhysicsPoseSync(const PhysicsPoseSync&) = delete;
    PhysicsPoseSync& operator=(const PhysicsPoseSync&) = delete;

    // Poses and shapes from the objects before the step (then the bodies' flush).
    void before(float dt);
    // The step's poses back into the objects, the colliders' shapes and proxies after them.
    void after();

private:
    using Body = PhysicsBodies::Body;
    using Col = PhysicsBodies::Col;

    // Calls ahead(j) and fn(i) for the slots of [0, n) in chunks of kChunk, side by
    // side from kSideBySide slots on; ahead(j) for the slot j a few places ahead of i
    // in the same chunk, so its records can be asked for early.
    template <class A, class F>
    void in_chunks(uint32_t n, A&& ahead, F&& fn);

    // The body and collider slots there are, later_ made as long as both.
    std::pair<uint32_t, uint32_t> slots();

    // One body's or collider's part of a sync, as a pass in slot order does it.
    void body_before(Body& b, float dt);
    bool col_unchanged(Col& c) const;
    void col_before(uint32_t ci);
    void body_after(Body& b);
    // Asks early for the tree nodes that moving collider ci's proxy will read.
    void ask_tree_ahead(uint32_t ci, int depth) const;

    static constexpr uint32_t kChunk = 256;
    static constexpr uint32_t kSideBySide = 1025;

    PhysicsBodies& w_;
    BodyParking parking_{w_};
    // By slot: what a chunk left to the pass in order after it, and a collider's
    // motion in the step.
    std::vector<uint8_t> later_;
    std::vector<b2Vec2> shifts_;
    std::vector<uint32_t> moves_;  // the colliders whose proxies move after the step, in order
};

}  // namespace eng
