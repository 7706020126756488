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
// slowing to sleep.
//
// A free member far from every solid of another layer that it meets in Box2D (walls,
// the hero, solid shots; not the props, which the crowd pass meets) is parked besides:
// its Box2D body is disabled, so that it has no broad-phase proxy for Box2D to move and
// pair with the rest of the crowd, and it is stepped here as any free member. Our own layer trees keep it, so
// triggers, queries and the crowd pass see it as before. Meanwhile the broad-phase
// boxes its proxies would have are kept as Box2D would move them; it gets its body
// back, with those boxes, before Box2D's step looks for pairs, as soon as its box and a
// solid's could come to overlap by the end of the step (Box2D could pair them), or it
// is no longer free: from then on Box2D goes on as if it had never been parked. Parked
// or not, Box2D pairs it with the same solids in the same steps. Engine-internal.
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/BodyParking.h"
#include "engine/physics/PhysicsBodies.h"

namespace eng {

class FreeMembers {
public:
    explicit FreeMembers(PhysicsBodies& w) : w_(w) {}
    // Takes the free members of the crowd layers out of the coming step of dt.
    void begin(uint32_t crowd_layers, float dt);
    // Puts them where the step took them; before the poses are written back.
    void end();
    // Members stepped here in the last step, and those of them parked.
    size_t count() const { return count_; }
    size_t parked() const { return parked_; }

private:
    struct Free {
        uint32_t body;
        b2Vec2 v;  // its velocity at the end of the step
        b2Vec2 c;  // its centre at the end of the step
    };
    struct NearQuery;
    // What begin() finds of a body: stays Box2D's (kBoxed), is free and steps alone
    // within a solid's reach or parking room (kAlone), or is free and may be parked
    // (kParkable); its velocity and centre at the end of the step.
    struct Look {
        enum State : uint8_t { kBoxed, kAlone, kParkable } state = kBoxed;
        b2Vec2 v{0.0f, 0.0f}, c{0.0f, 0.0f};
    };
    // Bodies a chunk of begin()'s judgements and of end()'s parked members, and the
    // bodies from which those chunks go on several threads: small chunks, so that the
    // calling thread, starting at once, is left waiting for little work of a thread that
    // woke late.
    static constexpr uint32_t kChunkBodies = 128;
    static constexpr uint32_t kSideBySideBodies = 1025;
    Look look(uint32_t bi, uint32_t crowd_layers, float h) const;
    bool steps_here(uint32_t bi, uint32_t crowd_layers) const;
    // The body's velocity at the end of a lone step of h, as Box2D's island works it
    // out; false when the body must stay Box2D's for it (slowing toward sleep, or too
    // fast for the broad-phase margin under continuous collision).
    bool free_velocity(const b2Body& x, float h, b2Vec2& v) const;
    // The solids of layers other than the crowds' that a crowd layer meets, each with
    // the box its broad-phase box may reach by the end of the coming step.
    void gather_solids(uint32_t crowd_layers, float dt);
    // How near a member stepping at v is to those solids: kNear when its broad-phase
    // box, by the end of the step, may meet the reach of one its layer meets (Box2D
    // may pair them), kBand within the parking room of one, else kClear.
    uint8_t nearness(const PhysicsBodies::Body& b, b2Vec2 v, float h) const;

    // Takes out of Box2D's coming pair search the moves of crowd members' proxies whose
    // boxes meet the reach of no solid their layer meets: every pair they could find is
    // one the layer filter refuses (a crowd's own pairs, layers apart), so the same
    // contacts come of it, in the same order, without their tree queries.
    void drop_lone_moves() const;
    bool meets_solid(const b2AABB& box, uint32_t layers) const;

    PhysicsBodies& w_;
    BodyParking parking_{w_};
    std::vector<Free> free_;
    std::vector<Look> looks_;     // by body slot
    std::vector<uint8_t> leaves_;  // by body slot: a parked member that must be unparked
    enum Near : uint8_t { kClear = 0, kBand = 1, kNear = 2 };
    struct Solid {
        b2AABB reach;
        int layer;
    };
    std::vector<Solid> solids_, next_;
    // The solids by cell of a grid over their reaches (see grid_solids).
    struct Grid {
        b2AABB bounds{};  // of every solid's reach: a box apart from it meets none
        b2Vec2 origin{0.0f, 0.0f};
        float cell = 1.0f;
        int32_t cols = 0, rows = 0;
        std::vector<uint32_t> starts, ids, fill;  // by cell, its solids' entries in ids
        void cells_of(const b2AABB& box, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;
    };
    static constexpr float kCell = 2.0f;
    static constexpr int32_t kCells = 64;
    Grid grid_;
    void grid_solids();
    // Calls f with each solid listed in the cells the box covers (some more than once)
    // until f returns false.
    template <class F>
    void in_cells(const b2AABB& box, F&& f) const {
        if (grid_.ids.empty() || !b2TestOverlap(box, grid_.bounds)) return;
        int32_t x0, y0, x1, y1;
        grid_.cells_of(box, x0, y0, x1, y1);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                const size_t c = static_cast<size_t>(y) * static_cast<size_t>(grid_.cols) + static_cast<size_t>(x);
                for (uint32_t i = grid_.starts[c]; i < grid_.starts[c + 1]; ++i)
                    if (!f(solids_[grid_.ids[i]])) return;
            }
    }
    size_t count_ = 0, parked_ = 0;
};

}  // namespace eng
